#pragma once
#include <cstdint>
#include <vector>

#include "tools/swfwriter/movie_writer.h"

// Sound tags and the encoders test movies need: samples go in, the bytes a
// movie stores come out.
namespace swfwriter {

namespace sound_tag {
enum : std::uint16_t {
  DefineSound = 14, StartSound = 15, DefineButtonSound = 17, SoundStreamHead = 18,
  SoundStreamBlock = 19, SoundStreamHead2 = 45, SymbolClass = 76, StartSound2 = 89,
};
}

struct SoundFormat {
  std::uint8_t codec = 3;     // 0 native PCM, 1 ADPCM, 2 MP3, 3 little-endian PCM
  std::uint8_t rateCode = 3;  // 0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz
  bool sixteenBit = true;
  bool stereo = false;
  std::uint8_t byte() const;
};

struct EnvelopePoint {
  std::uint32_t position44 = 0;
  std::uint16_t left = 32768, right = 32768;
};

struct SoundInfo {
  bool stop = false, noMultiple = false;
  std::int64_t in = -1, out = -1;  // -1: not given
  int loops = -1;                  // -1: not given
  std::vector<EnvelopePoint> envelope;
};

void writeSoundInfo(BitWriter& w, const SoundInfo& info);

// DefineSound of already encoded data; returns its id.
std::uint16_t defineSound(MovieWriter& m, const SoundFormat& f, std::uint32_t sampleCount,
                          const std::vector<std::uint8_t>& data);
std::vector<std::uint8_t> startSound(std::uint16_t sound, const SoundInfo& info = {});
std::vector<std::uint8_t> startSound2(const char* className, const SoundInfo& info = {});
std::vector<std::uint8_t> soundStreamHead(const SoundFormat& f, std::uint16_t samplesPerFrame,
                                          std::int16_t latencySeek = 0);
// Button transitions in order: over to up, up to over, over to down, down to over; 0 for none.
std::vector<std::uint8_t> defineButtonSound(std::uint16_t button, const std::uint16_t (&sounds)[4],
                                            const SoundInfo& info = {});

// Interleaved samples, encoded.
std::vector<std::uint8_t> encodePcm16(const std::vector<std::int16_t>& samples, bool bigEndian = false);
std::vector<std::uint8_t> encodePcm8(const std::vector<std::int16_t>& samples);
std::vector<std::uint8_t> encodeAdpcm(const std::vector<std::int16_t>& samples, int channels, int bits);

}  // namespace swfwriter
