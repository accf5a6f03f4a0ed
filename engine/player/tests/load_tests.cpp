#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/player/tests/action_fixture.h"
#include "engine/player/tests/player_fixture.h"
#include "engine/script/tests/assembler.h"

using engine::script::test::Asm;
using engine::script::test::Item;
namespace op = engine::script;

namespace {

// Serves files by name and notes each trace with the frame ticks run so far.
struct FilesHost : engine::Host {
  std::map<std::string, std::string> files;
  std::vector<std::string> lines;
  int ticks = 0;
  double nowMs() override { return 0; }
  void fsCommand(std::string_view, std::string_view) override {}
  void getUrl(std::string_view, std::string_view) override {}
  void trace(std::string_view line) override { lines.push_back(std::to_string(ticks) + ": " + std::string(line)); }
  bool readUrl(std::string_view url, std::vector<std::uint8_t>& out) override {
    auto it = files.find(std::string(url));
    if (it == files.end()) return false;
    out.assign(it->second.begin(), it->second.end());
    return true;
  }
};

// object.member = function (params) { body }
Asm& method(Asm& a, const std::string& object, const std::string& member, std::initializer_list<std::string> params,
            const Asm& body) {
  return a.getVar(object).push({Item(member)}).defineFunction("", params, body).op(op::kSetMember);
}

// trace(prefix + this.name)
Asm& traceThis(Asm& a, const std::string& prefix, const std::string& name) {
  return a.push({Item(prefix)}).getVar("this").push({Item(name)}).op(op::kGetMember).op(op::kAdd2).op(op::kTrace);
}

}  // namespace

// A file arrives as the next frame begins, never inside the call: LoadVars
// hears onLoad(true) with its pairs and byte counts, a missing file
// onData(undefined), and loadVariables fills a clip and sends its data event.
TEST(Loads, TextArrivesOnTheNextFrameAndMissingFilesSayUndefined) {
  FilesHost host;
  host.files["data.txt"] = "a=1&b=two%20words";
  Asm a;
  a.push({Item("lv"), Item(0), Item("LoadVars")}).op(op::kNewObject).op(op::kSetVariable);
  Asm onLoad;
  onLoad.push({Item("lv "), Item("ok")}).op(op::kGetVariable).op(op::kAdd2).op(op::kTrace);
  traceThis(onLoad, "b ", "b");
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
  a.trace("asked");

  swfwriter::MovieWriter m(stage(20, 20));
  m.tag(kDoAction, code(a));
  m.showFrame();
  engine::Player player(&host);
  ASSERT_TRUE(player.load(m.bytes()).ok());
  for (host.ticks = 1; host.ticks <= 3; ++host.ticks) player.advance();
  const std::vector<std::string> expected = {
      "0: true",          "0: lv.loaded false", "0: asked", "1: lv true", "1: b two words",
      "1: bytes 17",      "1: miss undefined",  "1: c two words",
  };
  EXPECT_EQ(host.lines, expected);
}
