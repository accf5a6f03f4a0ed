/*
 * Decodes a JPEG, PNG or GIF held in memory into 32-bit pixels with alpha in the top byte, red,
 * green, then blue. decode() picks the format from the leading bytes and hands over to one
 * function per library. Each of these reads the dimensions first and compares their product with
 * maxPixels before it sizes the pixel buffer. Library failures come back as a plain false.
 */
#include "tools/image_decoder/library_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace image_decoder {
namespace {

// The manager must stay the first member: libjpeg only knows a pointer to it, and the casts turn
// that back into a JpegErrors.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires error_exit not to return, so this jumps back to the setjmp in readJpeg().
void jumpOut(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
// Silences messages about recoverable damage, after which decoding goes on.
void quiet(j_common_ptr) {}

// Everything that must be freed lives outside the setjmp frame: `out` and
// the decompressor belong to the caller.
bool readJpeg(jpeg_decompress_struct& info, std::span<const std::uint8_t> data, std::size_t maxPixels,
              engine::DecodedImage& out) {
  JpegErrors& errors = *reinterpret_cast<JpegErrors*>(info.err);
  // A fatal error in the calls below lands here a second time, with a nonzero value.
  if (setjmp(errors.jump)) return false;
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  if (std::size_t{info.image_width} * info.image_height > maxPixels) return false;
  // libjpeg can turn YCCK into CMYK but neither into RGB, so those two are fetched as CMYK and
  // converted below. Both output formats take four bytes a pixel, which lets the library write
  // straight into the row.
  bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.pixels.assign(std::size_t{info.output_width} * info.output_height, 0);
  while (info.output_scanline < info.output_height) {
    std::uint32_t* row = out.pixels.data() + std::size_t{info.output_scanline} * info.output_width;
    JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row)};
    jpeg_read_scanlines(&info, rows, 1);
    if (!cmyk) continue;
    // Adobe writes CMYK inverted: each byte is already 255 - ink.
    for (std::uint32_t x = 0; x < info.output_width; ++x) {
      std::uint32_t p = row[x];
      std::uint32_t c = p & 255, m = p >> 8 & 255, y = p >> 16 & 255, k = p >> 24;
      // Adding 127 rounds to the nearest value: c = 200 and k = 200 give 40127 / 255 = 157, where
      // plain division would give 156.
      std::uint32_t r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
      row[x] = b | g << 8 | r << 16 | 0xFF000000u;
    }
  }
  jpeg_finish_decompress(&info);
  return true;
}

bool decodeJpeg(std::span<const std::uint8_t> data, std::size_t maxPixels, engine::DecodedImage& out) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jumpOut;
  errors.manager.output_message = quiet;
  // The error manager has to be attached before this call, which may already report errors.
  jpeg_create_decompress(&info);
  bool ok = readJpeg(info, data, maxPixels, out);
  // Reached after a jump as well, since readJpeg() has returned by then.
  jpeg_destroy_decompress(&info);
  return ok;
}

bool decodePng(std::span<const std::uint8_t> data, std::size_t maxPixels, engine::DecodedImage& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return false;
  if (std::size_t{image.width} * image.height > maxPixels) {
    // Leaving between begin and finish means releasing libpng's read state by hand.
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.assign(std::size_t{image.width} * image.height, 0);
  // A row stride of 0 means tightly packed rows.
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

struct GifSource {
  std::span<const std::uint8_t> data;
  std::size_t pos = 0;
};

// Hands out at most what is left. At the end of the data the count falls short of n, which giflib
// takes as a read error.
int readGif(GifFileType* gif, GifByteType* to, int n) {
  GifSource& s = *static_cast<GifSource*>(gif->UserData);
  std::size_t k = std::min(static_cast<std::size_t>(n), s.data.size() - s.pos);
  std::memcpy(to, s.data.data() + s.pos, k);
  s.pos += k;
  return static_cast<int>(k);
}

// The first frame on the logical screen, transparent around it; rows are
// read one at a time so that nothing is allocated beyond the screen.
bool readGifFrame(GifFileType* gif, std::size_t maxPixels, engine::DecodedImage& out) {
  const int w = gif->SWidth, h = gif->SHeight;
  if (w <= 0 || h <= 0 || static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > maxPixels) return false;
  // Matches no palette index, so without a graphics control block no index is skipped.
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE) return false;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
      // giflib puts the block's length in its first byte and the content after it.
      GraphicsControlBlock control;
      if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
        transparent = control.TransparentColor;
      // The remaining sub-blocks must be consumed, or the next record type would be read from the
      // middle of this extension.
      while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) == GIF_ERROR) return false;
    const GifImageDesc& d = gif->Image;
    // A frame's own palette takes precedence over the screen's.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || d.Width <= 0 || d.Left < 0 || d.Top < 0) return false;
    out.width = w;
    out.height = h;
    out.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    std::vector<GifPixelType> line(static_cast<std::size_t>(d.Width));
    // Interlaced rows arrive in four passes. For a height of 10 the order is 0, 8, then 4, then 2,
    // 6, then 1, 3, 5, 7, 9.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < (d.Interlace ? 4 : 1); ++pass)
      for (int y = d.Interlace ? kStart[pass] : 0; y < d.Height; y += d.Interlace ? kStep[pass] : 1) {
        // Read even when the row is clipped, because the compressed lines can only be taken in
        // sequence.
        if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return false;
        if (d.Top + y >= h) continue;  // a frame may reach past the screen: clipped
        std::uint32_t* row = out.pixels.data() + static_cast<std::size_t>(d.Top + y) * static_cast<std::size_t>(w) + d.Left;
        for (int x = 0; x < d.Width && d.Left + x < w; ++x) {
          int i = line[static_cast<std::size_t>(x)];
          // Skipped pixels keep the 0 they were filled with: fully transparent.
          if (i == transparent || i >= map->ColorCount) continue;
          const GifColorType& c = map->Colors[i];
          row[x] = c.Blue | static_cast<std::uint32_t>(c.Green) << 8 | static_cast<std::uint32_t>(c.Red) << 16 | 0xFF000000u;
        }
      }
    return true;
  }
}

bool decodeGif(std::span<const std::uint8_t> data, std::size_t maxPixels, engine::DecodedImage& out) {
  GifSource source{data};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, readGif, &error);
  if (!gif) return false;
  bool ok = readGifFrame(gif, maxPixels, out);
  DGifCloseFile(gif, &error);
  return ok;
}

}  // namespace

// Checks just enough bytes to tell the formats apart; the library verifies the rest. After a
// false, out may still hold dimensions and partly filled pixels.
bool LibraryDecoder::decode(std::span<const std::uint8_t> data, std::size_t maxPixels, engine::DecodedImage& out) {
  out = engine::DecodedImage{};
  if (data.size() >= 8 && data[0] == 0x89 && data[1] == 'P') return decodePng(data, maxPixels, out);
  if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8) return decodeJpeg(data, maxPixels, out);
  if (data.size() >= 6 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F') return decodeGif(data, maxPixels, out);
  return false;
}

}  // namespace image_decoder
