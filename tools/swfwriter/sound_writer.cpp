/*
 * Builds the bodies of sound tags and encodes 16-bit samples into the forms those tags carry. The
 * encoders return plain bytes, which the caller pairs with a matching SoundFormat; nothing here
 * checks that the two agree. defineSound() adds its tag to the movie itself, while the other tag
 * builders return a body for the caller to add. The ADPCM encoder keeps a running prediction for
 * each channel, so samples must be coded in order.
 */
#include "tools/swfwriter/sound_writer.h"

#include <algorithm>

namespace swfwriter {
namespace {

// The format's ADPCM tables, written out again here rather than shared with
// the decoder, so a wrong entry on either side shows as a wrong sound.
const int kSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,    31,
    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,   130,   143,
    157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,   544,   598,   658,
    724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,
    3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487, 12635, 13899,
    15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Step index changes, looked up by a code's magnitude without its sign bit. Small magnitudes make
// the step finer, large ones coarser.
const int kIndex2[] = {-1, 2};
const int kIndex3[] = {-1, -1, 2, 4};
const int kIndex4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
const int kIndex5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};

// Mirrors a decoder's state: predicted is the value a decoder reaches after the codes so far, not
// the last input sample.
struct AdpcmChannel {
  int predicted = 0, index = 0;

  // Codes the difference from the prediction as a sign bit and a magnitude. From a fresh state
  // with 4 bits and a target of 10, the step is 7: 10 takes the 7, the remaining 3 takes the
  // halved step 3, and nothing is left for the last bit. The code is 6, the prediction becomes 10
  // and the index rises by 6.
  unsigned encode(int target, int bits) {
    const unsigned sign = 1u << (bits - 1);
    const int* indices = bits == 2 ? kIndex2 : bits == 3 ? kIndex3 : bits == 4 ? kIndex4 : kIndex5;
    int diff = target - predicted;
    unsigned code = 0;
    if (diff < 0) {
      code = sign;
      diff = -diff;
    }
    int step = kSteps[index];
    // Each magnitude bit stands for a halving share of the step; the
    // reconstruction below adds the same shares plus the last half.
    int reconstructed = step >> (bits - 1);
    for (unsigned mask = sign >> 1; mask; mask >>= 1, step >>= 1)
      if (diff >= step) {
        code |= mask;
        diff -= step;
        reconstructed += step;
      }
    // Updated from the reconstructed difference rather than the target, so the rounding error of
    // one sample is made up for in the next instead of adding up.
    predicted = std::clamp(predicted + ((code & sign) ? -reconstructed : reconstructed), -32768, 32767);
    index = std::clamp(index + indices[code & (sign - 1)], 0, 88);
    return code;
  }
};

}  // namespace

std::uint8_t SoundFormat::byte() const {
  // From the top: four bits of codec, two of rate, one for sample size, one for stereo. The
  // defaults give 0x3E.
  return static_cast<std::uint8_t>(codec << 4 | (rateCode & 3) << 2 | (sixteenBit ? 2 : 0) | (stereo ? 1 : 0));
}

void writeSoundInfo(BitWriter& w, const SoundInfo& info) {
  // The flags tell a reader which fields follow, so each test here must match the one that writes
  // the field below. An in point of 0 is written; only a negative one is left out.
  std::uint8_t flags = static_cast<std::uint8_t>((info.stop ? 0x20 : 0) | (info.noMultiple ? 0x10 : 0) |
                                                 (info.envelope.empty() ? 0 : 0x08) | (info.loops >= 0 ? 0x04 : 0) |
                                                 (info.out >= 0 ? 0x02 : 0) | (info.in >= 0 ? 0x01 : 0));
  w.u8(flags);
  if (info.in >= 0) w.u32(static_cast<std::uint32_t>(info.in));
  if (info.out >= 0) w.u32(static_cast<std::uint32_t>(info.out));
  if (info.loops >= 0) w.u16(static_cast<std::uint16_t>(info.loops));
  if (!info.envelope.empty()) {
    // The count is a single byte, so an envelope can have at most 255 points.
    w.u8(static_cast<std::uint8_t>(info.envelope.size()));
    for (const EnvelopePoint& p : info.envelope) {
      w.u32(p.position44);
      w.u16(p.left);
      w.u16(p.right);
    }
  }
}

