// CPU cost of the movie's sound: milliseconds of one core to decode and mix
// one second of 44.1 kHz stereo output, for a few typical loads. Prints
// figures, never a pass or fail.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/player/player.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/sound_writer.h"

namespace {

std::vector<std::int16_t> tone(std::size_t frames, int channels, double step) {
  std::vector<std::int16_t> s;
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s.push_back(static_cast<std::int16_t>(9000 * std::sin(static_cast<double>(i) * step * (c + 1))));
  return s;
}

// `voices` event sounds started together, looping, with fades; and a stream
// on the main timeline when `stream` is set. 12 frames a second.
std::vector<std::uint8_t> movie(int voices, swfwriter::SoundFormat eventFormat, bool stream) {
  swfwriter::MovieWriter::Header h;
  h.rate = 12 << 8;
  swfwriter::MovieWriter m(h);
  const int ch = eventFormat.stereo ? 2 : 1;
  std::vector<std::int16_t> s = tone(22050, ch, 0.05);
  std::vector<std::uint8_t> data = eventFormat.codec == 1 ? swfwriter::encodeAdpcm(s, ch, 4) : swfwriter::encodePcm16(s);
  swfwriter::SoundInfo info;
  info.loops = 1000;
  info.envelope = {{0, 0, 32768}, {44100, 32768, 0}, {88200, 20000, 20000}};
  for (int v = 0; v < voices; ++v) {
    std::uint16_t id = swfwriter::defineSound(m, eventFormat, 22050, data);
    m.tag(swfwriter::sound_tag::StartSound, swfwriter::startSound(id, info));
  }
  swfwriter::SoundFormat adpcm22{1, 2, true, true};
  if (stream) m.tag(swfwriter::sound_tag::SoundStreamHead, swfwriter::soundStreamHead(adpcm22, 1838));
  for (int f = 0; f < 12 * 12; ++f) {
    if (stream) m.tag(swfwriter::sound_tag::SoundStreamBlock, swfwriter::encodeAdpcm(tone(1838, 2, 0.03), 2, 4));
    m.showFrame();
  }
  return m.bytes();
}

void measure(const char* what, const std::vector<std::uint8_t>& bytes) {
  engine::Player p;
  if (!p.load(bytes).ok()) return;
  const int seconds = 10;
  std::vector<std::int16_t> out(2 * 3675);
  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < seconds * 12; ++f) {
    p.mixAudio(out.data(), 3675);  // one frame's worth at 12 frames a second
    p.advance();
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // The timeline's own work, measured alone, is taken off.
  engine::Player q;
  q.load(bytes);
  start = std::chrono::steady_clock::now();
  for (int f = 0; f < seconds * 12; ++f) q.advance();
  ms -= std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-52s %6.2f ms per second of audio\n", what, ms / seconds);
}

}  // namespace

int main() {
  measure("1 event sound, PCM 22 kHz stereo, enveloped", movie(1, {3, 2, true, true}, false));
  measure("4 event sounds, PCM 22 kHz stereo, enveloped", movie(4, {3, 2, true, true}, false));
  measure("ADPCM stream 22 kHz stereo", movie(0, {3, 2, true, true}, true));
  measure("ADPCM stream + 4 event sounds ADPCM 11 kHz mono", movie(4, {1, 1, true, false}, true));
  measure("16 event sounds, PCM 44 kHz stereo", movie(16, {3, 3, true, true}, false));
  return 0;
}
