/*
 * Runs one script whose first frame starts four loads, then advances the player three times and
 * compares the complete trace. Handlers are attached before the load they wait for, and every
 * trace carries the tick it ran in. The order of the lines therefore shows both when a file
 * arrived and which object heard of it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/player/tests/action_fixture.h"
#include "engine/player/tests/load_fixture.h"
#include "engine/player/tests/player_fixture.h"
#include "engine/script/tests/assembler.h"

using engine::script::test::Asm;
using engine::script::test::Item;
namespace op = engine::script;

// A file arrives as the next frame begins, never inside the call: LoadVars
// hears onLoad(true) with its pairs and byte counts, a missing file
// onData(undefined), loadVariables fills a clip and sends its data event, and
// XML parses what it gets.
TEST(Loads, TextArrivesOnTheNextFrameAndMissingFilesSayUndefined) {
  FilesHost host;
  host.put("data.txt", "a=1&b=two%20words");
  host.put("doc.xml", "<quiz><q>1</q></quiz>");
  Asm a;
  // NewObject takes the class name and the count of arguments, 0, and leaves the object above
  // "lv", just as SetVariable wants them.
  a.push({Item("lv"), Item(0), Item("LoadVars")}).op(op::kNewObject).op(op::kSetVariable);
  Asm onLoad;
  onLoad.push({Item("lv "), Item("ok")}).op(op::kGetVariable).op(op::kAdd2).op(op::kTrace);
  traceThis(onLoad, "b ", "b");
  // The text waits at the bottom of the stack while the call uses up the method's name, the object
  // and the count 0. The total is that of the raw file: 17 bytes, with %20 counted as three.
  onLoad.push({Item("bytes ")}).push({Item(0)}).getVar("this").push({Item("getBytesTotal")}).op(op::kCallMethod)
      .op(op::kAdd2).op(op::kTrace);
  method(a, "lv", "onLoad", {"ok"}, onLoad);
  a.callMethod("lv", "load", {Item("data.txt")}).op(op::kTrace);
  a.push({Item("lv.loaded ")}).getVar("lv").push({Item("loaded")}).op(op::kGetMember).op(op::kAdd2).op(op::kTrace);
  a.push({Item("miss"), Item(0), Item("LoadVars")}).op(op::kNewObject).op(op::kSetVariable);
  method(a, "miss", "onData", {"src"},
         Asm().push({Item("miss ")}).getVar("src").op(op::kTypeOf).op(op::kAdd2).op(op::kTrace));
  a.callMethod("miss", "load", {Item("missing.txt")}).op(op::kPop);
  a.push({Item("c"), Item(1), Item("c"), Item(2), Item("_root")}).op(op::kGetVariable)
      .push({Item("createEmptyMovieClip")}).op(op::kCallMethod).op(op::kSetVariable);
  Asm onClipData;
  method(a, "c", "onData", {}, traceThis(onClipData, "c ", "b"));
  a.callMethod("c", "loadVariables", {Item("data.txt")}).op(op::kPop);
  a.push({Item("x"), Item(0), Item("XML")}).op(op::kNewObject).op(op::kSetVariable);
  Asm onXml;
  onXml.push({Item("xml ")}).getVar("ok").op(op::kAdd2);
  for (const char* part : {"firstChild.nodeName", "loaded", "status"}) {
    onXml.push({Item(" ")}).op(op::kAdd2).getVar("this");
    std::string path = part;
    // Makes one GetMember for each part between dots: "firstChild.nodeName" gives two, "loaded"
    // one. With no dot left, find's npos is cut to the path's size, so `from` becomes size + 1 and
    // the loop ends.
    for (std::size_t from = 0; from <= path.size();) {
      std::size_t dot = std::min(path.find('.', from), path.size());
      onXml.push({Item(path.substr(from, dot - from))}).op(op::kGetMember);
      from = dot + 1;
    }
    onXml.op(op::kAdd2);
  }
  onXml.op(op::kTrace);
  method(a, "x", "onLoad", {"ok"}, onXml);
  a.callMethod("x", "load", {Item("doc.xml")}).op(op::kPop);
  a.trace("asked");

  swfwriter::MovieWriter m(stage(20, 20));
  m.tag(kDoAction, code(a));
  m.showFrame();
  engine::Player player(&host);
  ASSERT_TRUE(player.load(m.bytes()).ok());
  // The first frame ran inside load with ticks still 0, hence the "0:" lines. The second and third
  // advance would show a handler that fired twice.
  for (host.ticks = 1; host.ticks <= 3; ++host.ticks) player.advance();
  const std::vector<std::string> expected = {
      "0: true",          "0: lv.loaded false", "0: asked", "1: lv true", "1: b two words",
      "1: bytes 17",      "1: miss undefined",  "1: xml true quiz true 0",
      "1: c two words",  // clip events run once the frame's loads are in
  };
  EXPECT_EQ(host.lines, expected);
}
