/*
 * Lets a test write a program as one chain of calls in the order of the stack machine, each call
 * appending to the same buffer and returning the builder. Item holds a Push operand together with
 * its kind, which picks the encoding. A branch may name a label that is defined later, because
 * offsets stay open until bytes() is called. Nested bodies are builders of their own, handed over
 * complete.
 */
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/script/action_codes.h"

namespace engine::script::test {

// One value of a Push action.
struct Item {
  enum class Kind { String, Double, Int, Bool, Null, Undefined, Register, Constant } kind;
  std::string s;
  double d = 0;
  // Shared by several kinds: the integer itself, a boolean as 0 or 1, a register number or a
  // constant pool index.
  int i = 0;
  // Needed beside the std::string constructor: without it a string literal would convert to bool
  // and be pushed as true.
  Item(const char* v) : kind(Kind::String), s(v) {}
  Item(std::string v) : kind(Kind::String), s(std::move(v)) {}
  Item(double v) : kind(Kind::Double), d(v) {}
  Item(int v) : kind(Kind::Int), i(v) {}
  Item(bool v) : kind(Kind::Bool), i(v) {}
  static Item null() { return Item(Kind::Null); }
  static Item undefined() { return Item(Kind::Undefined); }
  static Item reg(int r) { Item it(Kind::Register); it.i = r; return it; }
  static Item constant(int c) { Item it(Kind::Constant); it.i = c; return it; }

 private:
  // Private, so that a kind without its value cannot be made by accident; the static functions
  // above fill in what the kind needs.
  explicit Item(Kind k) : kind(k) {}
};

// Builds action bytes by name, so a test's program reads like code.
class Asm {
 public:
  using Bytes = std::vector<std::uint8_t>;

  Asm& op(std::uint8_t code);
  Asm& action(std::uint8_t code, const Bytes& payload);
  Asm& push(std::initializer_list<Item> items);
  Asm& label(const std::string& name);
  Asm& jump(const std::string& label);
  Asm& branchIf(const std::string& label);
  Asm& constantPool(std::initializer_list<std::string> strings);
  Asm& storeRegister(int r);
  Asm& defineFunction(const std::string& name, std::initializer_list<std::string> params, const Asm& body);
  Asm& defineFunction2(const std::string& name, int registers, std::uint16_t flags,
                       std::initializer_list<std::pair<int, std::string>> params, const Asm& body);
  // flags: 1 catch, 2 finally, 4 catch into register `catchTarget` (else the variable named so)
  Asm& tryBlock(int flags, const std::string& catchTarget, const Asm& body, const Asm& onCatch, const Asm& onFinally);
  Asm& with(const Asm& body);
  Asm& gotoFrame(int frame);
  Asm& gotoLabel(const std::string& label);
  Asm& setTarget(const std::string& target);
  Asm& getUrl(const std::string& url, const std::string& target);
  Asm& getUrl2(std::uint8_t flags);
  Asm& gotoFrame2(bool play);

  // Sugar for the common shapes.
  Asm& getVar(const std::string& name) { return push({Item(name)}).op(kGetVariable); }
  // The name lies under the value, the order SetVariable expects.
  Asm& setVar(const std::string& name, Item value) { return push({Item(name), std::move(value)}).op(kSetVariable); }
  Asm& trace(Item value) { return push({std::move(value)}).op(kTrace); }
  Asm& traceVar(const std::string& name) { return getVar(name).op(kTrace); }
  // object.method(args) with object a variable name; the result stays on the stack.
  Asm& callMethod(const std::string& object, const std::string& method, std::initializer_list<Item> args);
  Asm& callFunction(const std::string& name, std::initializer_list<Item> args);

  // Patches a copy and leaves the builder as it was, so it may be called again after more code is
  // appended. Throws std::logic_error if a branch names an unknown label.
  Bytes bytes() const;

 private:
  Bytes code_;
  // Positions in this builder's own code_, counted from its start.
  std::vector<std::pair<std::string, std::size_t>> labels_;
  std::vector<std::pair<std::string, std::size_t>> fixups_;  // where a 16-bit offset goes
};

}  // namespace engine::script::test
