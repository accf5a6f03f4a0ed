/*
 * Writes and reads PNG files, leaving compression and checksums to zlib. Encoding packs the pixels
 * as RGB or RGBA, filters each row and wraps the result in chunks. Decoding goes the other way: it
 * walks the chunks to collect the header, palette and compressed data, inflates that into filtered
 * rows, restores the bytes from their neighbours and widens every supported colour type to RGBA.
 * Both directions share the signature and the big-endian order of PNG numbers.
 */
#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "tools/swfrender/image.h"

namespace swfrender {
namespace {

// Most significant byte first: 300 becomes 0, 0, 1, 44.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

std::uint32_t get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Layout: data length, four-letter type, data, CRC. The length counts the data alone, while the
// CRC covers type and data, which is why start is taken after the length is written.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Picks whichever of left, above and upper left is nearest to a + b - c. For 10, 20 and 12 that is
// 18, at distances 8, 2 and 6, so 20 is chosen. Ties go to a, then b; the format fixes this order,
// and another one would decode wrong pixels.
int paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Image& image) {
  std::vector<std::uint8_t> out(kSignature, kSignature + 8);
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(image.width));
  put32(header, static_cast<std::uint32_t>(image.height));
  // A frame is opaque (the background is painted first), so RGB; alpha
  // is written only for images that need it.
  bool opaque = true;
  // Looks at the alpha bytes and stops at the first one below 252. Alphas from 252 to 254 count as
  // opaque and read back as 255.
  for (std::size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] >= 252;
  const int channels = opaque ? 3 : 4;
  // Bit depth 8, colour type 2 (RGB) or 6 (RGBA), then the standard compression and filter methods
  // and no interlacing.
  header.insert(header.end(), {8, static_cast<std::uint8_t>(opaque ? 2 : 6), 0, 0, 0});
  chunk(out, "IHDR", header);

  // Filter "sub" on every row: flat areas, which movies are full of, pack well.
  std::size_t row = static_cast<std::size_t>(image.width) * channels;
  std::vector<std::uint8_t> raw, line(row);
  raw.reserve((row + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* p = image.rgba.data() + static_cast<std::size_t>(image.width) * 4 * static_cast<std::size_t>(y);
    for (int x = 0; x < image.width; ++x)
      for (int c = 0; c < channels; ++c) line[static_cast<std::size_t>(x * channels + c)] = p[x * 4 + c];
    // Each row starts with its filter number; 1 is "sub".
    raw.push_back(1);
    // Stores the difference from the same channel one pixel to the left, modulo 256, with 0 to the
    // left of the first pixel. The RGB bytes 10 20 30 12 20 25 become 10 20 30 2 0 251.
    for (std::size_t i = 0; i < row; ++i)
      raw.push_back(static_cast<std::uint8_t>(line[i] - (i >= static_cast<std::size_t>(channels) ? line[i - channels] : 0)));
  }
  // The bound is the worst case; compress2 puts the real length into size, and the buffer is cut
  // to it.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(size);
  compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
  packed.resize(size);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  return out;
}

bool decodePng(const std::vector<std::uint8_t>& png, Image& out, std::string& error) {
  if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  std::uint32_t width = 0, height = 0;
  int colorType = -1;
  std::vector<std::uint8_t> idat, palette;
  // 12 bytes are the length, type and CRC around a chunk's data, the least a chunk can take.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    std::uint32_t length = get32(&png[at]);
    // Subtracting from the file size avoids a sum that a huge length could overflow. A chunk cut
    // short ends the walk, and what was collected so far is judged below.
    if (length > png.size() - at - 12) break;
    const char* type = reinterpret_cast<const char*>(&png[at + 4]);
    const std::uint8_t* data = &png[at + 8];
    if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
      width = get32(data);
      height = get32(data + 4);
      if (data[8] != 8 || data[12] != 0) {
        error = "only 8-bit, non-interlaced PNG files are read";
        return false;
      }
      colorType = data[9];
    } else if (std::memcmp(type, "PLTE", 4) == 0) {
      palette.assign(data, data + length);
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // The compressed stream may be divided over several chunks at arbitrary points, so it is
      // joined before inflating.
      idat.insert(idat.end(), data, data + length);
    }
    at += 12 + length;
  }
  int channels = colorType == 0 ? 1 : colorType == 2 ? 3 : colorType == 3 ? 1 : colorType == 4 ? 2 : colorType == 6 ? 4 : 0;
  // A file without a header keeps colour type -1 and ends here with 0 channels. The limit of 16384
  // keeps the largest raw size, 65537 * 16384, within 32 bits.
  if (!channels || width == 0 || height == 0 || width > 16384 || height > 16384) {
    error = "unsupported PNG layout";
    return false;
  }
  std::size_t row = width * static_cast<std::size_t>(channels);
  std::vector<std::uint8_t> raw((row + 1) * height);
  uLongf size = static_cast<uLongf>(raw.size());
  // The inflated size must match exactly, a filter byte plus the pixels for each row.
  if (uncompress(raw.data(), &size, idat.data(), static_cast<uLong>(idat.size())) != Z_OK || size != raw.size()) {
    error = "damaged PNG data";
    return false;
  }
  std::vector<std::uint8_t> pixels(row * height);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* in = &raw[y * (row + 1) + 1];
    std::uint8_t* cur = &pixels[y * row];
    const std::uint8_t* up = y ? &pixels[(y - 1) * row] : nullptr;
    int filter = raw[y * (row + 1)];
    // The neighbours are bytes already restored, so rows must run top to bottom and bytes left to
    // right. Outside the image they count as 0.
    for (std::size_t i = 0; i < row; ++i) {
      int a = i >= static_cast<std::size_t>(channels) ? cur[i - channels] : 0;
      int b = up ? up[i] : 0;
      int c = up && i >= static_cast<std::size_t>(channels) ? up[i - channels] : 0;
      int p = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? paeth(a, b, c) : 0;
      // The cast wraps modulo 256, undoing the encoder's subtraction: 251 + 30 = 281 is stored as
      // 25.
      cur[i] = static_cast<std::uint8_t>(in[i] + p);
    }
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
    const std::uint8_t* s = &pixels[i * static_cast<std::size_t>(channels)];
    std::uint8_t* d = &out.rgba[i * 4];
    switch (colorType) {
      case 0: d[0] = d[1] = d[2] = s[0]; d[3] = 255; break;
      case 4: d[0] = d[1] = d[2] = s[0]; d[3] = s[1]; break;
      case 2: d[0] = s[0]; d[1] = s[1]; d[2] = s[2]; d[3] = 255; break;
      case 6: std::memcpy(d, s, 4); break;
      case 3: {
        // Palette entries are three bytes, so index 5 needs bytes 15 to 17. An index beyond the
        // palette gives black.
        std::size_t k = s[0] * 3u;
        d[0] = k + 2 < palette.size() ? palette[k] : 0;
        d[1] = k + 2 < palette.size() ? palette[k + 1] : 0;
        d[2] = k + 2 < palette.size() ? palette[k + 2] : 0;
        d[3] = 255;
        break;
      }
    }
  }
  return true;
}

}  // namespace swfrender
