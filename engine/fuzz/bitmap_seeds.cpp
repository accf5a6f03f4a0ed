/*
 * Builds small movies in memory, each around one bitmap definition that a callback writes. movieOf
 * runs the callback first, then adds a shape that refers to the bitmap by number and one frame
 * that shows it, so a callback must leave its bitmap as character 1. The payloads come from two 8
 * by 8 samples: raw RGBA bytes for the image encoders and a list of colours for the lossless
 * formats.
 */
#include <vector>

#include "engine/fuzz/seed_movies.h"
#include "tools/image_decoder/test_images.h"
#include "tools/swfwriter/bitmap_writer.h"
#include "tools/swfwriter/shape_writer.h"

namespace engine::fuzz {
namespace {

// The callback is a plain function pointer, so only lambdas that capture nothing fit; each makes
// its payload inside itself.
std::vector<std::uint8_t> movieOf(void (*define)(swfwriter::MovieWriter&)) {
  swfwriter::MovieWriter::Header h;
  h.stage = {0, 400, 0, 400};
  swfwriter::MovieWriter m(h);
  define(m);  // the bitmap is character 1
  swfwriter::ShapeWriter s;
  s.fill1(s.addFill(swfwriter::FillStyle::bitmapFill(swfwriter::FillStyle::BitmapRepeat, 1, 1.5)));
  s.rectangle({0, 400, 0, 400});
  s.fill1(s.addFill(swfwriter::FillStyle::bitmapFill(swfwriter::FillStyle::BitmapClippedHard, 1, 0.5)));
  s.rectangle({100, 300, 100, 300});
  m.place(swfwriter::defineShape(m, s), 1);
  m.showFrame();
  return m.bytes();
}

test_images::Pixels pixels() {
  test_images::Pixels p{8, 8, {}};
  // The largest values are 252, 255 and 189, so no cast wraps. Pixel 10 comes out as 40, 245, 90,
  // 30.
  for (int i = 0; i < 64; ++i) p.rgba.insert(p.rgba.end(), {std::uint8_t(i * 4), std::uint8_t(255 - i), 90, std::uint8_t(i * 3)});
  return p;
}

std::vector<swfwriter::Rgba> colors() {
  std::vector<swfwriter::Rgba> c;
  for (int i = 0; i < 64; ++i) c.push_back({std::uint8_t(i * 4), std::uint8_t(i % 3 * 100), 30, std::uint8_t(255 - i)});
  return c;
}

}  // namespace

// One movie per bitmap tag and payload, each filling shapes with its
// bitmap repeated and clipped.
std::vector<std::vector<std::uint8_t>> bitmapSeedMovies() {
  std::vector<std::vector<std::uint8_t>> out;
  out.push_back(movieOf([](swfwriter::MovieWriter& m) { swfwriter::defineImage(m, test_images::jpeg(pixels())); }));
  out.push_back(movieOf([](swfwriter::MovieWriter& m) { swfwriter::defineImage(m, test_images::gif(pixels())); }));
  out.push_back(movieOf([](swfwriter::MovieWriter& m) { swfwriter::defineImage(m, test_images::png(pixels())); }));
  out.push_back(movieOf([](swfwriter::MovieWriter& m) {
    swfwriter::defineImageAlpha(m, test_images::jpeg(pixels()), std::vector<std::uint8_t>(64, 128));
  }));
  out.push_back(movieOf([](swfwriter::MovieWriter& m) {
    std::vector<std::uint8_t> tables, image;
    test_images::jpegTablesAndImage(pixels(), tables, image);
    // The tables go in before the image, which is coded without them and can't be decoded until
    // they are known.
    swfwriter::jpegTables(m, tables);
    swfwriter::defineBits(m, image);
  }));
  out.push_back(movieOf([](swfwriter::MovieWriter& m) {
    swfwriter::defineLossless(m, swfwriter::LosslessFormat::Palette, true, 8, 8, colors());
  }));
  out.push_back(movieOf([](swfwriter::MovieWriter& m) {
    swfwriter::defineLossless(m, swfwriter::LosslessFormat::Rgb15, false, 8, 8, colors());
  }));
  out.push_back(movieOf([](swfwriter::MovieWriter& m) {
    swfwriter::defineLossless(m, swfwriter::LosslessFormat::Rgb32, true, 8, 8, colors());
  }));
  return out;
}

}  // namespace engine::fuzz