std::uint16_t defineSound(MovieWriter& m, const SoundFormat& f, std::uint32_t sampleCount,
                          const std::vector<std::uint8_t>& data) {
  std::uint16_t id = m.newCharacterId();
  BitWriter w;
  w.u16(id);
  w.u8(f.byte());
  // Written as given, not worked out from the data.
  w.u32(sampleCount);
  w.bytes(data);
  m.tag(sound_tag::DefineSound, w.take());
  return id;
}

std::vector<std::uint8_t> startSound(std::uint16_t sound, const SoundInfo& info) {
  BitWriter w;
  w.u16(sound);
  writeSoundInfo(w, info);
  return w.take();
}

std::vector<std::uint8_t> startSound2(const char* className, const SoundInfo& info) {
  BitWriter w;
  // Names the sound by its class where startSound() uses a character id.
  w.string(className);
  writeSoundInfo(w, info);
  return w.take();
}

std::vector<std::uint8_t> soundStreamHead(const SoundFormat& f, std::uint16_t samplesPerFrame,
                                          std::int16_t latencySeek) {
  BitWriter w;
  // The first byte describes playback and leaves the codec bits zero; the second describes the
  // stream in full. The default format gives 0x0E and 0x3E.
  w.u8(f.byte() & 0x0F);
  w.u8(f.byte());
  w.u16(samplesPerFrame);
  // The latency field exists for MP3 streams only.
  if (f.codec == 2) w.u16(static_cast<std::uint16_t>(latencySeek));
  return w.take();
}

std::vector<std::uint8_t> defineButtonSound(std::uint16_t button, const std::uint16_t (&sounds)[4],
                                            const SoundInfo& info) {
  BitWriter w;
  w.u16(button);
  for (std::uint16_t s : sounds) {
    w.u16(s);
    // An id of 0 stands alone, with no sound info behind it. All the sounds given share the same
    // info.
    if (s) writeSoundInfo(w, info);
  }
  return w.take();
}

std::vector<std::uint8_t> encodePcm16(const std::vector<std::int16_t>& samples, bool bigEndian) {
  std::vector<std::uint8_t> out;
  out.reserve(samples.size() * 2);
  for (std::int16_t s : samples) {
    // Unsigned, so the high byte comes out without sign extension: -2 is 0xFFFE and is stored as
    // FE FF in little-endian order.
    auto u = static_cast<std::uint16_t>(s);
    std::uint8_t lo = static_cast<std::uint8_t>(u & 0xFF), hi = static_cast<std::uint8_t>(u >> 8);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  }
  return out;
}

std::vector<std::uint8_t> encodePcm8(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> out;
  out.reserve(samples.size());
  // Keeps the high byte and moves it to unsigned, with silence at 128: -32768 becomes 0 and 32767
  // becomes 255.
  for (std::int16_t s : samples) out.push_back(static_cast<std::uint8_t>((s >> 8) + 128));
  return out;
}

// Takes 2 to 5 bits per code and one or two channels. Samples left over after the last full frame
// are dropped.
std::vector<std::uint8_t> encodeAdpcm(const std::vector<std::int16_t>& samples, int channels, int bits) {
  BitWriter w;
  w.ub(static_cast<std::uint32_t>(bits - 2), 2);
  AdpcmChannel ch[2];
  std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  for (std::size_t i = 0; i < frames; ++i) {
    // Every 4096 frames a packet starts with each channel's sample stored whole, which clears any
    // error in the prediction.
    bool packetStart = i % 4096 == 0;
    for (int c = 0; c < channels; ++c) {
      int s = samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
      if (packetStart) {
        ch[c].predicted = s;
        w.sb(s, 16);
        w.ub(static_cast<std::uint32_t>(ch[c].index), 6);
      } else {
        w.ub(ch[c].encode(s, bits), bits);
      }
    }
  }
  // Codes run on across byte borders, packets included; only the end is padded.
  w.align();
  return w.take();
}

}  // namespace swfwriter
