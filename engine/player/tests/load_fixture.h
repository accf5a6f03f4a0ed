/*
 * Lets a test feed a player's loads from memory and read back what its scripts traced, and adds
 * two helpers that append common script to an assembler. The test fills `files` before the player
 * runs, readUrl answers from that map, and trace stamps each line with `ticks`. Nothing here moves
 * `ticks`, so the test must set it before each advance or the stamps stay the same.
 */
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/player/host.h"
#include "engine/script/action_codes.h"
#include "engine/script/tests/assembler.h"

// Serves a movie's loads from files kept by name, and notes each trace with
// the frame ticks the test has run so far.
struct FilesHost : engine::Host {
  std::map<std::string, std::vector<std::uint8_t>> files;
  std::vector<std::string> lines;
  int ticks = 0;
  void put(const std::string& name, std::string_view text) { files[name].assign(text.begin(), text.end()); }
  double nowMs() override { return 0; }
  void fsCommand(std::string_view, std::string_view) override {}
  void getUrl(std::string_view, std::string_view) override {}
  void trace(std::string_view line) override { lines.push_back(std::to_string(ticks) + ": " + std::string(line)); }
  bool readUrl(std::string_view url, std::vector<std::uint8_t>& out) override {
    // Names match exactly, case included. A miss leaves `out` untouched and is told only by the
    // false returned.
    auto it = files.find(std::string(url));
    if (it == files.end()) return false;
    out = it->second;
    return true;
  }
};

// object.member = function (params) { body }
inline engine::script::test::Asm& method(engine::script::test::Asm& a, const std::string& object,
                                         const std::string& member, std::initializer_list<std::string> params,
                                         const engine::script::test::Asm& body) {
  using engine::script::test::Item;
  // SetMember takes the value, the name and the object from the top down, so the function must be
  // pushed last.
  return a.getVar(object).push({Item(member)}).defineFunction("", params, body).op(engine::script::kSetMember);
}

// trace(prefix + this.name)
inline engine::script::test::Asm& traceThis(engine::script::test::Asm& a, const std::string& prefix,
                                            const std::string& name) {
  using engine::script::test::Item;
  namespace op = engine::script;
  return a.push({Item(prefix)}).getVar("this").push({Item(name)}).op(op::kGetMember).op(op::kAdd2).op(op::kTrace);
}
