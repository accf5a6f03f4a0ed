/*
 * Unpacks the bodies of sound tags into plain structs, taking the fields in stored order through a
 * Reader. Failures are noticed by asking the Reader's ok() after a group of reads, so a false
 * return can leave the output partly filled. The two start-sound parsers read only what names the
 * sound and leave the rest to parseSoundInfo.
 */
#include "engine/swf/sound_tags.h"

namespace engine::swf {

// Every byte is accepted: 0x2F gives codec 2, rateCode 3, 16-bit and stereo.
bool parseSoundFormat(std::uint8_t b, SoundFormat& f) {
  f.codec = static_cast<std::uint8_t>(b >> 4);
  f.rateCode = static_cast<std::uint8_t>((b >> 2) & 3);
  f.sixteenBit = (b & 2) != 0;
  f.stereo = (b & 1) != 0;
  return true;
}

bool parseDefineSound(Reader body, std::uint32_t bodyStart, SoundDefinition& out) {
  std::uint8_t format = body.u8();
  out.sampleCount = body.u32();
  if (!body.ok()) return false;
  parseSoundFormat(format, out.format);
  out.offset = bodyStart + static_cast<std::uint32_t>(body.pos());
  out.length = static_cast<std::uint32_t>(body.remaining());
  return true;
}

bool parseSoundInfo(Reader& r, SoundInfo& out) {
  std::uint8_t flags = r.u8();
  out.stop = flags & 0x20;
  out.noMultiple = flags & 0x10;
  out.hasIn = flags & 0x01;
  out.hasOut = flags & 0x02;
  // A field whose flag is clear takes no bytes, so this order must follow the stored one. Its
  // member keeps what it held, and envelope points are appended.
  if (out.hasIn) out.in = r.u32();
  if (out.hasOut) out.out = r.u32();
  if (flags & 0x04) out.loops = r.u16();
  if (flags & 0x08) {
    // At most 255 points, each read from the data that is really there.
    std::uint8_t n = r.u8();
    for (int i = 0; i < n && r.ok(); ++i) {
      SoundEnvelopePoint p;
      p.position44 = r.u32();
      p.left = r.u16();
      p.right = r.u16();
      if (r.ok()) out.envelope.push_back(p);
    }
  }
  return r.ok();
}

bool parseStartSound(std::span<const std::uint8_t> body, std::uint16_t& id, SoundInfo& info) {
  Reader r(body.data(), body.size());
  id = r.u16();
  return r.ok() && parseSoundInfo(r, info);
}

bool parseStartSound2(std::span<const std::uint8_t> body, std::string_view& className, SoundInfo& info) {
  Reader r(body.data(), body.size());
  className = r.string();
  return r.ok() && parseSoundInfo(r, info);
}

bool parseStreamHead(std::span<const std::uint8_t> body, StreamHead& out) {
  Reader r(body.data(), body.size());
  r.u8();  // the format the author asked the player to play at; the blocks' own is what counts
  std::uint8_t format = r.u8();
  out.samplesPerFrame = r.u16();
  if (!r.ok()) return false;
  parseSoundFormat(format, out.format);
  // Read after the ok() check, so an MP3 head ending before this field is still accepted.
  if (out.format.codec == 2) out.latencySeek = r.s16();
  return true;
}

}  // namespace engine::swf
