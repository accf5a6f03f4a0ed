/*
 * Checks the decoder against images made on the spot, so no sample files are needed. fourBlocks
 * makes the pixels, encode turns them into a JPEG or PNG in memory, and farthest measures how far
 * a result lies from the source. The first test calls the decoder directly, and the second draws
 * the same kind of images through a movie and the player.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <wincodec.h>

#include <cstdlib>
#include <vector>

#include "engine/player/player.h"
#include "platform/imaging/wic_decoder.h"
#include "tools/swfwriter/bitmap_writer.h"
#include "tools/swfwriter/shape_writer.h"

namespace {

// 32 x 32 in four flat 16x16 blocks (whole units even under chroma
// subsampling), straight BGRA; the right half at `rightAlpha`.
std::vector<std::uint32_t> fourBlocks(std::uint8_t rightAlpha) {
  const std::uint32_t colors[4] = {0xDC141E, 0x14C828, 0x1E28D2, 0x808080};  // 0xRRGGBB
  std::vector<std::uint32_t> p;
  // The pixel at x 20, y 5 takes colour 0 * 2 + 1 = 1, which is 0x14C828, with rightAlpha in the
  // top byte.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      p.push_back(colors[(y / 16) * 2 + x / 16] | static_cast<std::uint32_t>(x < 16 ? 255 : rightAlpha) << 24);
  return p;
}

// The pixels as a file the Imaging Component writes itself.
std::vector<std::uint8_t> encode(const GUID& container, std::vector<std::uint32_t> pixels) {
  // Filled only at the very end, so a failed step gives back an empty file.
  std::vector<std::uint8_t> out;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  IStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  IPropertyBag2* options = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))))
    return out;
  // A request, not a fixed choice: SetPixelFormat overwrites it with the format the encoder will
  // really take, which decides how the pixels are written below.
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  // TRUE makes the stream free its memory with its last release, so the bytes are copied out
  // before that.
  bool ok = SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) &&
            SUCCEEDED(factory->CreateEncoder(container, nullptr, &encoder)) &&
            SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
            SUCCEEDED(encoder->CreateNewFrame(&frame, &options));
  // The options have to be written before Initialize receives them. Quality runs from 0 to 1, and
  // the highest value keeps the JPEG's loss small.
  if (ok && container == GUID_ContainerFormatJpeg) {
    PROPBAG2 name{};
    name.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R4;
    v.fltVal = 1.0f;
    options->Write(1, &name, &v);
  }
  ok = ok && SUCCEEDED(frame->Initialize(options)) && SUCCEEDED(frame->SetSize(32, 32)) &&
       SUCCEEDED(frame->SetPixelFormat(&format));
  if (ok && format != GUID_WICPixelFormat32bppBGRA) {
    // JPEG takes no alpha: hand it 24-bit pixels.
    std::vector<std::uint8_t> bgr;
    // The shifts by 0, 8 and 16 pick blue, green and red, so 0xDC141E becomes the bytes 1E, 14,
    // DC.
    for (std::uint32_t p : pixels) bgr.insert(bgr.end(), {std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16)});
    ok = SUCCEEDED(frame->WritePixels(32, 32 * 3, static_cast<UINT>(bgr.size()), bgr.data()));
  } else if (ok) {
    // A little-endian 0xAARRGGBB word already lies in memory as blue, green, red, alpha, so the
    // pixels go over unchanged at 128 bytes a row.
    ok = SUCCEEDED(frame->WritePixels(32, 32 * 4, 32 * 32 * 4, reinterpret_cast<BYTE*>(pixels.data())));
  }
  // The frame must be committed before its encoder; the stream holds a complete file only after
  // both.
  ok = ok && SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  HGLOBAL memory = nullptr;
  if (ok && SUCCEEDED(GetHGlobalFromStream(stream, &memory))) {
    STATSTG stat{};
    // The memory block can be larger than what was written to it, so the file's length is taken
    // from the stream.
    stream->Stat(&stat, STATFLAG_NONAME);
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(GlobalLock(memory));
    out.assign(bytes, bytes + stat.cbSize.QuadPart);
    GlobalUnlock(memory);
  }
  if (options) options->Release();
  if (frame) frame->Release();
  if (encoder) encoder->Release();
  if (stream) stream->Release();
  factory->Release();
  return out;
}

// Gives the largest difference in a single byte, alpha included: 0xFF102030 against 0xFF142030
// gives 4.
int farthest(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 32; shift += 8)
    d = std::max(d, std::abs(static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255)));
  return d;
}

}  // namespace

TEST(WicDecoder, DecodesJpegAndPngAndRefusesTheRest) {
  platform::WicDecoder decoder;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    std::uint8_t alpha;
    // The farthest distance allowed: JPEG loses a little, while PNG must come back exactly, alpha
    // too.
    int tolerance;
  } cases[] = {
      {"JPEG", encode(GUID_ContainerFormatJpeg, fourBlocks(255)), 255, 4},
      {"PNG", encode(GUID_ContainerFormatPng, fourBlocks(100)), 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.file.empty());
    engine::DecodedImage image;
    ASSERT_TRUE(decoder.decode(c.file, 32 * 32, image));
    ASSERT_EQ(image.width, 32);
    ASSERT_EQ(image.height, 32);
    std::vector<std::uint32_t> expected = fourBlocks(c.alpha);
    // Samples at 4, 12, 20 and 28 each way put four points in each block, away from the seams
    // where JPEG may mix colours.
    for (int y = 4; y < 32; y += 8)
      for (int x = 4; x < 32; x += 8) {
        std::size_t i = static_cast<std::size_t>(y * 32 + x);
        EXPECT_LE(farthest(image.pixels[i], expected[i]), c.tolerance) << x << "," << y;
      }
    // The image has 1024 pixels: the limit of 1024 let it pass above, so 1023 must refuse it.
    EXPECT_FALSE(decoder.decode(c.file, 32 * 32 - 1, image)) << "more pixels than allowed";
  }
  engine::DecodedImage image;
  std::vector<std::uint8_t> garbage(100, 0x5A);
  // The limit is roomy, so it is the bytes themselves that must cause the refusal.
  EXPECT_FALSE(decoder.decode(garbage, 1 << 20, image));
}

// The whole way: a movie's JPEG2 and PNG payloads drawn by the engine with
// the Imaging Component decoding them.
TEST(WicDecoder, PlayerDrawsBitmapsThroughIt) {
  std::vector<std::uint8_t> jpeg = encode(GUID_ContainerFormatJpeg, fourBlocks(255));
  std::vector<std::uint8_t> png = encode(GUID_ContainerFormatPng, fourBlocks(0));
  swfwriter::MovieWriter::Header h;
  // In twentieths of a pixel: a stage of 64 by 32 pixels holds the two images side by side.
  h.stage = {0, 64 * 20, 0, 32 * 20};
  swfwriter::MovieWriter m(h);
  std::uint16_t ids[2] = {swfwriter::defineImage(m, jpeg), swfwriter::defineImage(m, png)};
  for (int i = 0; i < 2; ++i) {
    swfwriter::ShapeWriter s;
    // 640 twips are 32 pixels. The second fill is shifted by as much as its rectangle, so the PNG
    // starts at its own left edge.
    s.fill1(s.addFill(swfwriter::FillStyle::bitmapFill(swfwriter::FillStyle::BitmapClippedHard, ids[i], 1, i * 640)));
    s.rectangle({i * 640, i * 640 + 640, 0, 640});
    m.place(swfwriter::defineShape(m, s), static_cast<std::uint16_t>(i + 1));
  }
  m.showFrame();
  // The player is given this object's address, so it is declared first and destroyed last.
  platform::WicDecoder decoder;
  engine::Player player;
  player.setImageDecoder(&decoder);
  ASSERT_TRUE(player.load(m.bytes()).ok());
  std::vector<std::uint32_t> pixels(64 * 32);
  engine::render::Surface surface{pixels.data(), 64, 32, 64};
  player.render(surface);
  std::vector<std::uint32_t> expected = fourBlocks(255);
  // Rows 8 and 24 cross the upper and lower blocks. Columns 8 and 24 lie in the JPEG; 40 and 56
  // are columns 8 and 24 of the PNG.
  for (int y : {8, 24}) {
    EXPECT_LE(farthest(pixels[static_cast<std::size_t>(y * 64 + 8)], expected[static_cast<std::size_t>(y * 32 + 8)]), 4);
    EXPECT_LE(farthest(pixels[static_cast<std::size_t>(y * 64 + 24)], expected[static_cast<std::size_t>(y * 32 + 24)]), 4);
    // The PNG: opaque left half, transparent right half over the white stage.
    EXPECT_LE(farthest(pixels[static_cast<std::size_t>(y * 64 + 40)], expected[static_cast<std::size_t>(y * 32 + 8)]), 0);
    EXPECT_EQ(pixels[static_cast<std::size_t>(y * 64 + 56)], 0xFFFFFFFFu);
  }
}
