#include "engine/swf/bitmap_pixels.h"

#include <algorithm>

#include <zlib.h>

namespace engine::swf {
namespace {

// Inflates up to `want` bytes; the output grows only as the data yields it.
std::vector<std::uint8_t> inflateUpTo(std::span<const std::uint8_t> in, std::size_t want) {
  std::vector<std::uint8_t> out;
  z_stream z{};
  if (in.empty() || inflateInit(&z) != Z_OK) return out;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), 0xFFFFFFFFu));
  int rc = Z_OK;
  while (rc == Z_OK && out.size() < want) {
    std::size_t have = out.size();
    std::size_t chunk = std::min<std::size_t>(want - have, std::max<std::size_t>(have, 1u << 16));
    out.resize(have + chunk);
    z.next_out = out.data() + have;
    z.avail_out = static_cast<uInt>(chunk);
    rc = inflate(&z, Z_NO_FLUSH);
    out.resize(have + chunk - z.avail_out);
  }
  inflateEnd(&z);
  return out;
}

std::uint32_t opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return b | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(r) << 16 | 0xFF000000u;
}

// Lossless2 colours are premultiplied already; a channel above its alpha
// (which a damaged or careless file may hold) is taken down to it, so that
// blending cannot carry out of a channel.
std::uint32_t premultiplied(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return std::min(b, a) | static_cast<std::uint32_t>(std::min(g, a)) << 8 |
         static_cast<std::uint32_t>(std::min(r, a)) << 16 | static_cast<std::uint32_t>(a) << 24;
}

std::uint8_t expand5(std::uint32_t v) { return static_cast<std::uint8_t>(v << 3 | v >> 2); }

}  // namespace

bool decodeLossless(const BitmapDef& b, std::span<const std::uint8_t> zlibData, BitmapPixels& out) {
  const std::size_t w = b.width, h = b.height;
  if (w == 0 || h == 0 || w * h > kMaxBitmapPixels) return false;
  const bool alpha = b.coding == BitmapCoding::Lossless2;
  std::size_t entry = alpha ? 4 : 3, table = 0, stride = 0;
  switch (b.format) {
    case 3: table = b.colors * entry; stride = (w + 3) & ~std::size_t{3}; break;
    case 4: stride = (w * 2 + 3) & ~std::size_t{3}; break;
    case 5: stride = w * 4; break;
    default: return false;
  }
  const std::size_t want = table + stride * h;
  std::vector<std::uint8_t> raw = inflateUpTo(zlibData, want);
  if (raw.size() < want) return false;
  std::uint32_t colors[256] = {};  // indices past the table are transparent
  for (std::size_t i = 0; i < b.colors && i < 256; ++i) {
    const std::uint8_t* c = raw.data() + i * entry;
    colors[i] = alpha ? premultiplied(c[3], c[0], c[1], c[2]) : opaque(c[0], c[1], c[2]);
  }
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.pixels.resize(w * h);
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* row = raw.data() + table + y * stride;
    std::uint32_t* dst = out.pixels.data() + y * w;
    for (std::size_t x = 0; x < w; ++x) {
      if (b.format == 3) {
        dst[x] = colors[row[x]];
      } else if (b.format == 4) {
        std::uint32_t v = static_cast<std::uint32_t>(row[2 * x] << 8 | row[2 * x + 1]);
        dst[x] = opaque(expand5(v >> 10 & 31), expand5(v >> 5 & 31), expand5(v & 31));
      } else {
        const std::uint8_t* p = row + 4 * x;
        // DefineBitsLossless' first byte is padding, not alpha.
        dst[x] = alpha ? premultiplied(p[0], p[1], p[2], p[3]) : opaque(p[1], p[2], p[3]);
      }
    }
  }
  return true;
}

ImageType imageType(std::span<const std::uint8_t> d) {
  if (d.size() >= 8 && d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G') return ImageType::Png;
  if (d.size() >= 6 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F' && d[3] == '8') return ImageType::Gif;
  return ImageType::Jpeg;
}

namespace {

// Appends the marker segments of `in` up to its first scan, skipping
// SOI, EOI and padding; from the scan on, appends the rest as it is.
// Returns true when a scan was found, false when the data is not markers.
bool appendSegments(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, bool& scanned) {
  std::size_t p = 0;
  while (p + 1 < in.size()) {
    if (in[p] != 0xFF) return false;
    std::uint8_t marker = in[p + 1];
    if (marker == 0xFF) {  // fill byte
      ++p;
      continue;
    }
    if (marker == 0xD8 || marker == 0xD9 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      p += 2;
      continue;
    }
    if (marker == 0xDA) {
      out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(p), in.end());
      scanned = true;
      return true;
    }
    if (p + 4 > in.size()) return false;
    std::size_t length = static_cast<std::size_t>(in[p + 2] << 8 | in[p + 3]);
    if (length < 2 || p + 2 + length > in.size()) return false;
    out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(p),
               in.begin() + static_cast<std::ptrdiff_t>(p + 2 + length));
    p += 2 + length;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> cleanJpeg(std::span<const std::uint8_t> tables, std::span<const std::uint8_t> image) {
  std::vector<std::uint8_t> out;
  out.reserve(tables.size() + image.size() + 4);
  out.push_back(0xFF);
  out.push_back(0xD8);
  bool scanned = false;
  // Damaged tables are left out: the image may carry its own.
  std::size_t kept = out.size();
  if (!appendSegments(tables, out, scanned) || scanned) out.resize(kept);
  scanned = false;
  if (!appendSegments(image, out, scanned) || !scanned) out.clear();
  return out;
}

void applyAlphaPlane(std::span<const std::uint8_t> zlibData, BitmapPixels& image) {
  std::vector<std::uint8_t> alpha = inflateUpTo(zlibData, image.pixels.size());
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    std::uint32_t p = image.pixels[i];
    std::uint8_t a = alpha[i];
    image.pixels[i] = premultiplied(a, static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                    static_cast<std::uint8_t>(p));
  }
}

}  // namespace engine::swf
