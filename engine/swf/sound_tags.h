#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/swf/reader.h"

namespace engine::swf {

// The format byte of DefineSound and of the stream heads, as stored.
struct SoundFormat {
  std::uint8_t codec = 0;     // 0 native PCM, 1 ADPCM, 2 MP3, 3 little-endian PCM, 4-6 Nellymoser, 11 Speex
  std::uint8_t rateCode = 0;  // 0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz
  bool sixteenBit = false;
  bool stereo = false;
};

// A DefineSound: its format and where its samples lie in the movie's data.
struct SoundDefinition {
  std::uint16_t id = 0;
  SoundFormat format;
  std::uint32_t sampleCount = 0;  // as declared: frames per channel
  std::uint32_t offset = 0, length = 0;
};

struct SoundEnvelopePoint {
  std::uint32_t position44 = 0;  // in 44.1 kHz frames from the sound's start
  std::uint16_t left = 0, right = 0;  // 0 to 32768
};

// SOUNDINFO: how StartSound, StartSound2 and button sounds play a sound.
// In and out points are in 44.1 kHz frames whatever the sound's own rate.
struct SoundInfo {
  bool stop = false;        // stops the sound instead
  bool noMultiple = false;  // not started again while it plays
  bool hasIn = false, hasOut = false;
  std::uint32_t in = 0, out = 0;
  std::uint16_t loops = 1;
  std::vector<SoundEnvelopePoint> envelope;
};

// A SoundStreamHead or SoundStreamHead2.
struct StreamHead {
  SoundFormat format;  // of the blocks
  std::uint16_t samplesPerFrame = 0;
  std::int16_t latencySeek = 0;  // MP3 only
};

bool parseSoundFormat(std::uint8_t byte, SoundFormat& f);
// The body, read past the id; `bodyStart` is where its first byte lies in
// the movie's data.
bool parseDefineSound(Reader body, std::uint32_t bodyStart, SoundDefinition& out);
bool parseSoundInfo(Reader& r, SoundInfo& out);
bool parseStartSound(std::span<const std::uint8_t> body, std::uint16_t& id, SoundInfo& info);
bool parseStartSound2(std::span<const std::uint8_t> body, std::string_view& className, SoundInfo& info);
bool parseStreamHead(std::span<const std::uint8_t> body, StreamHead& out);

}  // namespace engine::swf
