/*
 * Encodes SWF actions as bytes, low byte first. A bare action is a single code, while one with a
 * payload goes through action(), which puts a 16-bit length between code and payload. Bodies of
 * functions, with and try follow their action and are not part of that length; the payload holds
 * just their size. Branches are written with a zero offset and noted in fixups_, and bytes() fills
 * the offsets in once the labels are known.
 */
#include "engine/script/tests/assembler.h"

#include <cstring>
#include <stdexcept>

namespace engine::script::test {
namespace {

// Keeps the low 16 bits, so a negative offset comes out in two's complement: -5 becomes FB FF.
// Sizes above 65535 would wrap.
void put16(Asm::Bytes& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(Asm::Bytes& b, std::uint32_t v) {
  put16(b, static_cast<int>(v & 0xFFFF));
  put16(b, static_cast<int>(v >> 16));
}

// The zero byte ends the string for the reader, so s must not contain one itself.
void putString(Asm::Bytes& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}

}  // namespace

Asm& Asm::op(std::uint8_t code) {
  code_.push_back(code);
  return *this;
}

Asm& Asm::action(std::uint8_t code, const Bytes& payload) {
  code_.push_back(code);
  put16(code_, static_cast<int>(payload.size()));
  code_.insert(code_.end(), payload.begin(), payload.end());
  return *this;
}

Asm& Asm::push(std::initializer_list<Item> items) {
  Bytes p;
  for (const Item& it : items) {
    switch (it.kind) {
      case Item::Kind::String: p.push_back(0); putString(p, it.s); break;
      case Item::Kind::Double: {
        std::uint64_t bits;
        std::memcpy(&bits, &it.d, 8);
        p.push_back(6);
        // The high half of a double goes first although each half is written low byte first: 1.0,
        // or 3FF00000 00000000, becomes 00 00 F0 3F 00 00 00 00.
        put32(p, static_cast<std::uint32_t>(bits >> 32));
        put32(p, static_cast<std::uint32_t>(bits));
        break;
      }
      case Item::Kind::Int: p.push_back(7); put32(p, static_cast<std::uint32_t>(it.i)); break;
      case Item::Kind::Bool: p.push_back(5); p.push_back(static_cast<std::uint8_t>(it.i)); break;
      case Item::Kind::Null: p.push_back(2); break;
      case Item::Kind::Undefined: p.push_back(3); break;
      case Item::Kind::Register: p.push_back(4); p.push_back(static_cast<std::uint8_t>(it.i)); break;
      case Item::Kind::Constant:
        // An index up to 255 fits the one-byte form; from 256 on the two-byte form with its own
        // type code is needed.
        if (it.i < 256) {
          p.push_back(8);
          p.push_back(static_cast<std::uint8_t>(it.i));
        } else {
          p.push_back(9);
          put16(p, it.i);
        }
        break;
    }
  }
  return action(kPush, p);
}

Asm& Asm::label(const std::string& name) {
  labels_.emplace_back(name, code_.size());
  return *this;
}

Asm& Asm::jump(const std::string& label) {
  action(kJump, {0, 0});
  // The offset is the last two bytes just written, so its place is the current size less 2.
  fixups_.emplace_back(label, code_.size() - 2);
  return *this;
}

Asm& Asm::branchIf(const std::string& label) {
  action(kIf, {0, 0});
  fixups_.emplace_back(label, code_.size() - 2);
  return *this;
}

Asm& Asm::constantPool(std::initializer_list<std::string> strings) {
  Bytes p;
  put16(p, static_cast<int>(strings.size()));
  for (const std::string& s : strings) putString(p, s);
  return action(kConstantPool, p);
}

Asm& Asm::storeRegister(int r) { return action(kStoreRegister, {static_cast<std::uint8_t>(r)}); }

Asm& Asm::defineFunction(const std::string& name, std::initializer_list<std::string> params, const Asm& body) {
  // bytes() resolves the body's labels here, by itself: a branch in it to a label of the outer
  // program throws.
  Bytes b = body.bytes(), p;
  putString(p, name);
  put16(p, static_cast<int>(params.size()));
  for (const std::string& s : params) putString(p, s);
  put16(p, static_cast<int>(b.size()));
  action(kDefineFunction, p);
  code_.insert(code_.end(), b.begin(), b.end());
  return *this;
}

Asm& Asm::defineFunction2(const std::string& name, int registers, std::uint16_t flags,
                          std::initializer_list<std::pair<int, std::string>> params, const Asm& body) {
  Bytes b = body.bytes(), p;
  putString(p, name);
  put16(p, static_cast<int>(params.size()));
  p.push_back(static_cast<std::uint8_t>(registers));
  put16(p, flags);
  for (const auto& [reg, pname] : params) {
    p.push_back(static_cast<std::uint8_t>(reg));
    putString(p, pname);
  }
  put16(p, static_cast<int>(b.size()));
  action(kDefineFunction2, p);
  code_.insert(code_.end(), b.begin(), b.end());
  return *this;
}

Asm& Asm::tryBlock(int flags, const std::string& catchTarget, const Asm& body, const Asm& onCatch,
                   const Asm& onFinally) {
  // The try body ends with a jump over the catch block, as compilers emit it.
  Bytes c = onCatch.bytes(), f = onFinally.bytes();
  Asm tryBody = body;
  // With a catch block the try body gains this 5-byte jump, whose offset is the catch block's
  // size. It has to be added before t is taken, because the size written below must include it.
  if (flags & 1) tryBody.action(kJump, {static_cast<std::uint8_t>(c.size() & 0xFF), static_cast<std::uint8_t>(c.size() >> 8)});
  Bytes t = tryBody.bytes(), p;
  p.push_back(static_cast<std::uint8_t>(flags));
  put16(p, static_cast<int>(t.size()));
  put16(p, static_cast<int>(c.size()));
  put16(p, static_cast<int>(f.size()));
  // A register catch target must be given as a decimal number in text, or std::stoi throws.
  if (flags & 4) p.push_back(static_cast<std::uint8_t>(std::stoi(catchTarget)));
  else putString(p, catchTarget);
  action(kTry, p);
  code_.insert(code_.end(), t.begin(), t.end());
  code_.insert(code_.end(), c.begin(), c.end());
  code_.insert(code_.end(), f.begin(), f.end());
  return *this;
}

Asm& Asm::with(const Asm& body) {
  Bytes b = body.bytes(), p;
  put16(p, static_cast<int>(b.size()));
  action(kWith, p);
  code_.insert(code_.end(), b.begin(), b.end());
  return *this;
}

Asm& Asm::gotoFrame(int frame) {
  Bytes p;
  put16(p, frame);
  return action(kGotoFrame, p);
}

Asm& Asm::gotoLabel(const std::string& label) {
  Bytes p;
  putString(p, label);
  return action(kGoToLabel, p);
}

Asm& Asm::setTarget(const std::string& target) {
  Bytes p;
  putString(p, target);
  return action(kSetTarget, p);
}

Asm& Asm::getUrl(const std::string& url, const std::string& target) {
  Bytes p;
  putString(p, url);
  putString(p, target);
  return action(kGetURL, p);
}

Asm& Asm::getUrl2(std::uint8_t flags) { return action(kGetURL2, {flags}); }

Asm& Asm::gotoFrame2(bool play) { return action(kGotoFrame2, {static_cast<std::uint8_t>(play ? 1 : 0)}); }

Asm& Asm::callMethod(const std::string& object, const std::string& method, std::initializer_list<Item> args) {
  // Arguments are pushed last first so that the first ends up nearest the top. For o.m(a, b) the
  // stack from the bottom is b, a, 2, o, "m".
  for (auto it = std::rbegin(args); it != std::rend(args); ++it) push({*it});
  push({Item(static_cast<int>(args.size())), Item(object)}).op(kGetVariable);
  return push({Item(method)}).op(kCallMethod);
}

Asm& Asm::callFunction(const std::string& name, std::initializer_list<Item> args) {
  for (auto it = std::rbegin(args); it != std::rend(args); ++it) push({*it});
  return push({Item(static_cast<int>(args.size())), Item(name)}).op(kCallFunction);
}

Asm::Bytes Asm::bytes() const {
  Bytes out = code_;
  for (const auto& [name, at] : fixups_) {
    std::size_t target = 0;
    bool found = false;
    for (const auto& [l, pos] : labels_)
      if (l == name) target = pos, found = true;
    if (!found) throw std::logic_error("no label " + name);
    // Offsets count from the byte after the offset itself. A jump at position 0 back to a label at
    // 0 has its offset at 3, so the distance is 0 - 5 = -5.
    int offset = static_cast<int>(target) - static_cast<int>(at + 2);
    out[at] = static_cast<std::uint8_t>(offset & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((offset >> 8) & 0xFF);
  }
  return out;
}

}  // namespace engine::script::test
