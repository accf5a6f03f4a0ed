// Writes a starting movie for each bitmap tag into a folder, for the
// fuzzer to mutate from:  make_fuzz_seeds DIR && movie_fuzzer DIR
#include <cstdio>
#include <string>

#include "tools/image_decoder/test_images.h"
#include "tools/swfwriter/bitmap_writer.h"
#include "tools/swfwriter/shape_writer.h"

namespace {

// Opens in binary mode, so that no byte is translated on the way out, and replaces a file of the
// same name. fopen makes no folders, so the one in the path must already exist.
void write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

std::vector<std::uint8_t> movieOf(void (*define)(swfwriter::MovieWriter&)) {
  swfwriter::MovieWriter::Header h;
  h.stage = {0, 400, 0, 400};
  swfwriter::MovieWriter m(h);
  // This runs before anything else is added to the writer, because both fills below refer to
  // character 1 and that number has to be the bitmap's.
  define(m);  // the bitmap is character 1
  swfwriter::ShapeWriter s;
  s.fill1(s.addFill(swfwriter::FillStyle::bitmapFill(swfwriter::FillStyle::BitmapRepeat, 1, 1.5)));
  s.rectangle({0, 400, 0, 400});
  // The second square lies inside the first, so one frame shows the bitmap both repeated and
  // clipped.
  s.fill1(s.addFill(swfwriter::FillStyle::bitmapFill(swfwriter::FillStyle::BitmapClippedHard, 1, 0.5)));
  s.rectangle({100, 300, 100, 300});
  m.place(swfwriter::defineShape(m, s), 1);
  m.showFrame();
  return m.bytes();
}

// 64 pixels of four bytes, 256 in all. Alpha climbs from 0 to 189, so the encoders are given fully
// clear pixels as well as partly opaque ones.
test_images::Pixels pixels() {
  test_images::Pixels p{8, 8, {}};
  for (int i = 0; i < 64; ++i) p.rgba.insert(p.rgba.end(), {std::uint8_t(i * 4), std::uint8_t(255 - i), 90, std::uint8_t(i * 3)});
  return p;
}

// One colour per pixel, no two alike because the first channel steps by 4; entry 5 is 20, 200, 30,
// 250.
std::vector<swfwriter::Rgba> colors() {
  std::vector<swfwriter::Rgba> c;
  for (int i = 0; i < 64; ++i) c.push_back({std::uint8_t(i * 4), std::uint8_t(i % 3 * 100), 30, std::uint8_t(255 - i)});
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_fuzz_seeds DIR\n", stderr);
    return 1;
  }
  std::string dir = argv[1];
  write(dir + "/jpeg2.swf", movieOf([](swfwriter::MovieWriter& m) { swfwriter::defineImage(m, test_images::jpeg(pixels())); }));
  write(dir + "/gif.swf", movieOf([](swfwriter::MovieWriter& m) { swfwriter::defineImage(m, test_images::gif(pixels())); }));
  write(dir + "/png.swf", movieOf([](swfwriter::MovieWriter& m) { swfwriter::defineImage(m, test_images::png(pixels())); }));
  write(dir + "/jpeg3.swf", movieOf([](swfwriter::MovieWriter& m) {
    // One alpha byte for each of the 64 pixels, kept apart from the JPEG data.
    swfwriter::defineImageAlpha(m, test_images::jpeg(pixels()), std::vector<std::uint8_t>(64, 128));
  }));
  write(dir + "/bits.swf", movieOf([](swfwriter::MovieWriter& m) {
    std::vector<std::uint8_t> tables, image;
    test_images::jpegTablesAndImage(pixels(), tables, image);
    // Must come before defineBits, whose image relies on these tables.
    swfwriter::jpegTables(m, tables);
    swfwriter::defineBits(m, image);
  }));
  write(dir + "/palette.swf", movieOf([](swfwriter::MovieWriter& m) {
    swfwriter::defineLossless(m, swfwriter::LosslessFormat::Palette, true, 8, 8, colors());
  }));
  write(dir + "/rgb15.swf", movieOf([](swfwriter::MovieWriter& m) {
    swfwriter::defineLossless(m, swfwriter::LosslessFormat::Rgb15, false, 8, 8, colors());
  }));
  write(dir + "/argb.swf", movieOf([](swfwriter::MovieWriter& m) {
    swfwriter::defineLossless(m, swfwriter::LosslessFormat::Rgb32, true, 8, 8, colors());
  }));
  return 0;
}
