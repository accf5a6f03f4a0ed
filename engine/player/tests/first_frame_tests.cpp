#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/player/tests/action_fixture.h"
#include "engine/player/tests/player_fixture.h"
#include "engine/script/tests/assembler.h"

using engine::script::test::Asm;
using engine::script::test::Item;
namespace op = engine::script;

// A large uncompressed file starts playing with its first 64 KiB read: its
// first frame's scripts find only the frames whole within them loaded, and
// WaitForFrame skips for the others; from the next frame all are there.
TEST(FirstFrame, LargeFileHasOnlyItsFirst64KiBLoaded) {
  swfwriter::MovieWriter m(stage(20, 20));
  Asm first;
  first.push({Item(""), Item(12)}).op(op::kGetProperty).op(op::kTrace);  // _framesloaded
  // WaitForFrame(frame 9, skip 1): the jump over the trace is skipped while it is not loaded.
  first.action(op::kWaitForFrame, {8, 0, 1}).jump("over").trace("frame 9 not loaded").label("over");
  m.tag(kDoAction, code(first));
  const std::vector<std::uint8_t> padding(10000, 0);
  for (int frame = 0; frame < 10; ++frame) {
    m.tag(777, padding);  // a tag the player does not know, only bytes to read
    if (frame == 1) m.tag(kDoAction, code(Asm().push({Item(""), Item(12)}).op(op::kGetProperty).op(op::kTrace)));
    m.showFrame();
  }
  TraceHost host;
  engine::Player p(&host);
  ASSERT_TRUE(p.load(m.bytes()).ok());
  p.advance();
  // Six frames of about 10 KB end within the first 65536 bytes.
  EXPECT_EQ(host.lines, (std::vector<std::string>{"6", "frame 9 not loaded", "10"}));
}
