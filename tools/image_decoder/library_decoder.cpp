#include "tools/image_decoder/library_decoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

namespace image_decoder {
namespace {

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void jumpOut(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
void quiet(j_common_ptr) {}

// Everything that must be freed lives outside the setjmp frame: `out` and
// the decompressor belong to the caller.
bool readJpeg(jpeg_decompress_struct& info, std::span<const std::uint8_t> data, std::size_t maxPixels,
              engine::DecodedImage& out) {
  JpegErrors& errors = *reinterpret_cast<JpegErrors*>(info.err);
  if (setjmp(errors.jump)) return false;
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  if (std::size_t{info.image_width} * info.image_height > maxPixels) return false;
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
  jpeg_create_decompress(&info);
  bool ok = readJpeg(info, data, maxPixels, out);
  jpeg_destroy_decompress(&info);
  return ok;
}

bool decodePng(std::span<const std::uint8_t> data, std::size_t maxPixels, engine::DecodedImage& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return false;
  if (std::size_t{image.width} * image.height > maxPixels) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.assign(std::size_t{image.width} * image.height, 0);
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace

bool LibraryDecoder::decode(std::span<const std::uint8_t> data, std::size_t maxPixels, engine::DecodedImage& out) {
  out = engine::DecodedImage{};
  if (data.size() >= 8 && data[0] == 0x89 && data[1] == 'P') return decodePng(data, maxPixels, out);
  if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8) return decodeJpeg(data, maxPixels, out);
  return false;
}

}  // namespace image_decoder
