#include <gtest/gtest.h>

#include <vector>

#include "engine/player/player.h"
#include "tools/freetype_host/freetype_host.h"
#include "tools/swfwriter/text_writer.h"

// Device text natively: real glyphs, drawn inside the field and nowhere else.
TEST(FreeTypeHost, DeviceTextDrawsInsideItsField) {
  freetype_host::FreeTypeHost host;
  if (!host.hasFonts()) GTEST_SKIP() << "no DejaVu fonts";
  swfwriter::MovieWriter::Header h;
  h.stage = {0, 4000, 0, 2000};
  swfwriter::MovieWriter m(h);
  m.backgroundColor({255, 255, 255});
  swfwriter::EditTextFields e;
  e.bounds = {400, 3600, 400, 1600};  // pixels 20..180 x 20..80
  e.hasColor = true;
  e.color = {0, 0, 0};
  e.multiline = e.wordWrap = true;
  e.text = "Hamburgefonstiv Hamburgefonstiv Hamburgefonstiv";  // wraps: more than one line
  swfwriter::FontDesc sans;
  sans.name = "_sans";
  sans.glyphs.clear();
  e.font = swfwriter::defineFont(m, sans, 2);
  e.height = 400;
  m.place(swfwriter::defineEditText(m, e), 1);
  m.showFrame();
  engine::Player player(&host);
  ASSERT_TRUE(player.load(m.bytes()).ok());
  const int w = 200, hgt = 100;
  std::vector<std::uint32_t> pixels(w * hgt);
  engine::render::Surface surface{pixels.data(), w, hgt, w};
  player.render(surface);
  int inside = 0, outside = 0, lowest = 0;
  for (int y = 0; y < hgt; ++y)
    for (int x = 0; x < w; ++x) {
      bool dark = (pixels[y * w + x] & 0xFF) < 128;
      bool in = x >= 20 && x <= 180 && y >= 20 && y <= 80;  // both edges are the field's
      (in ? inside : outside) += dark;
      if (dark) lowest = y;
    }
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(lowest, 20 + 2 + 30);  // a second line below the first one's 20 pixels
}
