/*
 * Encodes RGBA pixels in memory as JPEG, PNG or GIF, giving the decoder's tests input with known
 * content. The JPEG functions share Encoder, which holds the compressor and its output buffer; the
 * other two drive libpng and giflib directly. The JPEG settings favour fidelity, and the GIF path
 * builds its own palette.
 */
#include "tools/image_decoder/test_images.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace test_images {
namespace {

// Between jpeg_mem_dest and take(), buffer is malloc memory owned here. The info struct points at
// errors, so an Encoder must not be copied or moved.
struct Encoder {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;

  explicit Encoder(const Pixels& p) {
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    info.image_width = static_cast<JDIMENSION>(p.width);
    info.image_height = static_cast<JDIMENSION>(p.height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    // Derives its settings from in_color_space, so that is set first; quality and sampling come
    // after, or they would be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    // Equal factors keep colour at full resolution; the default halves it in both directions and
    // would blur edges between pixels.
    for (int i = 0; i < info.num_components; ++i) info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
  }
  ~Encoder() {
    jpeg_destroy_compress(&info);
    std::free(buffer);
  }
  void scanlines(const Pixels& p) {
    while (info.next_scanline < info.image_height) {
      JSAMPROW row = const_cast<JSAMPROW>(p.rgba.data() + std::size_t{info.next_scanline} * p.width * 4);
      jpeg_write_scanlines(&info, &row, 1);
    }
  }
  std::vector<std::uint8_t> take() {
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    // With a null buffer and zero size, the next jpeg_mem_dest allocates afresh, and the
    // destructor has nothing left to free.
    buffer = nullptr;
    size = 0;
    return out;
  }
};

}  // namespace

std::vector<std::uint8_t> jpeg(const Pixels& p) {
  Encoder e(p);
  jpeg_mem_dest(&e.info, &e.buffer, &e.size);
  jpeg_start_compress(&e.info, TRUE);
  e.scanlines(p);
  // Flushes the output and sets the final buffer and size, so take() must come after it.
  jpeg_finish_compress(&e.info);
  return e.take();
}

// Both streams come from one Encoder, so the image is coded with exactly the tables written first.
void jpegTablesAndImage(const Pixels& p, std::vector<std::uint8_t>& tables, std::vector<std::uint8_t>& image) {
  Encoder e(p);
  jpeg_mem_dest(&e.info, &e.buffer, &e.size);
  jpeg_write_tables(&e.info);
  tables = e.take();
  jpeg_mem_dest(&e.info, &e.buffer, &e.size);
  jpeg_start_compress(&e.info, FALSE);  // the tables were written already
  e.scanlines(p);
  jpeg_finish_compress(&e.info);
  image = e.take();
}

std::vector<std::uint8_t> png(const Pixels& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(p.width);
  image.height = static_cast<png_uint_32>(p.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // Without a target this only computes the size needed; the second call writes.
  png_image_write_to_memory(&image, nullptr, &size, 0, p.rgba.data(), 0, nullptr);
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, p.rgba.data(), 0, nullptr)) out.clear();
  out.resize(size);
  return out;
}

static int appendGif(GifFileType* gif, const GifByteType* bytes, int n) {
  static_cast<std::vector<std::uint8_t>*>(gif->UserData)->insert(
      static_cast<std::vector<std::uint8_t>*>(gif->UserData)->end(), bytes, bytes + n);
  return n;
}

// Slot 0 is kept for transparent pixels, so opaque colours start at 1 in order of appearance. Once
// all 256 slots are taken, any new colour falls back to index 255.
std::vector<std::uint8_t> gif(const Pixels& p) {
  std::vector<std::uint32_t> colors;  // 0xRRGGBB; index 0 is transparent
  colors.push_back(0);
  std::vector<GifPixelType> index;
  for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
    if (p.rgba[i + 3] == 0) {
      index.push_back(0);
      continue;
    }
    std::uint32_t c = std::uint32_t(p.rgba[i]) << 16 | std::uint32_t(p.rgba[i + 1]) << 8 | p.rgba[i + 2];
    // The search skips slot 0, whose value equals opaque black; otherwise black pixels would turn
    // transparent.
    auto it = std::find(colors.begin() + 1, colors.end(), c);
    if (it == colors.end() && colors.size() < 256) it = colors.insert(colors.end(), c);
    index.push_back(GifPixelType(std::min<std::ptrdiff_t>(it - colors.begin(), 255)));
  }
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  for (std::size_t i = 0; i < colors.size(); ++i)
    map->Colors[i] = {GifByteType(colors[i] >> 16), GifByteType(colors[i] >> 8), GifByteType(colors[i])};
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* g = EGifOpen(&out, appendGif, &error);
  // Must precede the screen descriptor, which writes the version header; transparency needs
  // GIF89a.
  EGifSetGifVersion(g, true);
  EGifPutScreenDesc(g, p.width, p.height, 8, 0, map);
  GraphicsControlBlock control{};
  control.TransparentColor = 0;
  GifByteType block[4];
  EGifGCBToExtension(&control, block);
  // A graphics control block applies to the image that follows it, so it goes first.
  EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, block);
  EGifPutImageDesc(g, 0, 0, p.width, p.height, false, nullptr);
  for (int y = 0; y < p.height; ++y) EGifPutLine(g, index.data() + std::size_t(y) * p.width, p.width);
  // Writes the trailer, so out is complete only after this. giflib copied the palette, which is
  // why map is freed separately.
  EGifCloseFile(g, &error);
  GifFreeMapObject(map);
  return out;
}

}  // namespace test_images
