/*
 * Serialises SWF records with a BitWriter and strings finished tags together in one growing
 * buffer. Each tag's body is built in a writer of its own, since its length has to stand in the
 * header before it. Character ids are handed out in increasing order and are then named by the
 * place calls, and frames are counted as they are shown. The file header and End tag are added
 * around a copy of the tag buffer only when the movie is asked for, so more tags can follow and
 * the movie can be written again.
 */
#include "tools/swfwriter/movie_writer.h"

#include <cmath>

#include <zlib.h>

namespace swfwriter {

// All four fields share one width, so a width given by the caller must hold the largest of them
// with its sign. The default stage needs 15 bits for 11000, which makes 5 + 4 * 15 = 65 bits,
// padded to 9 bytes.
void writeRect(BitWriter& w, const Rect& r, int bits) {
  int n = bits >= 0 ? bits : BitWriter::signedBits({r.xMin, r.xMax, r.yMin, r.yMax});
  w.ub(static_cast<std::uint32_t>(n), 5);
  w.sb(r.xMin, n);
  w.sb(r.xMax, n);
  w.sb(r.yMin, n);
  w.sb(r.yMax, n);
  w.align();
}

// 16.16 fixed point, rounded to the nearest step: 0.5 becomes 32768.
static std::int32_t fixed16(double v) { return static_cast<std::int32_t>(std::lround(v * 65536.0)); }

void writeMatrix(BitWriter& w, const Matrix& m) {
  // Scale and rotation are each left out when they change nothing, so an identity matrix takes two
  // zero flags and a zero width: 7 bits, padded to one byte.
  bool scale = m.scaleX != 1 || m.scaleY != 1;
  w.ub(scale, 1);
  if (scale) {
    std::int32_t sx = fixed16(m.scaleX), sy = fixed16(m.scaleY);
    int n = BitWriter::signedBits({sx, sy});
    w.ub(static_cast<std::uint32_t>(n), 5);
    w.sb(sx, n);
    w.sb(sy, n);
  }
  bool rotate = m.rotate0 != 0 || m.rotate1 != 0;
  w.ub(rotate, 1);
  if (rotate) {
    std::int32_t r0 = fixed16(m.rotate0), r1 = fixed16(m.rotate1);
    int n = BitWriter::signedBits({r0, r1});
    w.ub(static_cast<std::uint32_t>(n), 5);
    w.sb(r0, n);
    w.sb(r1, n);
  }
  // Translation has no flag of its own; a width of 0 says that no fields follow.
  int n = (m.translateX || m.translateY) ? BitWriter::signedBits({m.translateX, m.translateY}) : 0;
  w.ub(static_cast<std::uint32_t>(n), 5);
  if (n) {
    w.sb(m.translateX, n);
    w.sb(m.translateY, n);
  }
  w.align();
}

void writeRgb(BitWriter& w, const Rgba& c) {
  w.u8(c.r);
  w.u8(c.g);
  w.u8(c.b);
}

void writeRgba(BitWriter& w, const Rgba& c) {
  writeRgb(w, c);
  w.u8(c.a);
}

void MovieWriter::writeTagHeader(BitWriter& w, std::uint16_t code, std::uint32_t length) {
  // The low six bits hold the length, and 0x3F there announces a 32-bit length instead. A body of
  // 62 bytes thus still gets the short form and one of 63 the long one.
  if (length < 0x3F) {
    w.u16(static_cast<std::uint16_t>(code << 6 | length));
  } else {
    w.u16(static_cast<std::uint16_t>(code << 6 | 0x3F));
    w.u32(length);
  }
}

void MovieWriter::tag(std::uint16_t code, const std::vector<std::uint8_t>& body) {
  writeTagHeader(tags_, code, static_cast<std::uint32_t>(body.size()));
  tags_.bytes(body);
}

void MovieWriter::backgroundColor(Rgba c) {
  BitWriter b;
  writeRgb(b, c);
  tag(tag::SetBackgroundColor, b.take());
}

std::uint16_t MovieWriter::defineRectangle(const Rect& r, Rgba fill) {
  std::uint16_t id = newCharacterId();
  BitWriter b;
  b.u16(id);
  writeRect(b, r);
  b.u8(1);  // one fill style: solid
  b.u8(0x00);
  writeRgba(b, fill);
  b.u8(0);  // no line styles
  b.ub(1, 4);  // fill index bits
  b.ub(0, 4);  // line index bits
  // Move to the top left corner with fill 1, then four straight edges.
  int n = BitWriter::signedBits({r.xMin, r.yMin});
  b.ub(0, 1);
  b.ub(0b00011, 5);  // new fill1, move to
  b.ub(static_cast<std::uint32_t>(n), 5);
  b.sb(r.xMin, n);
  b.sb(r.yMin, n);
  b.ub(1, 1);  // fill1 = 1
  // Draws horizontal or vertical edges only, as just one delta is written. The width is stored
  // less 2 in four bits, hence the minimum of 2 and a limit of 17 bits, or 65535 twips, for a
  // side.
  auto line = [&b](std::int32_t dx, std::int32_t dy) {
    int bits = BitWriter::signedBits({dx, dy});
    if (bits < 2) bits = 2;
    b.ub(1, 1);  // edge
    b.ub(1, 1);  // straight
    b.ub(static_cast<std::uint32_t>(bits - 2), 4);
    bool vertical = dx == 0;
    b.ub(0, 1);  // not a general line
    b.ub(vertical, 1);
    b.sb(vertical ? dy : dx, bits);
  };
  line(r.xMax - r.xMin, 0);
  line(0, r.yMax - r.yMin);
  line(r.xMin - r.xMax, 0);
  line(0, r.yMin - r.yMax);
  b.ub(0, 6);  // end of shape
  tag(tag::DefineShape3, b.take());
  return id;
}

void MovieWriter::place(std::uint16_t character, std::uint16_t depth, const Matrix& m) {
  BitWriter b;
  // Without the move flag the tag puts a new character at the depth instead of changing the one
  // already there.
  b.u8(0x06);  // has matrix, has character
  b.u16(depth);
  b.u16(character);
  writeMatrix(b, m);
  tag(tag::PlaceObject2, b.take());
}

void MovieWriter::remove(std::uint16_t depth) {
  BitWriter b;
  b.u16(depth);
  tag(tag::RemoveObject2, b.take());
}

void MovieWriter::showFrame() {
  tag(tag::ShowFrame, {});
  // The header's frame count comes from here unless Header::frameCount overrides it.
  ++frames_;
}

std::vector<std::uint8_t> MovieWriter::bytes(bool compressed) const {
  BitWriter body;
  writeRect(body, header_.stage, header_.stageBits);
  body.u16(header_.rate);
  body.u16(static_cast<std::uint16_t>(header_.frameCount >= 0 ? header_.frameCount : frames_));
  body.bytes(tags_.data());
  writeTagHeader(body, tag::End, 0);
  std::vector<std::uint8_t> rest = body.take();

  // The length counts the 8 header bytes and the uncompressed rest, in a compressed movie too.
  std::uint32_t length = static_cast<std::uint32_t>(8 + rest.size());
  BitWriter out;
  out.u8(compressed ? 'C' : 'F');
  out.u8('W');
  out.u8('S');
  out.u8(header_.version);
  out.u32(length);
  if (compressed) {
    // The buffer starts at zlib's worst case; compress() then sets size to the bytes used, and the
    // surplus is cut off.
    uLongf size = compressBound(static_cast<uLong>(rest.size()));
    std::vector<std::uint8_t> packed(size);
    compress(packed.data(), &size, rest.data(), static_cast<uLong>(rest.size()));
    packed.resize(size);
    out.bytes(packed);
  } else {
    out.bytes(rest);
  }
  return out.take();
}

void appendNoteTrailer(std::vector<std::uint8_t>& movie,
                       const std::vector<std::pair<char, std::string>>& records) {
  BitWriter w;
  w.u8('Q');
  w.u8('Z');
  for (const auto& [letter, data] : records) {
    w.u8(static_cast<std::uint8_t>(letter));
    w.u32(static_cast<std::uint32_t>(data.size()));
    w.bytes(std::vector<std::uint8_t>(data.begin(), data.end()));
  }
  // With no records the trailer is just four bytes; a record takes five bytes plus its data.
  w.u16(0);
  const auto& t = w.data();
  movie.insert(movie.end(), t.begin(), t.end());
}

}  // namespace swfwriter
