/*
 * Turns pixels or ready-made image files into bitmap tags. Lossless pixels are laid out in the
 * chosen format, compressed with zlib and put behind a small header; JPEG data passes through
 * unchanged, with any separate alpha compressed after it. Each define function takes a new
 * character id from the movie, writes it first in the tag body and returns it for later use by
 * fills.
 */
#include "tools/swfwriter/bitmap_writer.h"

#include <algorithm>

#include <zlib.h>

namespace swfwriter {
namespace {

// Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255, which is 100.
std::uint8_t premultiplied(std::uint8_t c, std::uint8_t a) { return static_cast<std::uint8_t>((c * a + 127) / 255); }

// Counts from the row's start, not the buffer's, because a colour table of three-byte entries may
// leave the first row at an unaligned offset.
void pad4(std::vector<std::uint8_t>& raw, std::size_t rowStart) {
  while ((raw.size() - rowStart) % 4) raw.push_back(0);
}

std::vector<std::uint8_t> losslessData(LosslessFormat format, bool withAlpha, int w, int h,
                                       const std::vector<Rgba>& px, std::uint8_t& tableSize) {
  std::vector<std::uint8_t> raw;
  // Writes a table entry, with alpha last; the 32-bit pixels below put it first.
  auto color = [&](const Rgba& c) {
    if (withAlpha) {
      raw.insert(raw.end(), {premultiplied(c.r, c.a), premultiplied(c.g, c.a), premultiplied(c.b, c.a), c.a});
    } else {
      raw.insert(raw.end(), {c.r, c.g, c.b});
    }
  };
  if (format == LosslessFormat::Palette) {
    std::vector<Rgba> table;
    std::vector<std::uint8_t> index;
    auto same = [](const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    for (const Rgba& p : px) {
      auto it = std::find_if(table.begin(), table.end(), [&](const Rgba& t) { return same(t, p); });
      // When 256 colours are already stored, a new one is not added and its index is held to 255,
      // the last entry.
      if (it == table.end() && table.size() < 256) it = table.insert(table.end(), p);
      index.push_back(static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(it - table.begin(), 255)));
    }
    // Stored as the count less one, so 256 entries fit a byte as 255. This needs at least one
    // pixel.
    tableSize = static_cast<std::uint8_t>(table.size() - 1);
    for (const Rgba& c : table) color(c);
    for (int y = 0; y < h; ++y) {
      std::size_t start = raw.size();
      raw.insert(raw.end(), index.begin() + y * w, index.begin() + (y + 1) * w);
      pad4(raw, start);
    }
  } else if (format == LosslessFormat::Rgb15) {
    for (int y = 0; y < h; ++y) {
      std::size_t start = raw.size();
      for (int x = 0; x < w; ++x) {
        const Rgba& c = px[static_cast<std::size_t>(y * w + x)];
        // Five bits a channel with the top bit clear: (255, 128, 0) becomes 31, 16, 0, or 0x7E00.
        // The high byte goes first, unlike BitWriter's u16.
        std::uint16_t v = static_cast<std::uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
        raw.push_back(static_cast<std::uint8_t>(v >> 8));
        raw.push_back(static_cast<std::uint8_t>(v));
      }
      // Two bytes a pixel, so an odd width needs two bytes of padding: 3 pixels take 6 bytes and
      // are padded to 8.
      pad4(raw, start);
    }
  } else {
    // Alpha first; DefineBitsLossless pads that byte.
    for (const Rgba& c : px) {
      // Four bytes a pixel keep each row aligned, so this format needs no padding.
      if (withAlpha)
        raw.insert(raw.end(), {c.a, premultiplied(c.r, c.a), premultiplied(c.g, c.a), premultiplied(c.b, c.a)});
      else
        raw.insert(raw.end(), {0, c.r, c.g, c.b});
    }
  }
  return raw;
}

}  // namespace

std::vector<std::uint8_t> zlibCompressed(const std::vector<std::uint8_t>& bytes) {
  // Room for the worst case; compress2 replaces size with the length actually written, and the
  // buffer is then cut to it.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> out(size);
  compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9);
  out.resize(size);
  return out;
}

std::uint16_t defineLossless(MovieWriter& m, LosslessFormat format, bool withAlpha, int width, int height,
                             const std::vector<Rgba>& pixels) {
  std::uint16_t id = m.newCharacterId();
  std::uint8_t tableSize = 0;
  // Must run before the header is written, since it also fills in tableSize.
  std::vector<std::uint8_t> data = zlibCompressed(losslessData(format, withAlpha, width, height, pixels, tableSize));
  BitWriter b;
  b.u16(id);
  b.u8(static_cast<std::uint8_t>(format));
  b.u16(static_cast<std::uint16_t>(width));
  b.u16(static_cast<std::uint16_t>(height));
  if (format == LosslessFormat::Palette) b.u8(tableSize);
  b.bytes(data);
  m.tag(withAlpha ? tag::DefineBitsLossless2 : tag::DefineBitsLossless, b.take());
  return id;
}

static std::uint16_t defineWithId(MovieWriter& m, std::uint16_t code, const std::vector<std::uint8_t>& image) {
  std::uint16_t id = m.newCharacterId();
  BitWriter b;
  b.u16(id);
  b.bytes(image);
  m.tag(code, b.take());
  return id;
}

std::uint16_t defineImage(MovieWriter& m, const std::vector<std::uint8_t>& image) {
  return defineWithId(m, tag::DefineBitsJPEG2, image);
}

std::uint16_t defineBits(MovieWriter& m, const std::vector<std::uint8_t>& image) {
  return defineWithId(m, tag::DefineBits, image);
}

// The tables are shared by the movie's DefineBits images, so they carry no character id.
void jpegTables(MovieWriter& m, const std::vector<std::uint8_t>& tables) { m.tag(tag::JPEGTables, tables); }

std::uint16_t defineImageAlpha(MovieWriter& m, const std::vector<std::uint8_t>& jpeg,
                               const std::vector<std::uint8_t>& alpha, bool jpeg4, std::uint16_t deblocking) {
  std::uint16_t id = m.newCharacterId();
  BitWriter b;
  b.u16(id);
  // The JPEG's length tells a reader where the compressed alpha begins.
  b.u32(static_cast<std::uint32_t>(jpeg.size()));
  if (jpeg4) b.u16(deblocking);
  b.bytes(jpeg);
  b.bytes(zlibCompressed(alpha));
  m.tag(jpeg4 ? tag::DefineBitsJPEG4 : tag::DefineBitsJPEG3, b.take());
  return id;
}

}  // namespace swfwriter
