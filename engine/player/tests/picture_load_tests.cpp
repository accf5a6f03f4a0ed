/*
 * Loads encoded pictures into empty clips by script and checks what shows, how large the clip
 * becomes and what the loader's listeners hear. Pictures are encoded in memory and kept in a
 * FilesHost, and the player turns them back into pixels through the decoder it is given before
 * load. A picture shows only at the second advance after the call, so both tests step that far
 * before they look for it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/player/tests/action_fixture.h"
#include "engine/player/tests/load_fixture.h"
#include "engine/player/tests/player_fixture.h"
#include "tools/image_decoder/library_decoder.h"
#include "tools/image_decoder/test_images.h"

using engine::script::test::Asm;
using engine::script::test::Item;
namespace op = engine::script;

namespace {

// Players are handed its address, so it must outlive them; at namespace scope it does.
image_decoder::LibraryDecoder decoder;

// _root.createEmptyMovieClip(name, depth) at (x, y) stage pixels.
void emptyClipAt(Asm& a, const std::string& name, int depth, int x, int y) {
  // The name is pushed twice: the upper one is the call's first argument, the lower one waits for
  // SetVariable to store the clip returned.
  a.push({Item(name), Item(depth), Item(name), Item(2), Item("_root")}).op(op::kGetVariable)
      .push({Item("createEmptyMovieClip")}).op(op::kCallMethod).op(op::kSetVariable);
  a.getVar(name).push({Item("_x"), Item(x)}).op(op::kSetMember);
  a.getVar(name).push({Item("_y"), Item(y)}).op(op::kSetMember);
}

// A listener method tracing its event, the target's name and its second argument.
Asm eventTrace(const std::string& event) {
  // Reads `target` and `second` by name, so the function it becomes the body of must declare
  // parameters called just that.
  Asm body;
  body.push({Item(event + " ")}).getVar("target").push({Item("_name")}).op(op::kGetMember).op(op::kAdd2)
      .push({Item(" ")}).op(op::kAdd2).getVar("second").op(op::kAdd2).op(op::kTrace);
  return body;
}

}  // namespace

// A picture loaded into a clip replaces its content and keeps its name and
// place; MovieClipLoader tells its listeners, the loader first, as the
// second frame after the call begins, and a missing file is URLNotFound.
TEST(PictureLoads, PicturesReplaceAClipsContentAndTheLoaderTellsEachStep) {
  // Eight pixels square: at (10, 10) the picture covers 10 to 17, which is why the corners are
  // sampled there and 19 must be white.
  test_images::Pixels red{8, 8, {}};
  for (int i = 0; i < 64; ++i) red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
  FilesHost host;
  host.files["red.png"] = test_images::png(red);
  host.files["red.jpg"] = test_images::jpeg(red);
  const std::string pngSize = std::to_string(host.files["red.png"].size());

  Asm a;
  emptyClipAt(a, "holder", 1, 10, 10);
  emptyClipAt(a, "g", 2, 30, 10);
  emptyClipAt(a, "lost", 3, 0, 30);
  // This load has no listener and adds no line to the trace; only its pixels show that it worked.
  a.callMethod("holder", "loadMovie", {Item("red.jpg")}).op(op::kPop);
  a.push({Item("l"), Item(0), Item("MovieClipLoader")}).op(op::kNewObject).op(op::kSetVariable);
  for (const char* event : {"onLoadStart", "onLoadProgress", "onLoadComplete", "onLoadInit", "onLoadError"})
    method(a, "l", event, {"target", "second"}, eventTrace(event));
  a.callMethod("l", "loadClip", {Item("red.png"), Item("g")}).op(op::kTrace);
  // The call returns true even for a file that is missing. The failure comes later, as
  // onLoadError.
  a.callMethod("l", "loadClip", {Item("missing.png"), Item("lost")}).op(op::kTrace);

  swfwriter::MovieWriter::Header h = stage(50, 50);
  // From version 7 on, undefined joined to text reads "undefined", where older movies give an
  // empty string. The expected lines for onLoadStart and onLoadInit depend on it.
  h.version = 7;
  swfwriter::MovieWriter m(h);
  m.tag(kDoAction, code(a));
  m.showFrame();
  engine::Player withFiles(&host);
  withFiles.setImageDecoder(&decoder);
  ASSERT_TRUE(withFiles.load(m.bytes()).ok());
  std::vector<std::uint32_t> pixels(50 * 50);
  engine::render::Surface surface{pixels.data(), 50, 50, 50};
  withFiles.setViewSize(50, 50);
  auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * 50 + x]; };

  host.ticks = 1;
  withFiles.advance();
  withFiles.render(surface);
  EXPECT_EQ(at(12, 12), argb(255, 255, 255)) << "not yet on the first frame";
  host.ticks = 2;
  withFiles.advance();
  withFiles.render(surface);
  for (auto [x, y] : {std::pair{10, 10}, {17, 17}, {30, 10}, {37, 17}}) {
    std::uint32_t p = at(x, y);
    // The shift binds tighter than the mask. The limits are loose because the holder's picture is
    // a JPEG, which need not give back exactly 255 and 0.
    EXPECT_GE(p >> 16 & 0xFF, 250u) << x << "," << y;
    EXPECT_LE(p >> 8 & 0xFF, 5u) << x << "," << y;
  }
  EXPECT_EQ(at(19, 12), argb(255, 255, 255));
  const std::vector<std::string> expected = {
      "0: true",
      "0: true",
      "2: onLoadStart g undefined",
      "2: onLoadProgress g " + pngSize,
      "2: onLoadComplete g 0",
      "2: onLoadInit g undefined",
      "2: onLoadError lost URLNotFound",
  };
  EXPECT_EQ(host.lines, expected);
}

// A photo may be larger than a script's bitmaps can be: it still shows,
// at its own size; one past the picture limit loads nothing.
TEST(PictureLoads, PhotosLargerThanBitmapsStillShow) {
  struct Case {
    int width;
    const char* shown;
  };
  // The first width must load and the second must not, so the picture limit may lie anywhere from
  // 3000 to 8192. A refused picture leaves the clip empty, with width 0.
  const Case cases[] = {{3000, "3000"}, {8193, "0"}};
  for (const Case& c : cases) {
    test_images::Pixels wide{c.width, 2, {}};
    for (int i = 0; i < c.width * 2; ++i) wide.rgba.insert(wide.rgba.end(), {0, 0, 255, 255});
    FilesHost host;
    host.files["wide.png"] = test_images::png(wide);
    Asm a;
    emptyClipAt(a, "holder", 1, 0, 0);
    a.callMethod("holder", "loadMovie", {Item("wide.png")}).op(op::kPop);
    swfwriter::MovieWriter::Header h = stage(50, 50);
    h.version = 7;
    swfwriter::MovieWriter m(h);
    m.tag(kDoAction, code(a));
    m.showFrame();
    // An empty second frame gives the picture time to arrive: the call is made in frame 1, and the
    // width is read in frame 3, which the two advances reach.
    m.showFrame();
    m.tag(kDoAction, code(Asm().getVar("holder").push({Item("_width")}).op(op::kGetMember).op(op::kTrace).op(op::kStop)));
    m.showFrame();
    engine::Player player(&host);
    player.setImageDecoder(&decoder);
    ASSERT_TRUE(player.load(m.bytes()).ok());
    player.advance();
    player.advance();
    // `ticks` is never moved in this test, so the "0: " says nothing about the frame.
    EXPECT_EQ(host.lines, std::vector<std::string>{std::string("0: ") + c.shown}) << c.width;
  }
}
