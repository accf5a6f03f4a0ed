/*
 * Writes small movies in memory, renders them through the player and compares single stage pixels
 * with colours worked out from the source texels. A test defines its bitmap, usually places a
 * rectangle filled with it, ends the frame and then builds a Drawn, which renders at once.
 * Comparisons use the largest channel difference, with a tolerance that depends on how much the
 * format loses. The damage and budget tests also question a BitmapCache directly, because a null
 * result or a byte count does not show on the stage.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include "engine/player/tests/player_fixture.h"
#include "tools/image_decoder/library_decoder.h"
#include "tools/image_decoder/test_images.h"
#include "tools/swfwriter/bitmap_writer.h"

namespace {

using swfwriter::FillStyle;
using swfwriter::Rgba;

// Shared by the tests and handed out by address, so it has to outlive each player and cache that
// uses it.
image_decoder::LibraryDecoder decoder;

const Rgba kWhite{255, 255, 255, 255};

// A rectangle of w x h stage pixels at (x, y) filled with the bitmap,
// `scale` stage pixels a texel, its corner at the rectangle's.
std::uint16_t bitmapRectangle(swfwriter::MovieWriter& m, std::uint16_t bitmap, FillStyle::Kind kind, int x, int y,
                              int w, int h, double scale = 1) {
  swfwriter::ShapeWriter s;
  // Positions are in twips, 20 to a pixel: x = 2 and w = 4 span 40 to 120. The fill starts at the
  // same corner, so texel (0, 0) lands on the rectangle's first pixel.
  s.fill1(s.addFill(FillStyle::bitmapFill(kind, bitmap, scale, x * 20, y * 20)));
  s.rectangle({x * 20, (x + w) * 20, y * 20, (y + h) * 20});
  return swfwriter::defineShape(m, s);
}

struct Drawn : Screen {
  explicit Drawn(const swfwriter::MovieWriter& m, engine::Quality q = engine::Quality::High) : Screen(m.bytes()) {
    // The decoder and the quality must be set before render(), since both take part in the
    // drawing.
    player.setImageDecoder(&decoder);
    player.setQuality(q);
    render();
  }
};

// Straight colour c over white, as 0xAARRGGBB.
std::uint32_t overWhite(Rgba c) {
  // Adding 127 rounds to the nearest value: black at alpha 128 gives (0 + 255 * 127 + 127) / 255 =
  // 127.
  auto ch = [&](int v) { return static_cast<std::uint32_t>((v * c.a + 255 * (255 - c.a) + 127) / 255); };
  return 0xFF000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

int farthest(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  // Goes through all four bytes, alpha included: 0xFF0A0000 and 0xFF000003 are 10 apart.
  for (int shift = 0; shift < 32; shift += 8)
    d = std::max(d, std::abs(static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255)));
  return d;
}

std::string hex(std::uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "%08X", v);
  return s;
}

// Colours a 15-bit pixel keeps exactly (5-bit values widened as Flash does).
std::uint8_t five(int v) { return static_cast<std::uint8_t>(v << 3 | v >> 2); }

}  // namespace

TEST(Bitmaps, LosslessFormatsDrawEveryPixel) {
  const int w = 4, h = 3;
  std::vector<Rgba> pixels;
  for (int i = 0; i < w * h; ++i) {
    // Alpha repeats every 3 pixels and a row holds 4, so the pattern shifts from row to row and a
    // wrong row stride would show.
    std::uint8_t alpha = i % 3 == 0 ? 255 : i % 3 == 1 ? 128 : 0;
    // The arguments stay within 0 to 31 for all 12 pixels, so one list of expected colours serves
    // the 15-bit format as well as the 32-bit ones. Red differs in each pixel, which catches
    // swapped texels.
    pixels.push_back({five(i * 2), five(31 - i), five(i % 4 * 8), alpha});
  }
  struct Case {
    swfwriter::LosslessFormat format;
    bool withAlpha;
  } cases[] = {
      {swfwriter::LosslessFormat::Palette, false}, {swfwriter::LosslessFormat::Palette, true},
      {swfwriter::LosslessFormat::Rgb15, false},   {swfwriter::LosslessFormat::Rgb32, false},
      {swfwriter::LosslessFormat::Rgb32, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("format " + std::to_string(static_cast<int>(c.format)) + (c.withAlpha ? " with alpha" : ""));
    swfwriter::MovieWriter m(stage(10, 10));
    std::uint16_t bitmap = swfwriter::defineLossless(m, c.format, c.withAlpha, w, h, pixels);
    // The rectangle covers columns 2 to 5 and rows 3 to 5 of the 10 x 10 stage, leaving a margin
    // that must stay white.
    m.place(bitmapRectangle(m, bitmap, FillStyle::BitmapClippedHard, 2, 3, w, h), 1);
    m.showFrame();
    Drawn s(m);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Rgba p = pixels[static_cast<std::size_t>(y * w + x)];
        if (!c.withAlpha) p.a = 255;  // DefineBitsLossless has no alpha
        // Premultiplied storage loses a little of a translucent colour.
        EXPECT_LE(farthest(s.at(2 + x, 3 + y), overWhite(p)), p.a == 255 ? 0 : 2)
            << x << "," << y << ": " << hex(s.at(2 + x, 3 + y)) << " for " << hex(overWhite(p));
      }
    // The pixels just left and right of the rectangle, columns 1 and 6, show that the bitmap does
    // not spill over.
    EXPECT_EQ(s.at(1, 3), argb(255, 255, 255));
    EXPECT_EQ(s.at(2 + w, 3), argb(255, 255, 255));
  }
}

namespace {

// 16 x 16 in four flat 8x8 blocks, the JPEG's own unit: red, green, blue, grey.
test_images::Pixels fourBlocks(std::uint8_t alpha = 255) {
  // Flat blocks lose very little in JPEG coding, so the tolerances can stay tight enough to tell a
  // wrong colour.
  const Rgba colors[4] = {{220, 20, 30, 255}, {20, 200, 40, 255}, {30, 40, 210, 255}, {128, 128, 128, 255}};
  test_images::Pixels p{16, 16, {}};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Blocks are numbered left to right, then down: x = 3, y = 9 falls in block 2, the blue one.
      const Rgba& c = colors[(y / 8) * 2 + x / 8];
      // The `alpha` argument replaces the one in the table.
      p.rgba.insert(p.rgba.end(), {c.r, c.g, c.b, alpha});
    }
  return p;
}

Rgba blockColor(const test_images::Pixels& p, int block) {
  // Points at the block's top left texel: block 3 starts at row 8, column 8, which is byte (128 +
  // 8) * 4 = 544.
  const std::uint8_t* c = p.rgba.data() + ((block / 2) * 8 * 16 + (block % 2) * 8) * 4;
  return {c[0], c[1], c[2], c[3]};
}

void expectBlocks(const Drawn& s, const test_images::Pixels& p, int tolerance) {
  for (int block = 0; block < 4; ++block) {
    // The four probes sit in the middle of the block, at offsets 3 and 4, away from edges where
    // JPEG's coarser colour planes could mix in a neighbour.
    int x = (block % 2) * 8 + 3, y = (block / 2) * 8 + 3;
    Rgba c = blockColor(p, block);
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx)
        EXPECT_LE(farthest(s.at(x + dx, y + dy), overWhite(c)), tolerance)
            << "block " << block << ": " << hex(s.at(x + dx, y + dy)) << " for " << hex(overWhite(c));
  }
}

// `a` is taken by value, so joining leaves the caller's vector unchanged.
std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(Bitmaps, JpegTagsDrawTheirImage) {
  test_images::Pixels blocks = fourBlocks();
  std::vector<std::uint8_t> jpeg = test_images::jpeg(blocks), tables, abbreviated;
  // The abbreviated image leaves its coding tables out, so the DefineBits cases pass only if the
  // tables from the other tag are joined to it.
  test_images::jpegTablesAndImage(blocks, tables, abbreviated);
  // These bytes end an image and start another. A decoder that stopped at the first end marker
  // would find no picture.
  const std::vector<std::uint8_t> strayPair = {0xFF, 0xD9, 0xFF, 0xD8};
  // DefineBitsJPEG3 and 4 carry a separate alpha plane; at 255 throughout, they must look the same
  // as the plain JPEGs.
  std::vector<std::uint8_t> opaque(16 * 16, 255);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> tables;  // a JPEGTables tag when not empty
    std::uint16_t code;
    std::vector<std::uint8_t> image;
  } cases[] = {
      {"DefineBitsJPEG2", {}, swfwriter::tag::DefineBitsJPEG2, jpeg},
      // Old encoders wrote an EOI/SOI pair before the image.
      {"DefineBitsJPEG2 after a stray EOI/SOI", {}, swfwriter::tag::DefineBitsJPEG2, strayPair + jpeg},
      {"DefineBits with JPEGTables", tables, swfwriter::tag::DefineBits, abbreviated},
      {"DefineBits with its pair", tables, swfwriter::tag::DefineBits, strayPair + abbreviated},
      {"DefineBitsJPEG3", {}, swfwriter::tag::DefineBitsJPEG3, jpeg},
      {"DefineBitsJPEG4", {}, swfwriter::tag::DefineBitsJPEG4, jpeg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    swfwriter::MovieWriter m(stage(16, 16));
    if (!c.tables.empty()) swfwriter::jpegTables(m, c.tables);
    // The last two tags share a writer, told apart by its flag argument.
    std::uint16_t bitmap = c.code == swfwriter::tag::DefineBits       ? swfwriter::defineBits(m, c.image)
                           : c.code == swfwriter::tag::DefineBitsJPEG2 ? swfwriter::defineImage(m, c.image)
                                                                      : swfwriter::defineImageAlpha(
                                                                            m, c.image, opaque,
                                                                            c.code == swfwriter::tag::DefineBitsJPEG4, 100);
    m.place(bitmapRectangle(m, bitmap, FillStyle::BitmapClippedHard, 0, 0, 16, 16), 1);
    m.showFrame();
    Drawn s(m);
    expectBlocks(s, blocks, 3);
  }
}

// The JPEG's colours are stored multiplied by the alpha plane already.
TEST(Bitmaps, Jpeg3AlphaPlaneOverPremultipliedColours) {
  // `stored` goes into the file with multiplied colours; `straight` keeps the original colours and
  // gains the alpha, to work out what should be seen.
  test_images::Pixels straight = fourBlocks(), stored = straight;
  std::vector<std::uint8_t> alpha(16 * 16);
  for (int i = 0; i < 16 * 16; ++i) {
    int x = i % 16;
    // Alpha changes at column 8, on a block boundary, so the multiplied blocks remain flat for the
    // JPEG.
    alpha[static_cast<std::size_t>(i)] = x < 8 ? 255 : 96;
    for (int k = 0; k < 3; ++k) {
      std::uint8_t& c = stored.rgba[static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(k)];
      // Grey 128 at alpha 96 is stored as 48 and shows over white as about 207. Multiplying by
      // alpha a second time would give about 177, far outside the tolerance of 4.
      c = static_cast<std::uint8_t>((c * alpha[static_cast<std::size_t>(i)] + 127) / 255);
    }
    straight.rgba[static_cast<std::size_t>(i) * 4 + 3] = alpha[static_cast<std::size_t>(i)];
  }
  swfwriter::MovieWriter m(stage(16, 16));
  std::uint16_t bitmap = swfwriter::defineImageAlpha(m, test_images::jpeg(stored), alpha);
  m.place(bitmapRectangle(m, bitmap, FillStyle::BitmapClippedHard, 0, 0, 16, 16), 1);
  m.showFrame();
  Drawn s(m);
  expectBlocks(s, straight, 4);
}

// From SWF 8 a DefineBitsJPEG2 may hold a PNG or a GIF, with their own
// transparency.
TEST(Bitmaps, PngAndGifInsideAJpegTag) {
  test_images::Pixels png = fourBlocks(), gif = fourBlocks();
  // Starts at the first byte of row 8, so only the lower two blocks change. A row takes 64 bytes,
  // and its right half begins at byte 32.
  for (int i = 8 * 16 * 4; i < 16 * 16 * 4; i += 4) {
    // PNG can hold a partial alpha; a GIF pixel is either opaque or fully transparent, hence the 0
    // for the other file.
    png.rgba[static_cast<std::size_t>(i) + 3] = 64;
    if (i % 64 >= 32) gif.rgba[static_cast<std::size_t>(i) + 3] = 0;  // the bottom right block
  }
  for (const auto& [what, pixels, file] : {std::tuple{"PNG", png, test_images::png(png)},
                                           std::tuple{"GIF", gif, test_images::gif(gif)}}) {
    SCOPED_TRACE(what);
    swfwriter::MovieWriter m(stage(16, 16));
    // Both files go through the same call, so only their own leading bytes tell which format they
    // are.
    std::uint16_t bitmap = swfwriter::defineImage(m, file);
    m.place(bitmapRectangle(m, bitmap, FillStyle::BitmapClippedHard, 0, 0, 16, 16), 1);
    m.showFrame();
    Drawn s(m);
    expectBlocks(s, pixels, 2);
  }
}

// A black and a white texel, 4 stage pixels each, in a 16-pixel row.
TEST(Bitmaps, RepeatingClippedSmoothedAndHard) {
  struct Case {
    FillStyle::Kind kind;
    bool lowQuality;
    // Expected red at pixels 1, 3, 4, 6, 9 and 14; -1: strictly between
    // the neighbours' colours.
    int at[6];
  } cases[] = {
      {FillStyle::BitmapRepeatHard, false, {0, 0, 255, 255, 0, 255}},
      {FillStyle::BitmapClippedHard, false, {0, 0, 255, 255, 255, 255}},
      // Repeating, the texels on either side of an edge are the far ones.
      {FillStyle::BitmapRepeat, false, {-1, -1, -1, -1, -1, -1}},
      {FillStyle::BitmapClipped, false, {0, -1, -1, 255, 255, 255}},
      // Low quality smooths no bitmap.
      {FillStyle::BitmapClipped, true, {0, 0, 255, 255, 255, 255}},
  };
  // A texel is 4 pixels wide, so hard edges fall at 4, 8 and 12. When smoothing, texel centres lie
  // at 2 and 6: pixel 1, centred at 1.5, takes one eighth from the texel before it. Clipped, that
  // is black again and stays 0; repeating, it is white and gives about 32.
  const int probes[6] = {1, 3, 4, 6, 9, 14};
  for (const Case& c : cases) {
    SCOPED_TRACE("fill type " + std::to_string(c.kind) + (c.lowQuality ? " at low quality" : ""));
    swfwriter::MovieWriter m(stage(16, 4));
    // On a red stage a white texel that was not drawn reads 0 in blue; on a white stage it would
    // go unnoticed.
    m.backgroundColor({255, 0, 0});
    std::uint16_t bitmap = swfwriter::defineLossless(m, swfwriter::LosslessFormat::Rgb32, false, 2, 1,
                                                     {{0, 0, 0, 255}, {255, 255, 255, 255}});
    m.place(bitmapRectangle(m, bitmap, c.kind, 0, 0, 16, 4, 4), 1);
    m.showFrame();
    Drawn s(m, c.lowQuality ? engine::Quality::Low : engine::Quality::High);
    for (int i = 0; i < 6; ++i) {
      int got = static_cast<int>(s.at(probes[i], 0) & 255);  // blue: red is the background's
      if (c.at[i] >= 0)
        EXPECT_EQ(got, c.at[i]) << "pixel " << probes[i];
      else
        EXPECT_TRUE(got > 20 && got < 235) << "pixel " << probes[i] << ": " << got;
    }
    EXPECT_EQ(s.at(5, 3), s.at(5, 0));  // one row of texels, stretched
  }
}

TEST(Bitmaps, MissingBitmapsDrawNothingAndTheRestOfTheShapeDraws) {
  swfwriter::MovieWriter m(stage(30, 10));
  // This id exists but belongs to a shape, so finding the character is not enough; it must also be
  // a bitmap.
  std::uint16_t notABitmap = rectangle(m, 0, 0, 1, 1, {0, 0, 0});
  swfwriter::ShapeWriter s;
  for (std::uint16_t id : {std::uint16_t{65535}, notABitmap, std::uint16_t{999}}) {
    // The three fills stand at x = 0, 10 and 20, each 8 pixels wide.
    int x = (id == 65535 ? 0 : id == 999 ? 2 : 1) * 10;
    s.fill1(s.addFill(FillStyle::bitmapFill(FillStyle::BitmapRepeat, id)));
    s.rectangle({x * 20, (x + 8) * 20, 0, 200});
  }
  // The solid strip comes after the three unpaintable fills, so it appears only if they are
  // skipped without ending the shape. It covers rows 8 and 9.
  s.fill1(s.addFill(FillStyle::solid({0, 0, 255})));
  s.rectangle({0, 600, 160, 200});
  m.place(swfwriter::defineShape(m, s), 1);
  m.showFrame();
  Drawn d(m);
  for (int x : {4, 14, 24}) EXPECT_EQ(d.at(x, 4), argb(255, 255, 255)) << x;
  EXPECT_EQ(d.at(15, 9), argb(0, 0, 255));
}

// A transparent texel stays transparent under an added alpha (the
// reference corpus's color-transform-add80-alpha shows it).
TEST(Bitmaps, ColourTransformAppliesToTexels) {
  swfwriter::MovieWriter m(stage(4, 4));
  std::uint16_t bitmap = swfwriter::defineLossless(m, swfwriter::LosslessFormat::Rgb32, true, 2, 1,
                                                   {{200, 100, 40, 255}, {0, 0, 0, 0}});
  swfwriter::Placement p;
  p.character = bitmapRectangle(m, bitmap, FillStyle::BitmapClippedHard, 0, 0, 2, 4);
  swfwriter::ColorTransform cx;
  // The first texel becomes 200 * 0.5 = 100 in red, 100 in green and 40 + 100 = 140 in blue; its
  // alpha is full already and stays at 255.
  cx.rMul = 0.5;
  cx.bAdd = 100;
  cx.aAdd = 80;
  p.colorTransform = cx;
  m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(p));
  m.showFrame();
  Drawn s(m);
  EXPECT_LE(farthest(s.at(0, 2), argb(100, 100, 140)), 1) << hex(s.at(0, 2));
  // If the additions reached the empty texel, its alpha of 80 would tint the white stage here.
  EXPECT_EQ(s.at(1, 2), argb(255, 255, 255));
}

// Data that lies about its size or is damaged: nothing drawn, nothing
// allocated for pixels that are not there.
TEST(Bitmaps, DamagedBitmapsDrawNothing) {
  std::vector<std::uint8_t> jpeg = test_images::jpeg(fourBlocks());
  std::vector<std::uint8_t> vastJpeg = jpeg;
  for (std::size_t i = 0; i + 8 < vastJpeg.size(); ++i)
    if (vastJpeg[i] == 0xFF && vastJpeg[i + 1] == 0xC0) {  // SOF0: height and width
      // Only the high bytes of height and width change, which claims over 32000 pixels each way
      // while the scan still holds 16 x 16.
      vastJpeg[i + 5] = vastJpeg[i + 7] = 0x7F;
      break;
    }
  // Forty bytes keep the start of the header and lose all of the image data.
  std::vector<std::uint8_t> noScan(jpeg.begin(), jpeg.begin() + 40);
  auto lossless = [](std::uint16_t w, std::uint16_t h, std::uint8_t format, std::vector<std::uint8_t> zlib) {
    swfwriter::BitWriter b;
    // Each body defines character 1, the id that the rectangle and the cache ask for below.
    b.u16(1);
    b.u8(format);
    b.u16(w);
    b.u16(h);
    // Only the palette format has this extra byte, for the size of its colour table.
    if (format == 3) b.u8(1);
    b.bytes(zlib);
    return b.take();
  };
  // Sixteen bytes make four 32-bit pixels: enough for 2 x 2, half of what 2 x 4 needs.
  std::vector<std::uint8_t> fourPixels = swfwriter::zlibCompressed(std::vector<std::uint8_t>(16, 0xFF));
  std::vector<std::uint8_t> cut = fourPixels;
  // The stream ends with a 4-byte checksum, so removing 6 bytes also cuts into the compressed data
  // itself.
  cut.resize(cut.size() - 6);
  auto withId = [](std::vector<std::uint8_t> body) { return std::vector<std::uint8_t>{1, 0} + body; };
  // The first case would need about 17 GB if its size were allocated before the data was checked.
  // The last one declares a 65535-byte image and has two bytes left.
  struct Case {
    const char* what;
    std::uint16_t code;
    std::vector<std::uint8_t> body;
  } cases[] = {
      {"lossless claiming 65535 x 65535", swfwriter::tag::DefineBitsLossless2, lossless(65535, 65535, 5, fourPixels)},
      {"lossless with fewer pixels than its size", swfwriter::tag::DefineBitsLossless, lossless(2, 4, 5, fourPixels)},
      {"lossless cut short", swfwriter::tag::DefineBitsLossless, lossless(2, 2, 5, cut)},
      {"lossless of no known format", swfwriter::tag::DefineBitsLossless, lossless(2, 2, 7, fourPixels)},
      {"palette of garbage", swfwriter::tag::DefineBitsLossless, lossless(2, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9})},
      {"JPEG claiming 32639 x 32639", swfwriter::tag::DefineBitsJPEG2, withId(vastJpeg)},
      {"JPEG without a scan", swfwriter::tag::DefineBitsJPEG2, withId(noScan)},
      {"not an image", swfwriter::tag::DefineBitsJPEG2, withId(std::vector<std::uint8_t>(64, 0x55))},
      {"JPEG3 image longer than the tag", swfwriter::tag::DefineBitsJPEG3, {1, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xD8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    swfwriter::MovieWriter m(stage(8, 8));
    m.tag(c.code, c.body);
    m.place(bitmapRectangle(m, 1, FillStyle::BitmapRepeat, 0, 0, 8, 8), 1);
    m.showFrame();
    Drawn s(m);
    EXPECT_EQ(s.at(4, 4), argb(255, 255, 255));
    // The lossless samples are white, as is the stage, so the pixel check alone could miss one
    // that was drawn. A fresh cache shows that the lookup itself fails and that the failure takes
    // up no bytes.
    engine::BitmapCache cache;
    cache.setDecoder(&decoder);
    EXPECT_EQ(cache.get(*s.player.movie(), 1), nullptr);
    EXPECT_EQ(cache.bytes(), 0u);
  }
}

// Beyond its budget the cache lets the longest unused bitmap go, and
// decodes it again when it is drawn again.
TEST(Bitmaps, CacheKeepsToItsBudget) {
  swfwriter::MovieWriter m(stage(8, 8));
  std::uint16_t red = swfwriter::defineLossless(m, swfwriter::LosslessFormat::Rgb32, false, 16, 16,
                                                std::vector<Rgba>(256, {255, 0, 0, 255}));
  std::uint16_t blue = swfwriter::defineLossless(m, swfwriter::LosslessFormat::Rgb32, false, 16, 16,
                                                 std::vector<Rgba>(256, {0, 0, 255, 255}));
  m.showFrame();
  engine::swf::ParseResult parsed = engine::swf::parseMovie(m.bytes());
  ASSERT_TRUE(parsed.movie);
  engine::BitmapCache cache;
  // Room for exactly one 16 x 16 bitmap at 4 bytes a pixel, 1024 bytes. No decoder is set, as
  // lossless bitmaps do not need one.
  cache.setBudget(16 * 16 * 4);
  // Red and blue take turns, so each lookup after the first has to evict the other, and the second
  // round must decode both again.
  for (int round = 0; round < 2; ++round) {
    for (std::uint16_t id : {red, blue}) {
      // The surface is read before the next get(), which may evict it and leave the pointer
      // dangling.
      const engine::render::Surface* s = cache.get(*parsed.movie, id);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->pixels[0], id == red ? 0xFFFF0000u : 0xFF0000FFu);
      // Checked right after each lookup, so the older bitmap must already be gone by the time the
      // new one is returned.
      EXPECT_LE(cache.bytes(), 16u * 16 * 4);
    }
  }
}
