/*
 * Runs ActionScript bytecode, one frame at a time, against the VM and the player's host.
 * executeBlock runs a timeline script and executeFunction a script function: each fills a Frame
 * with code range, scope chain, registers and `this`, then hands it to an Interpreter, whose run
 * loop reads and executes one action per turn. Operands pass over a value stack that belongs to
 * the VM and is shared by nested runs, so each frame notes where its own part begins. Open with
 * and try regions are kept as blocks on the frame and checked against the program counter before
 * each action, which is how scopes are undone and finally code is entered. Throws and aborts
 * travel as the VM's status, so a value not caught in one frame is still pending when its caller's
 * loop looks.
 */
#include "engine/script/interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/script/action_codes.h"
#include "engine/script/operators.h"
#include "engine/script/text.h"

namespace engine::script {
namespace {

// Literals are made by the built-in class even when a movie replaced the global name.
Value builtinConstructor(Object* prototype) {
  // This reads the prototype's own property table directly, so nothing a script put on _global is
  // consulted. A missing prototype or property gives undefined.
  const Property* c = prototype ? prototype->props.find("constructor", true) : nullptr;
  return c ? c->value : Value();
}

// The limit, 1048576 values, is for the whole shared stack and not for one frame, so deep nesting
// uses it up together.
constexpr std::size_t kMaxStack = 1u << 20;

// Bounds-checked reading of one action's payload: past the end, numbers
// read as zero and strings as empty.
class Reader {
 public:
  // The reader does not own the bytes. They must outlive it, which the frame's shared pointer to
  // its code sees to.
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool atEnd() const { return pos_ >= size_; }
  std::uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
  // The low byte comes first: 34 12 reads as 0x1234. The two reads are separate statements because
  // the order of calls within one expression is not fixed, and swapping them would swap the bytes.
  std::uint16_t u16() {
    std::uint16_t lo = u8();
    return static_cast<std::uint16_t>(lo | (u8() << 8));
  }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    std::uint32_t lo = u16();
    return lo | (static_cast<std::uint32_t>(u16()) << 16);
  }
  float f32() {
    std::uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  // Flash stores the high word first.
  double f64() {
    // Each half is itself stored low byte first, so just the two 32-bit words are exchanged. The
    // high word needs its own statement to be read before the low one.
    std::uint64_t hi = u32();
    std::uint64_t bits = (hi << 32) | u32();
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }
  // Returns the raw bytes, for text() to decode. A string without a terminator ends with the
  // payload, and the terminator is stepped over when there is one.
  std::string str() {
    std::size_t start = pos_;
    while (pos_ < size_ && data_[pos_] != 0) ++pos_;
    std::string s(reinterpret_cast<const char*>(data_ + start), pos_ - start);
    if (pos_ < size_) ++pos_;
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// One open with or try region. The offsets are positions in the frame's code and lie in order:
// begin, catchBegin, finallyBegin, end. A with block uses just begin and end.
struct Block {
  enum class Kind : std::uint8_t { With, Try } kind = Kind::With;
  enum class Phase : std::uint8_t { Try, Catch, Finally } phase = Phase::Try;
  std::size_t begin = 0, catchBegin = 0, finallyBegin = 0, end = 0;
  // The scope chain's length when the block was opened. Leaving the block, by running out, jumping
  // or throwing, cuts the chain back to it.
  std::size_t scopeSize = 0;
  bool hasCatch = false, hasFinally = false, catchInRegister = false;
  std::uint8_t catchRegister = 0;
  std::string catchName;
  // Set while the finally part runs because of a throw. The value waits in `thrown` and is thrown
  // again when that part is left.
  bool pendingThrow = false;
  Value thrown;
};

// All the state of one run of a body. Variables found by position rely on the scope's layout:
// scope[1] is the timeline when it is a clip, and setTarget puts another clip in that place.
struct Frame {
  std::shared_ptr<const Bytes> code;
  std::size_t begin = 0, end = 0, pc = 0;
  std::shared_ptr<const ConstantPool> pool;
  std::vector<Object*> scope;  // [global, timeline, ...], innermost last
  std::vector<Value> registers;
  Value thisValue;
  Object* locals = nullptr;  // the activation object; none on a timeline
  Object* callee = nullptr;
  // `base` is the timeline the code belongs to and stays fixed. `target` is the clip that timeline
  // actions act on, and setTarget changes it.
  ClipId base = kNoClip, target = kNoClip;
  int version = 0;
  // The size of the shared stack when the run began. What lies below belongs to the callers, and
  // pop does not go under it.
  std::size_t stackBase = 0;
  std::vector<Block> blocks;
  Value result;
  bool done = false;
};

// Works on one Frame for the length of one run. It holds references only, so the VM and the frame
// must outlive it.
class Interpreter {
 public:
  Interpreter(Vm& vm, Frame& f) : vm_(vm), host_(vm.host()), f_(f), stack_(vm.stack()) {}

  void run() {
    int savedVersion = vm_.version();
    vm_.setVersion(f_.version);
    // This must be noted before the first action, since pop, popArgs and the final clean-up
    // measure from it.
    f_.stackBase = stack_.size();
    for (;;) {
      // A throw is handled where it happened, before the blocks move on.
      if (vm_.status() == Status::Thrown) {
        // catchThrown moves the program counter to a catch or finally part of this frame. When it
        // finds none, the value is back in the VM and the run ends with it pending.
        if (!catchThrown()) break;
        continue;
      }
      // A return leaves at once, dropping a pending throw (return in finally).
      if (vm_.failed() || f_.done) break;
      // The last action may have jumped or run out of a block, so blocks are closed before the
      // next action sees the scope chain. This also comes before the end test, so that a finally
      // part ending with the body can still rethrow.
      settleBlocks();
      // Closing a finally part can throw its waiting value again. Going round once more lets an
      // enclosing try of the same frame catch it.
      if (vm_.status() == Status::Thrown) continue;
      if (vm_.failed() || f_.pc >= f_.end) break;
      // Each action is charged before it runs, so a script that loops forever stops once the VM
      // refuses the charge.
      if (!vm_.charge(1)) break;
      if (!step()) break;
    }
    // Values the body left behind are dropped, so the caller finds the stack as high as it was.
    if (stack_.size() > f_.stackBase) stack_.resize(f_.stackBase);
    vm_.setVersion(savedVersion);
  }

 private:
  // --- stack --------------------------------------------------------------
  Value pop() {
    // An empty stack yields undefined instead of taking a caller's value, so code that pops too
    // much still runs on.
    if (stack_.size() <= f_.stackBase) return Value();
    Value v = std::move(stack_.back());
    stack_.pop_back();
    return v;
  }
  void push(Value v) {
    // At the limit the value is dropped and the VM is aborted, which the loop in run notices
    // through failed().
    if (stack_.size() >= kMaxStack) {
      vm_.abort();
      return;
    }
    stack_.push_back(std::move(v));
  }
  // Before version 5 comparisons answer with the numbers 1 and 0, from then on with booleans.
  void pushBool(bool b) { push(f_.version < 5 ? Value(b ? 1 : 0) : Value(b)); }
  double popNumber() { return vm_.toNumber(pop()); }
  std::string popString() { return vm_.toString(pop()); }
  // The count lies on top and the first argument right under it: with b, a, 2 pushed in that order
  // the result is [a, b].
  std::vector<Value> popArgs() {
    double n = popNumber();
    std::size_t available = stack_.size() - f_.stackBase;
    // NaN, infinity, zero and negative counts mean no arguments. The cap of 1e9 comes before the
    // cast because converting a double too large for the type is undefined; the real bound is the
    // number of values this frame has left.
    std::size_t count = std::isfinite(n) && n > 0 ? static_cast<std::size_t>(std::min(n, 1e9)) : 0;
    std::vector<Value> args(std::min(count, available));
    for (Value& a : args) a = pop();
    return args;
  }
  // Turns the bytes of a string in the file into the text scripts see. Before version 6 the host
  // converts them from its code page; from 6 on valid UTF-8 is kept as it is, and the rest goes
  // through decodeFlashUtf8.
  std::string text(std::string raw) {
    if (f_.version < 6) return host_.legacyTextToUtf8(raw);
    return isAscii(raw) || isValidUtf8(raw) ? raw : decodeFlashUtf8(raw);
  }

  // --- blocks: with, try/catch/finally -------------------------------------
  static bool inside(const Block& b, std::size_t pc) {
    // Ranges include their start and exclude their end, so a program counter standing exactly at
    // `end` has left the block.
    if (b.kind == Block::Kind::With) return pc >= b.begin && pc < b.end;
    switch (b.phase) {
      case Block::Phase::Try: return pc >= b.begin && pc < b.catchBegin;
      case Block::Phase::Catch: return pc >= b.catchBegin && pc < b.finallyBegin;
      case Block::Phase::Finally: return pc >= b.finallyBegin && pc < b.end;
    }
    return false;
  }

  // Leaving a try or catch part into the finally part runs the finally code
  // guarded; a jump elsewhere just leaves, as in Flash.
  void settleBlocks() {
    // One jump may leave several nested blocks, so they are closed from the innermost outwards
    // until one contains the program counter.
    while (!f_.blocks.empty() && !inside(f_.blocks.back(), f_.pc)) {
      Block& b = f_.blocks.back();
      // The min keeps resize from growing the chain, which would fill it with null pointers.
      f_.scope.resize(std::min(f_.scope.size(), b.scopeSize));
      if (b.kind == Block::Kind::Try && b.phase != Block::Phase::Finally) {
        // Code that runs on into a catch block simply runs it, unguarded.
        bool intoFinally = f_.pc >= b.finallyBegin && f_.pc < b.end;
        // The block stays open with its phase changed, so the next turn tests it against the
        // finally range and finds the program counter inside.
        if (b.hasFinally && intoFinally) {
          b.phase = Block::Phase::Finally;
          continue;
        }
      }
      // This covers a finally part left by a jump as well as one that ran to its end.
      bool rethrow = b.kind == Block::Kind::Try && b.pendingThrow;
      // The value is copied first because pop_back destroys the block that `b` refers to. The
      // block is gone before the throw, so it cannot handle its own value again.
      Value thrown = b.thrown;
      f_.blocks.pop_back();
      if (rethrow) {
        vm_.throwValue(thrown);
        return;
      }
    }
  }

  // Finds the innermost handler for the thrown value; false if none here.
  bool catchThrown() {
    // The value is taken out of the VM so that running can go on. Each block tried from here on
    // first has the scope chain cut back, so the handler sees the scope its try was opened in.
    Value thrown = vm_.takeThrown();
    while (!f_.blocks.empty()) {
      Block& b = f_.blocks.back();
      f_.scope.resize(std::min(f_.scope.size(), b.scopeSize));
      if (b.kind == Block::Kind::Try && b.phase == Block::Phase::Try && b.hasCatch) {
        // The phase changes before the catch code runs. A throw from inside it then fails the test
        // above and goes to this block's finally part or to an outer block.
        b.phase = Block::Phase::Catch;
        f_.pc = b.catchBegin;
        if (b.catchInRegister) {
          setRegister(b.catchRegister, thrown);
        } else if (f_.locals) {
          // In a function the caught value becomes a local. On a timeline there is no activation
          // object, so it is set like an ordinary variable.
          vm_.define(f_.locals, b.catchName, thrown);
        } else {
          setVariable(b.catchName, thrown);
        }
        return true;
      }
      if (b.kind == Block::Kind::Try && b.phase != Block::Phase::Finally && b.hasFinally) {
        b.phase = Block::Phase::Finally;
        // Reached when there is no catch part, or when the catch part itself threw. The finally
        // code runs first and settleBlocks throws the value on afterwards.
        b.pendingThrow = true;
        b.thrown = thrown;
        f_.pc = b.finallyBegin;
        return true;
      }
      // With blocks end up here, and so does a finally part that throws: its block goes, along
      // with any older value it was holding, and the new value travels on.
      f_.blocks.pop_back();
    }
    // Put back into the VM so that the frame which made this call can look for a handler of its
    // own.
    vm_.throwValue(thrown);
    return false;
  }

  // --- registers ------------------------------------------------------------
  Value getRegister(std::size_t r) { return r < f_.registers.size() ? f_.registers[r] : Value(); }
  // A register number beyond the frame's registers is ignored on writing and reads as undefined.
  void setRegister(std::size_t r, const Value& v) {
    if (r < f_.registers.size()) f_.registers[r] = v;
  }

  // --- clips and paths ------------------------------------------------------
  Object* timeline() { return f_.scope.size() > 1 && f_.scope[1]->kind == ObjectKind::Clip ? f_.scope[1] : nullptr; }
  // A target that has been removed counts as none, so the timeline actions that test this result
  // do nothing.
  ClipId target() { return f_.target != kNoClip && host_.exists(f_.target) ? f_.target : kNoClip; }
  Object* targetObject() { return vm_.clipObject(target()); }

  // Clip objects are the same when they stand for the same clip now; two
  // that find none are the same too.
  static bool bothClips(const Value& a, const Value& b) {
    return a.isObject() && b.isObject() && a.object()->kind == ObjectKind::Clip && b.object()->kind == ObjectKind::Clip;
  }
  // Call this after bothClips has said yes: both values are taken to be objects here.
  bool sameClip(const Value& a, const Value& b) { return vm_.resolveClip(a.object()) == vm_.resolveClip(b.object()); }

  // The scope's object at i; a target clip removed since tellTarget hands
  // its variables back to the defining timeline.
  Object* scopeAt(std::size_t i) {
    Object* s = f_.scope[i];
    if (i == 1 && s->kind == ObjectKind::Clip && s->clip != f_.base && !host_.exists(s->clip))
      if (Object* base = host_.exists(f_.base) ? vm_.clipObject(f_.base) : nullptr) return base;
    // With both the target and the defining timeline gone, the removed clip's own object is still
    // used.
    return s;
  }

  // Answers null when `this` is a primitive, which is why lookup tests for "this" a second time.
  Object* special(std::string_view name) {
    if (name == "this") return f_.thisValue.object();
    if (f_.version >= 6 && name == "_global") return vm_.global();
    return nullptr;
  }

  static constexpr std::size_t kMaxPathName = 127;

  // Resolves "a.b", "/a/b", "../a", "_root.a", "_level1/a" to an object.
  // With relativeTo == nullptr the first name is looked up as a variable.
  // '/' and ':' separate names; '.' does too until the path turns to slash
  // syntax (a leading '/', a '/' or a "..") and is part of a name after.
  // ".." means the parent only at the start or after '/' or ':'. A name may
  // be empty only as a run of ':' or the end: "a//b" leads nowhere.
  Object* resolvePath(std::string_view path, Object* relativeTo) {
    // The path is eaten name by name. "_root.a" finds _root as a variable and then a in it; "../a"
    // starts at the target's parent, since nothing is current yet, and finds a there.
    Object* cur = relativeTo;
    std::size_t i = 0;
    bool first = true, slashes = false;
    if (path.empty()) return relativeTo ? relativeTo : targetObject();
    if (path[0] == '/') {
      Object* from = relativeTo ? relativeTo : targetObject();
      cur = from ? vm_.get(Value(from), "_root").object() : nullptr;
      i = 1;
      first = false;
      slashes = true;
      if (!cur) return nullptr;
    }
    // "a.b.c" has three names. "a/b.c" has two, a and b.c, because the '/' switches the dot off as
    // a separator.
    auto separates = [&](char c) { return c == '/' || c == ':' || (c == '.' && !slashes); };
    while (i < path.size()) {
      // "a::b" skips the second colon here and reaches b. `first` stays set, so ":a" still looks a
      // up as a variable. A colon in last place is not skipped and counts as an empty name.
      if (path[i] == ':' && i + 1 < path.size()) {
        ++i;
        continue;
      }
      bool cutShort = false;
      bool parentHere = i == 0 || path[i - 1] == '/' || path[i - 1] == ':';
      if (parentHere && path.compare(i, 2, "..") == 0 &&
          (i + 2 == path.size() || path[i + 2] == '/' || path[i + 2] == ':')) {
        Object* from = cur ? cur : targetObject();
        cur = from ? vm_.get(Value(from), "_parent").object() : nullptr;
        i += 2;
        slashes = true;
      } else {
        std::size_t j = i;
        while (j < path.size() && !separates(path[j])) ++j;
        // Flash reads a name of a path into 127 bytes: a longer one goes on
        // as the next name.
        cutShort = j - i > kMaxPathName;
        // A name of 130 bytes is read as one of 127 and one of 3, the second looked up as a member
        // of the first.
        if (cutShort) j = i + kMaxPathName;
        std::string_view name = path.substr(i, j - i);
        if (name.empty()) return nullptr;
        if (first && !relativeTo) {
          Object* s = special(name);
          cur = s ? s : pathLookup(name);
        } else if (first && relativeTo && name == "this") {
          cur = relativeTo;
        } else {
          cur = pathMember(cur, name);
        }
        i = j;
      }
      first = false;
      // Stopping at once matters for a later "..", which takes a null `cur` to mean the start of
      // the path and would go on from the target.
      if (!cur) return nullptr;
      // After a shortened name the next byte still belongs to the text of a name, so there is no
      // separator to step over.
      if (i < path.size() && !cutShort) {
        if (path[i] == '/') slashes = true;
        ++i;  // the separator
      }
    }
    return cur;
  }

  // In a path, a clip's children come before its variables of the same name.
  Object* pathMember(Object* o, std::string_view name) {
    if (o && o->kind == ObjectKind::Clip && host_.exists(o->clip))
      if (ClipId child = host_.child(o->clip, name, vm_.caseSensitive())) return vm_.clipObject(child);
    // A member that holds a primitive ends the path, since object() gives null for it.
    return o ? vm_.get(Value(o), name).object() : nullptr;
  }

  // Finds the first name of a path from the innermost scope outwards. Unlike lookup, it prefers a
  // clip's child to a variable of the same name in each scope.
  Object* pathLookup(std::string_view name) {
    for (std::size_t i = f_.scope.size(); i-- > 0;) {
      Object* s = f_.scope[i];
      if (s->kind == ObjectKind::Clip && host_.exists(s->clip))
        if (ClipId child = host_.child(s->clip, name, vm_.caseSensitive())) return vm_.clipObject(child);
      // The first scope that has the name decides. If it holds a primitive there, the answer is
      // null and outer scopes are not tried.
      if (vm_.has(s, name)) return vm_.get(Value(s), name).object();
    }
    return nullptr;
  }

  // Splits "path:var" or "path.var" into the object and the variable name.
  bool splitPath(std::string_view name, Object*& object, std::string_view& var) {
    // The variable follows the last ':' or '.', whichever comes later.
    std::size_t colon = name.rfind(':');
    std::size_t dot = name.rfind('.');
    // npos is the largest value of its type, so max would pick the separator that is missing;
    // hence the two tests. "a:b.c" is cut at the dot, into the path "a:b" and the variable c.
    std::size_t cut = colon == std::string_view::npos ? dot : dot == std::string_view::npos ? colon : std::max(colon, dot);
    if (cut == std::string_view::npos) {
      if (name.find('/') == std::string_view::npos) return false;
      // A bare slash path names a clip from the timeline, not the scope chain.
      object = resolvePath(name, targetObject());
      var = {};
      return true;
    }
    // A leading separator leaves the object null. getVariable then looks the whole text up as a
    // name, and setVariable stores nothing.
    object = cut == 0 ? nullptr : resolvePath(name.substr(0, cut), nullptr);
    var = name.substr(cut + 1);
    return true;
  }

  // `where` is written just when a scope object holds the name. kCallFunction relies on this: it
  // starts with null and falls back to the target clip.
  Value lookup(std::string_view name, Object** where = nullptr) {
    if (Object* s = special(name)) return Value(s);
    if (name == "this") return f_.thisValue;
    // Flash 4 movies see no globals: the lookup ends at the timeline.
    std::size_t outermost = f_.version < 5 && f_.scope.size() > 1 ? 1 : 0;
    // The loop includes `outermost` itself: with three scopes a version 4 movie tries 2 and 1, a
    // later one 2, 1 and 0.
    for (std::size_t i = f_.scope.size(); i-- > outermost;) {
      Object* s = scopeAt(i);
      if (vm_.has(s, name)) {
        if (where) *where = s;
        return vm_.get(Value(s), name);
      }
    }
    return Value();
  }

  Value getVariable(std::string_view name) {
    Object* object = nullptr;
    std::string_view var;
    // Plain names skip path parsing. "a.b" gives the object a and the variable b.
    if (name.find_first_of(":/.") != std::string_view::npos && splitPath(name, object, var)) {
      // A path that leads nowhere may still be the name of a variable.
      if (!object) return lookup(name);
      // "a/b" names the clip itself; "a/b:" and "a.b." name no variable.
      bool bare = name.find_first_of(":.") == std::string_view::npos;
      // A slash path that ends at something other than a clip is tried as a variable of that whole
      // name.
      if (bare) return object->kind == ObjectKind::Clip ? Value(object) : lookup(name);
      return var.empty() ? Value() : vm_.get(Value(object), var);
    }
    return lookup(name);
  }

  void setVariable(std::string_view name, const Value& value) {
    Object* object = nullptr;
    std::string_view var;
    // A path that names a clip without a variable ("a/b") sets a variable
    // of that very name here.
    if (name.find_first_of(":/.") != std::string_view::npos && splitPath(name, object, var) && !var.empty()) {
      // When the path leads nowhere the value is dropped and no variable is made.
      if (object) vm_.set(Value(object), var, value);
      return;
    }
    for (std::size_t i = f_.scope.size(); i-- > 1;) {
      Object* s = scopeAt(i);
      // The timeline takes the variable even when it does not have it yet, so assigning an
      // undeclared name inside a function creates it there and not in the function.
      if ((i == 1 && s->kind == ObjectKind::Clip) || vm_.has(s, name)) {
        vm_.set(Value(s), name, value);
        return;
      }
    }
    // Reached when no scope above the global has the name and scope[1] is no clip.
    Object* innermost = f_.locals ? f_.locals : vm_.global();
    if (!f_.locals && vm_.has(vm_.global(), name)) innermost = vm_.global();
    vm_.set(Value(innermost), name, value);
  }

  // On a timeline this is an ordinary assignment, so an enclosing with object that has the name
  // receives the value.
  void defineLocal(std::string_view name, const Value& value) {
    if (f_.locals) vm_.define(f_.locals, name, value);
    else setVariable(name, value);
  }

  // Accepts a clip object or a path. Other objects give null without being turned into text, an
  // empty path means the current target, and a clip object is returned without a check that it
  // still exists.
  Object* clipOf(const Value& v) {
    if (Object* o = v.object(); o && o->kind == ObjectKind::Clip) return o;
    if (v.isObject()) return nullptr;
    std::string path = vm_.toString(v);
    Object* o = path.empty() ? targetObject() : resolvePath(path, nullptr);
    return o && o->kind == ObjectKind::Clip ? o : nullptr;
  }

  void setTarget(std::string_view path) {
    Object* base = vm_.clipObject(f_.base);
    // The path is resolved from the defining timeline and not from the current target, so one
    // setTarget after another does not add up. An empty path goes back to that timeline.
    Object* t = path.empty() ? base : resolvePath(path, base);
    bool found = t && t->kind == ObjectKind::Clip;
    // With a missing target, timeline actions have no clip to act on until the target is set
    // again, although variables still work.
    f_.target = found ? t->clip : kNoClip;
    // Variables of a missing target are the defining timeline's again.
    if (timeline()) f_.scope[1] = found ? t : base;
  }

  // A frame given as a number (from 1), a label, or "path:frame".
  bool frameOf(const Value& v, ClipId& clip, int& frame, std::string& label) {
    // Fills in the clip and either a frame or a label. Callers use the frame whenever the label is
    // empty. False means that there is no clip.
    clip = target();
    frame = 0;
    label.clear();
    if (!v.isString()) {
      double n = vm_.toNumber(v);
      // The clamp keeps the cast within the range of int; NaN and infinity become frame 0.
      frame = std::isfinite(n) ? static_cast<int>(std::clamp(n, -1e9, 1e9)) : 0;
      return clip != kNoClip;
    }
    std::string_view s = v.string();
    // "_root.mc:5" means frame 5 of _root.mc. With nothing before the colon, as in ":5", clipOf
    // gives the current target.
    if (std::size_t colon = s.rfind(':'); colon != std::string_view::npos) {
      Object* o = clipOf(Value(std::string(s.substr(0, colon))));
      clip = o ? o->clip : kNoClip;
      s = s.substr(colon + 1);
    }
    double n = stringToNumber(s, 7);
    // "12" is a frame number and "intro" a label. Empty text leaves the label empty too, so it
    // counts as frame 0.
    if (std::isfinite(n) && !s.empty()) frame = static_cast<int>(std::clamp(n, -1e9, 1e9));
    else label = std::string(s);
    return clip != kNoClip;
  }

  void gotoValue(const Value& v, bool play, int bias) {
    ClipId clip;
    int frame;
    std::string label;
    if (!frameOf(v, clip, frame, label)) return;
    // The bias is added to numbers; a label already names its frame.
    if (label.empty()) host_.gotoFrame(clip, frame + bias, play);
    else host_.gotoLabel(clip, label, play);
  }

  // Frames past the end count as loaded once the whole movie is.
  bool frameLoaded(ClipId clip, int frame) {
    // No clip counts as not loaded, so the waiting actions skip what follows.
    if (!clip) return false;
    int loaded = host_.framesLoaded(clip);
    return frame <= loaded || loaded >= vm_.toNumber(host_.getProperty(clip, ClipProperty::TotalFrames));
  }

  // --- action stream --------------------------------------------------------
  // Reads the next action; false at the end or at a truncated action.
  bool next(std::uint8_t& code, Reader& payload, std::size_t& after) {
    // The program counter must be below f_.end, which run and skipActions check before calling. It
    // is not moved here: the caller sets it from `after`.
    const Bytes& b = *f_.code;
    code = b[f_.pc];
    std::size_t len = 0, p = f_.pc + 1;
    // Codes from 0x80 up carry a two-byte length, low byte first, and lower ones have no payload.
    // For 96 02 00 04 01 the code is 0x96, the payload 04 01, and `after` is pc + 5.
    if (code >= 0x80) {
      if (p + 2 > f_.end) return false;
      len = static_cast<std::size_t>(b[p] | (b[p + 1] << 8));
      p += 2;
    }
    if (p + len > f_.end) return false;
    payload = Reader(b.data() + p, len);
    after = p + len;
    return true;
  }

  // The count is in actions and not bytes, so each header has to be read to find the next. A
  // truncated action moves to the end, which finishes the run.
  void skipActions(int count) {
    for (int i = 0; i < count && f_.pc < f_.end; ++i) {
      std::uint8_t code;
      Reader r(nullptr, 0);
      std::size_t after;
      if (!next(code, r, after)) {
        f_.pc = f_.end;
        return;
      }
      f_.pc = after;
    }
  }

  bool jumpBy(int offset) {
    // The program counter already stands after the jump action, so offsets count from there: an
    // action ending at 25 reaches 0 with -25. Landing exactly on the end is allowed and finishes
    // the body; a target outside it is refused and step stops the frame.
    auto target = static_cast<std::int64_t>(f_.pc) + offset;
    if (target < static_cast<std::int64_t>(f_.begin) || target > static_cast<std::int64_t>(f_.end)) return false;
    f_.pc = static_cast<std::size_t>(target);
    return true;
  }

  // An object the script makes (literal, function) takes whatever
  // _global.<className>.prototype is now, even a number.
  void adoptPrototype(Object* o, const char* className) {
    // A class this version does not see (Function before 6) leaves the link as made.
    const Property* c = vm_.global()->props.find(className, vm_.caseSensitive());
    if (c && !visibleIn(c->flags, vm_.version())) return;
    Value cls = vm_.get(Value(vm_.global()), className);
    Value proto = cls.isObject() ? vm_.get(cls, "prototype") : Value();
    const Property* current = o->props.find("__proto__", true);
    // Left alone when the link is already right, which saves redefining it.
    if (current && strictEquals(current->value, proto)) return;
    // When the global is no object, or has no prototype, the new object ends up without a
    // __proto__ of its own.
    if (proto.isUndefined()) o->props.remove("__proto__", true);
    else vm_.define(o, "__proto__", proto, kDontEnum | kDontDelete);
  }

  bool step();
  void doPush(Reader& r);
  void doDefineFunction(Reader& r, bool v2);
  void doTry(Reader& r);
  void doWith(Reader& r);
  void doCallMethod(bool construct);
  void doEnumerate(Object* o);
  void doGetUrl2(std::uint8_t flags);
  void doStartDrag();

  Vm& vm_;
  ScriptHost& host_;
  Frame& f_;
  // This is the VM's stack, which nested runs push to as well.
  std::vector<Value>& stack_;
};

// One action may push many values, each a type byte followed by its data.
void Interpreter::doPush(Reader& r) {
  while (!r.atEnd()) {
    std::uint8_t type = r.u8();
    switch (type) {
      case 0: push(Value(text(r.str()))); break;
      case 1: push(Value(static_cast<double>(r.f32()))); break;
      case 2: push(Value::null()); break;
      case 3: push(Value()); break;
      case 4: push(getRegister(r.u8())); break;
      case 5: push(f_.version < 5 ? Value(r.u8() ? 1 : 0) : Value(r.u8() != 0)); break;
      case 6: push(Value(r.f64())); break;
      case 7: push(Value(static_cast<double>(static_cast<std::int32_t>(r.u32())))); break;
      case 8:
      case 9: {
        std::size_t i = type == 8 ? r.u8() : r.u16();
        // An index past the end of the pool, or no pool at all, pushes undefined, so later actions
        // still find a value.
        push(f_.pool && i < f_.pool->size() ? Value((*f_.pool)[i]) : Value());
        break;
      }
      // The length of an unknown type cannot be told, so the rest of the payload is given up.
      default: return;
    }
  }
}

void Interpreter::doDefineFunction(Reader& r, bool v2) {
  auto fn = std::make_unique<ScriptFunction>();
  fn->name = text(r.str());
  std::uint16_t count = r.u16();
  fn->isFunction2 = v2;
  if (v2) {
    fn->registerCount = r.u8();
    fn->flags = r.u16();
  }
  for (std::uint16_t i = 0; i < count && !r.atEnd(); ++i) {
    Parameter p;
    if (v2) p.reg = r.u8();
    p.name = text(r.str());
    fn->params.push_back(std::move(p));
  }
  std::size_t size = r.u16();
  // Sharing the bytes keeps the body alive after the frame that defined it has ended.
  fn->code = f_.code;
  // The body follows the action directly, and step has already moved the program counter past the
  // action. The size is cut to the enclosing code.
  fn->begin = f_.pc;
  fn->end = std::min(f_.pc + size, f_.end);
  // Closures came with Flash 6: older functions see only their timeline.
  fn->scope = f_.scope;
  // What remains is the global and the timeline, the first two entries.
  if (f_.version < 6 && fn->scope.size() > 2) fn->scope.resize(2);
  // A function belongs to the timeline it was defined on, whatever tellTarget says.
  if (timeline() && f_.base != kNoClip) fn->scope[1] = vm_.clipObject(f_.base);
  // The function keeps the pool in force now. A later kConstantPool gives the frame a new pool and
  // leaves this one as it is.
  fn->pool = f_.pool;
  fn->version = f_.version;
  fn->base = f_.base;
  // Defining does not run the body, so execution goes on behind it.
  f_.pc = fn->end;
  // Copied here because fn is moved away in the next statement.
  std::string name = fn->name;
  Object* function = vm_.newScriptFunction(std::move(fn));
  adoptPrototype(function, "Function");
  if (Object* prototype = vm_.get(Value(function), "prototype").object()) adoptPrototype(prototype, "Object");
  // A function without a name is left on the stack as a value; a named one becomes a variable and
  // pushes nothing.
  if (name.empty()) push(Value(function));
  else defineLocal(name, Value(function));
}

void Interpreter::doTry(Reader& r) {
  std::uint8_t flags = r.u8();
  Block b;
  b.kind = Block::Kind::Try;
  b.hasCatch = flags & 1;
  b.hasFinally = flags & 2;
  b.catchInRegister = flags & 4;
  std::size_t trySize = r.u16(), catchSize = r.u16(), finallySize = r.u16();
  if (b.catchInRegister) b.catchRegister = r.u8();
  else b.catchName = text(r.str());
  b.begin = f_.pc;
  // With the try at 100 and sizes 10, 5 and 3 the parts are 100 to 110, 110 to 115 and 115 to 118,
  // each without its end. The cuts to f_.end keep the parts in order when the sizes are too large.
  b.catchBegin = std::min(b.begin + trySize, f_.end);
  b.finallyBegin = std::min(b.catchBegin + catchSize, f_.end);
  b.end = std::min(b.finallyBegin + finallySize, f_.end);
  // An empty catch part counts as none, so a value thrown in the try passes on to the finally part
  // or outwards.
  b.hasCatch = b.hasCatch && b.finallyBegin > b.catchBegin;
  b.hasFinally = b.hasFinally && b.end > b.finallyBegin;
  b.scopeSize = f_.scope.size();
  // At the depth limit no block is opened: the try code runs all the same, and its throws go to an
  // outer handler.
  if (f_.blocks.size() < vm_.limits().maxScopeDepth) f_.blocks.push_back(std::move(b));
}

void Interpreter::doWith(Reader& r) {
  std::size_t size = r.u16();
  Value v = pop();
  std::size_t end = std::min(f_.pc + size, f_.end);
  Object* o = vm_.toObject(v);
  // Without an object, or with the chain at its limit, the whole body is skipped; run in the outer
  // scope, its names would reach other variables.
  if (!o || f_.scope.size() >= vm_.limits().maxScopeDepth) {
    f_.pc = end;
    return;
  }
  Block b;
  b.kind = Block::Kind::With;
  b.begin = f_.pc;
  b.end = end;
  // Noted before the object is pushed, so that closing the block takes the object off again.
  b.scopeSize = f_.scope.size();
  f_.scope.push_back(o);
  f_.blocks.push_back(std::move(b));
}

// From the top the stack holds the name, the object, the argument count and the arguments. An
// undefined or empty name means that the object itself is called or constructed.
void Interpreter::doCallMethod(bool construct) {
  Value nameValue = pop();
  Value object = pop();
  std::vector<Value> args = popArgs();
  std::string name = nameValue.isUndefined() ? std::string() : vm_.toString(nameValue);
  if (construct) {
    push(vm_.construct(name.empty() ? object : vm_.get(object, name), args));
    return;
  }
  if (name.empty()) {
    push(vm_.call(object, Value(), args));
    return;
  }
  // A method's super starts above this.__proto__; one reached through super
  // starts above the prototype the lookup began at, as in Flash.
  Object* o = object.object();
  // Take C extending B extending A. In a method of C, superHome is C.prototype, so the lookup
  // starts at B.prototype. That is passed on as the home of the call, and super inside the found
  // method then starts at A.prototype, while `this` stays the same instance.
  if (o && o->kind == ObjectKind::Super) {
    Value thisValue(o->superThis);
    Object* from = o->superHome ? o->superHome->proto() : nullptr;
    Value fn = from ? vm_.getOn(from, name, thisValue) : Value();
    push(vm_.call(fn, thisValue, args, from));
    return;
  }
  push(vm_.call(vm_.get(object, name), object, args));
}

void Interpreter::doEnumerate(Object* o) {
  // The undefined pushed first marks the end of the list. Names follow in reverse, so for a and b
  // the script pops a, then b, then the marker. Without an object it finds the marker at once.
  push(Value());
  if (!o) return;
  std::vector<std::string> names = vm_.enumerate(o);
  for (auto it = names.rbegin(); it != names.rend(); ++it) push(Value(std::move(*it)));
}

void Interpreter::doGetUrl2(std::uint8_t flags) {
  UrlRequest req;
  req.target = popString();
  req.url = popString();
  // The low two bits choose the method and the high ones say what is loaded: 0x42 is a POST whose
  // target names a clip.
  std::uint8_t method = flags & 3;
  req.method = method == 1 ? UrlMethod::Get : method == 2 ? UrlMethod::Post : UrlMethod::None;
  req.loadTarget = flags & 0x40;
  req.loadVariables = flags & 0x80;
  req.from = target();
  // If no clip is found, targetClip stays kNoClip and the request goes to the host all the same.
  if (req.loadTarget)
    if (Object* o = clipOf(Value(req.target))) req.targetClip = o->clip;
  host_.getUrl(req);
}

void Interpreter::doStartDrag() {
  Object* clip = clipOf(pop());
  DragOptions drag;
  drag.lockCenter = vm_.toBoolean(pop());
  drag.constrained = vm_.toBoolean(pop());
  // The four bounds are on the stack just when the drag is constrained, with the bottom on top.
  // They are popped even for a missing clip, so that the stack stays in step.
  if (drag.constrained) {
    drag.bottom = popNumber();
    drag.right = popNumber();
    drag.top = popNumber();
    drag.left = popNumber();
  }
  if (clip) host_.startDrag(clip->clip, drag);
}

// Executes one action. False ends the run: at an end action, a truncated one or a refused jump.
// Throws and aborts show in the VM's status instead.
bool Interpreter::step() {
  std::uint8_t code;
  Reader r(nullptr, 0);
  std::size_t after;
  if (!next(code, r, after)) return false;
  if (code == kEnd) return false;
  // The program counter moves on before the action runs, because jumps, skips, blocks and function
  // bodies are all measured from the following action.
  f_.pc = after;
  switch (code) {
    case kNextFrame: if (ClipId t = target()) host_.nextFrame(t); break;
    case kPrevFrame: if (ClipId t = target()) host_.prevFrame(t); break;
    case kPlay: if (ClipId t = target()) host_.play(t); break;
    case kStop: if (ClipId t = target()) host_.stop(t); break;
    case kToggleQuality: host_.toggleQuality(); break;
    case kStopSounds: host_.stopSounds(); break;
    // The file counts frames from 0 and the host from 1, hence the + 1; kWaitForFrame does the
    // same.
    case kGotoFrame: if (ClipId t = target()) host_.gotoFrame(t, r.u16() + 1, false); break;
    case kGetURL: {
      UrlRequest req;
      req.url = text(r.str());
      req.target = text(r.str());
      req.from = target();
      host_.getUrl(req);
      break;
    }
    case kWaitForFrame: {
      int frame = r.u16();
      int skip = r.u8();
      ClipId t = target();
      if (!frameLoaded(t, frame + 1)) skipActions(skip);
      break;
    }
    case kWaitForFrame2: {
      int skip = r.u8();
      ClipId clip;
      int frame;
      std::string label;
      if (!frameOf(pop(), clip, frame, label) || !frameLoaded(clip, frame)) skipActions(skip);
      break;
    }
    case kSetTarget: setTarget(text(r.str())); break;
    case kSetTarget2: {
      // A clip given as an object is found again by its path, so the
      // first of two clips of one name wins, as with any path.
      setTarget(vm_.toString(pop()));
      break;
    }
    case kGoToLabel: if (ClipId t = target()) host_.gotoLabel(t, text(r.str()), false); break;
    case kGotoFrame2: {
      std::uint8_t flags = r.u8();
      // The bias is in the payload when flag 2 is set: a bias of 10 with 3 on the stack goes to
      // frame 13. Flag 1 says whether to play from there.
      int bias = flags & 2 ? r.u16() : 0;
      gotoValue(pop(), flags & 1, bias);
      break;
    }
    case kAdd: { double b = popNumber(); push(Value(popNumber() + b)); break; }
    // The right operand lies on top and is popped first: pushing 7 and then 2 gives 5. The other
    // two-operand actions pop in the same order.
    case kSubtract: { double b = popNumber(); push(Value(popNumber() - b)); break; }
    case kMultiply: { double b = popNumber(); push(Value(popNumber() * b)); break; }
    case kDivide: {
      double b = popNumber();
      double a = popNumber();
      // From version 5 on, 5 / 0 is Infinity, -5 / 0 is -Infinity and 0 / 0 is NaN.
      if (b == 0 && f_.version < 5) push(Value("#ERROR#"));
      // The sign of a zero divisor does not count: 1 / -0 is Infinity.
      else if (b == 0) push(Value(std::isnan(a) || a == 0 ? std::nan("") : a > 0 ? HUGE_VAL : -HUGE_VAL));
      else push(Value(a / b));
      break;
    }
    // The result has the sign of the left operand, so -7 and 3 give -1. A zero divisor gives NaN.
    case kModulo: { double b = popNumber(); push(Value(std::fmod(popNumber(), b))); break; }
    case kEquals: { double b = popNumber(); pushBool(popNumber() == b); break; }
    case kLess: { double b = popNumber(); pushBool(popNumber() < b); break; }
    // The second pop stands left of && so that it always happens. The other way round, a false b
    // would leave an operand on the stack. kOr is written the same way.
    case kAnd: { bool b = vm_.toBoolean(pop()); pushBool(vm_.toBoolean(pop()) && b); break; }
    case kOr: { bool b = vm_.toBoolean(pop()); pushBool(vm_.toBoolean(pop()) || b); break; }
    case kNot: pushBool(!vm_.toBoolean(pop())); break;
    case kStringEquals: { std::string b = popString(); pushBool(popString() == b); break; }
    // Strings are compared byte by byte, so "Z" comes before "a".
    case kStringLess: { std::string b = popString(); pushBool(popString() < b); break; }
    case kStringGreater: { std::string b = popString(); pushBool(popString() > b); break; }
    case kStringAdd: { std::string b = popString(); push(Value(vm_.clampString(popString() + b))); break; }
    case kStringLength:
    case kMBStringLength: push(Value(static_cast<double>(utf16Length(popString())))); break;
    case kStringExtract:
    case kMBStringExtract: {
      // From the top: the count, the index and then the text.
      double count = popNumber();
      double index = popNumber();
      push(Value(extractSubstring(popString(), index, count)));
      break;
    }
    case kCharToAscii:
    case kMBCharToAscii: {
      std::u16string s = toUtf16(popString());
      push(Value(s.empty() ? 0 : static_cast<int>(s[0])));
      break;
    }
    case kAsciiToChar:
    case kMBAsciiToChar: {
      // For 0x8140 before version 6, kAsciiToChar keeps 0x40, while kMBAsciiToChar gives 0x81
      // followed by 0x40.
      auto unit = static_cast<std::uint32_t>(toInt32(popNumber()));
      // Before Flash 6 text is bytes: chr keeps the low byte, mbchr writes
      // a double-byte code as its two bytes.
      if (f_.version >= 6) push(Value(fromCodeUnit(unit)));
      else if (code == kAsciiToChar || unit < 256) push(Value(fromCodeUnit(unit & 0xFF)));
      // A zero high byte ends the text there.
      else if (((unit >> 8) & 0xFF) == 0) push(Value(""));
      else push(Value(fromCodeUnit((unit >> 8) & 0xFF) + fromCodeUnit(unit & 0xFF)));
      break;
    }
    case kPop: pop(); break;
    case kToInteger: push(Value(static_cast<double>(toInt32(popNumber())))); break;
    case kGetVariable: push(getVariable(popString())); break;
    case kSetVariable: { Value v = pop(); setVariable(popString(), v); break; }
    case kGetProperty: {
      double index = popNumber();
      Object* clip = clipOf(pop());
      // The range is tested on the double, before the cast. NaN fails both comparisons and gives
      // undefined.
      push(clip && index >= 0 && index < static_cast<int>(ClipProperty::Count)
               ? vm_.getClipProperty(clip, clipPropertyName(static_cast<int>(index)))
               : Value());
      break;
    }
    case kSetProperty: {
      Value v = pop();
      double index = popNumber();
      Object* clip = clipOf(pop());
      if (clip && index >= 0 && index < static_cast<int>(ClipProperty::Count))
        vm_.set(Value(clip), clipPropertyName(static_cast<int>(index)), v);
      break;
    }
    case kCloneSprite: {
      double depth = popNumber();
      std::string name = popString();
      Object* source = clipOf(pop());
      if (source) host_.duplicate(source->clip, name, toInt32(depth));
      break;
    }
    case kRemoveSprite: if (Object* clip = clipOf(pop())) host_.remove(clip->clip); break;
    case kTrace: {
      Value v = pop();
      host_.trace(v.isUndefined() ? "undefined" : vm_.toString(v));
      break;
    }
    case kStartDrag: doStartDrag(); break;
    case kEndDrag: host_.stopDrag(); break;
    case kRandomNumber: {
      double max = popNumber();
      // The answer is from 0 to m - 1: a maximum of 6.9 gives 0 to 5. NaN, values below 1 and
      // values too large for 32 bits give 0.
      std::uint32_t m = max >= 1 && max < 4294967296.0 ? static_cast<std::uint32_t>(max) : 0;
      push(Value(m ? static_cast<double>(vm_.randomNext() % m) : 0.0));
      break;
    }
    case kGetTime: push(Value(std::floor(host_.movieTimeMs()))); break;
    case kGetURL2: doGetUrl2(r.u8()); break;
    case kPush: doPush(r); break;
    case kJump: if (!jumpBy(r.i16())) return false; break;
    case kIf: {
      int offset = r.i16();
      // A false condition falls through to the next action; jumpBy is not called then.
      if (vm_.toBoolean(pop()) && !jumpBy(offset)) return false;
      break;
    }
    case kCall: {
      ClipId clip;
      int frame;
      std::string label;
      // Each body of the frame runs to its end in a frame of its own, with the clip as its
      // timeline, before this code goes on.
      if (frameOf(pop(), clip, frame, label))
        for (auto& body : host_.frameScripts(clip, label.empty() ? frame : 0, label)) executeBlock(vm_, body, clip);
      break;
    }
    case kConstantPool: {
      // A new pool is built and the old one left unchanged, because functions defined earlier
      // still share it.
      auto pool = std::make_shared<ConstantPool>();
      std::uint16_t count = r.u16();
      for (std::uint16_t i = 0; i < count && !r.atEnd(); ++i) pool->push_back(text(r.str()));
      f_.pool = std::move(pool);
      break;
    }
    // The value is copied and stays on the stack for the next action.
    case kStoreRegister: setRegister(r.u8(), stack_.size() > f_.stackBase ? stack_.back() : Value()); break;
    case kDefineFunction: doDefineFunction(r, false); break;
    case kDefineFunction2: doDefineFunction(r, true); break;
    case kTry: doTry(r); break;
    case kWith: doWith(r); break;
    case kThrow: vm_.throwValue(pop()); break;
    case kDefineLocal: { Value v = pop(); defineLocal(popString(), v); break; }
    case kDefineLocal2: {
      std::string name = popString();
      Object* scope = f_.locals ? f_.locals : timeline();
      // Declares without a value, so a variable that is already there keeps what it holds.
      if (scope && !vm_.hasOwn(scope, name)) vm_.define(scope, name, Value());
      break;
    }
    case kDelete: {
      std::string name = popString();
      Object* o = pop().object();
      pushBool(o && vm_.remove(o, name));
      break;
    }
    case kDelete2: {
      std::string name = popString();
      bool removed = false;
      // The innermost scope that itself holds the name is the one tried, and the search ends there
      // even when the property cannot be removed.
      for (std::size_t i = f_.scope.size(); i-- > 0;)
        if (vm_.hasOwn(f_.scope[i], name)) {
          removed = vm_.remove(f_.scope[i], name);
          break;
        }
      pushBool(removed);
      break;
    }
    case kCallFunction: {
      std::string name = popString();
      std::vector<Value> args = popArgs();
      Object* where = nullptr;
      // A plain name also reports where it was found. A path goes through getVariable and leaves
      // `where` null, so `this` becomes the target clip.
      Value fn = name.find_first_of(":/.") == std::string::npos ? lookup(name, &where) : getVariable(name);
      // `this` is the object the function was found on, activations included.
      Value thisValue = where ? Value(where) : Value(targetObject());
      // The last argument marks a plain call, for which executeFunction makes no super.
      push(vm_.call(fn, thisValue, args, nullptr, true));
      break;
    }
    case kCallMethod: doCallMethod(false); break;
    case kNewMethod: doCallMethod(true); break;
    case kNewObject: {
      std::string name = popString();
      std::vector<Value> args = popArgs();
      push(vm_.construct(getVariable(name), args));
      break;
    }
    case kReturn:
      // Nothing more is executed here: run sees `done` before it looks at the blocks.
      f_.result = pop();
      f_.done = true;
      break;
    case kInitArray: {
      // The array is as long as promised even when the stack runs short.
      Value promised = stack_.size() > f_.stackBase ? stack_.back() : Value();
      std::vector<Value> items = popArgs();
      Object* array = vm_.newArray(items);
      adoptPrototype(array, "Array");
      vm_.define(array, "constructor", builtinConstructor(vm_.protos().array), kDontEnum | kDontDelete);
      double n = vm_.toNumber(promised);
      // With 5 promised and 2 values left the array holds the 2 and has length 5. The upper bound
      // keeps the cast in range.
      if (n > static_cast<double>(items.size()) && n < 2147483647.0) vm_.setArrayLength(array, static_cast<std::uint32_t>(n));
      push(Value(array));
      break;
    }
    case kInitObject: {
      double n = popNumber();
      std::size_t pairs = std::isfinite(n) && n > 0 ? static_cast<std::size_t>(std::min(n, 1e9)) : 0;
      // A pair takes two values, so 5 values left allow at most 2 pairs whatever the count says.
      pairs = std::min(pairs, (stack_.size() - f_.stackBase) / 2);
      Object* o = vm_.newObject();
      adoptPrototype(o, "Object");
      vm_.define(o, "constructor", builtinConstructor(vm_.protos().object), kDontEnum | kDontDelete);
      // Pairs come off the stack last first, each value above its name. When a name occurs twice,
      // the pair pushed earlier is set later and stays.
      for (std::size_t i = 0; i < pairs; ++i) {
        Value v = pop();
        vm_.set(Value(o), popString(), v);
      }
      push(Value(o));
      break;
    }
    case kTypeOf: push(Value(vm_.typeOf(pop()))); break;
    case kTargetPath: {
      Object* o = pop().object();
      push(o && o->kind == ObjectKind::Clip && host_.exists(o->clip) ? Value(vm_.targetPath(o->clip, false)) : Value());
      break;
    }
    case kEnumerate: doEnumerate(getVariable(popString()).object()); break;
    case kEnumerate2: doEnumerate(pop().object()); break;
    case kAdd2: { Value b = pop(); push(add(vm_, pop(), b)); break; }
    case kLess2: { Value b = pop(); push(lessThan(vm_, pop(), b)); break; }
    // a > b is computed as b < a, so the operands are handed over the other way round.
    case kGreater: { Value b = pop(); push(lessThan(vm_, b, pop())); break; }
    case kEquals2: {
      Value b = pop(), a = pop();
      pushBool(bothClips(a, b) ? sameClip(a, b) : looseEquals(vm_, a, b));
      break;
    }
    case kStrictEquals: {
      Value b = pop(), a = pop();
      pushBool(bothClips(a, b) ? sameClip(a, b) : strictEquals(a, b));
      break;
    }
    case kToNumber: push(Value(popNumber())); break;
    case kToString: push(Value(popString())); break;
    case kPushDuplicate: {
      Value v = stack_.size() > f_.stackBase ? stack_.back() : Value();
      push(v);
      break;
    }
    case kStackSwap: {
      Value a = pop();
      Value b = pop();
      push(a);
      push(b);
      break;
    }
    case kGetMember: {
      Value name = pop();
      Value object = pop();
      push(vm_.get(object, vm_.toString(name)));
      break;
    }
    case kSetMember: {
      Value v = pop();
      Value name = pop();
      Value object = pop();
      vm_.set(object, vm_.toString(name), v);
      break;
    }
    case kIncrement: push(Value(popNumber() + 1)); break;
    case kDecrement: push(Value(popNumber() - 1)); break;
    case kInstanceOf: {
      Object* ctor = pop().object();
      pushBool(vm_.instanceOf(pop(), ctor));
      break;
    }
    case kCastOp: {
      // The order is the reverse of kInstanceOf: here the object is on top and the constructor
      // beneath it. A failed cast gives null and not undefined.
      Value object = pop();
      Object* ctor = pop().object();
      push(vm_.instanceOf(object, ctor) ? object : Value::null());
      break;
    }
    case kImplementsOp: {
      Object* ctor = pop().object();
      std::vector<Value> interfaces = popArgs();
      Object* prototype = ctor ? vm_.get(Value(ctor), "prototype").object() : nullptr;
      // The interfaces are kept on the prototype, and entries that are no objects are passed over.
      if (prototype)
        for (const Value& i : interfaces)
          if (i.object()) prototype->interfaces.push_back(i.object());
      break;
    }
    case kExtends: {
      Object* superclass = pop().object();
      Object* subclass = pop().object();
      if (!superclass || !subclass) break;
      // The new prototype is linked to the superclass's prototype without running the superclass's
      // constructor. It replaces the subclass's old one, so members have to be added to it
      // afterwards.
      Object* prototype = vm_.newObject(vm_.get(Value(superclass), "prototype").object());
      vm_.define(prototype, "__constructor__", Value(superclass), kDontEnum);
      vm_.set(Value(subclass), "prototype", Value(prototype));
      break;
    }
    case kBitAnd: { auto b = toInt32(popNumber()); push(Value(static_cast<double>(toInt32(popNumber()) & b))); break; }
    case kBitOr: { auto b = toInt32(popNumber()); push(Value(static_cast<double>(toInt32(popNumber()) | b))); break; }
    case kBitXor: { auto b = toInt32(popNumber()); push(Value(static_cast<double>(toInt32(popNumber()) ^ b))); break; }
    case kBitLShift: {
      // Only the low five bits of the distance count, so shifting by 33 shifts by 1.
      auto b = toUint32(popNumber()) & 31;
      // The shift is done unsigned and then read as signed: 1 shifted by 31 gives -2147483648.
      push(Value(static_cast<double>(static_cast<std::int32_t>(toUint32(popNumber()) << b))));
      break;
    }
    case kBitRShift: {
      auto b = toUint32(popNumber()) & 31;
      // The sign is kept: -8 shifted by 1 gives -4.
      push(Value(static_cast<double>(toInt32(popNumber()) >> b)));
      break;
    }
    case kBitURShift: {
      auto b = toUint32(popNumber()) & 31;
      // The result stays unsigned: -1 shifted by 0 gives 4294967295.
      push(Value(static_cast<double>(toUint32(popNumber()) >> b)));
      break;
    }
    default: break;  // unknown actions are skipped, as Flash does
  }
  return true;
}

// Functions of the older kind have four registers. The newer kind states its number, raised to at
// least one.
std::vector<Value> makeRegisters(const ScriptFunction& fn) {
  return std::vector<Value>(fn.isFunction2 ? std::max(fn.registerCount, 1) : 4);
}

}  // namespace

void executeBlock(Vm& vm, std::shared_ptr<const Bytes> code, ClipId clip) {
  // A frame's script may call itself through the Call action: that counts
  // as a call, so it ends where too deep a recursion of functions would.
  if (vm.depth() >= vm.limits().maxCallDepth) {
    vm.abort();
    return;
  }
  // Matched by the decrement at the end. The run reports throws through the VM's status, so both
  // are reached.
  ++vm.depth();
  Frame f;
  // The size must be read before the next line moves the pointer away.
  f.end = code->size();
  f.code = std::move(code);
  // SWF 4 movies predate the global object: their lookups end at the timeline.
  f.scope.push_back(vm.version() >= 5 ? vm.global() : vm.newObject(nullptr));
  // An empty object stands in for the global in old movies, so the timeline has index 1 in either
  // case.
  if (Object* timeline = vm.clipObject(clip)) f.scope.push_back(timeline);
  f.registers.resize(4);
  f.thisValue = Value(vm.clipObject(clip));
  f.base = f.target = clip;
  f.version = vm.version();
  Object* caller = vm.runningFunction();
  // No function is running while a timeline script does, so functions called from it get null as
  // arguments.caller. The previous one is put back afterwards.
  vm.runningFunction() = nullptr;
  Interpreter(vm, f).run();
  vm.runningFunction() = caller;
  --vm.depth();
}

// The function must be a script function, since its `script` is used unchecked. Call depth is not
// counted here as it is in executeBlock; Vm::runConstructor counts it around this call.
Value executeFunction(Vm& vm, Object* function, const Value& thisValue, std::span<const Value> args, Object* home,
                      bool plain) {
  const ScriptFunction& fn = *function->script;
  Frame f;
  f.code = fn.code;
  f.begin = fn.begin;
  f.end = std::min(fn.end, fn.code->size());
  f.pc = f.begin;
  f.pool = fn.pool;
  // A copy, so with blocks and setTarget in this call leave the chain the function closed over
  // unchanged.
  f.scope = fn.scope;
  f.registers = makeRegisters(fn);
  f.thisValue = thisValue;
  f.callee = function;
  // The body starts on the timeline it was defined on, whatever target the caller had set.
  f.base = f.target = fn.base;
  f.version = fn.version;

  // Created without a prototype, so looking up a variable does not find members inherited from
  // Object.
  Object* locals = vm.newObject(nullptr);
  locals->kind = ObjectKind::Activation;
  f.locals = locals;
  f.scope.push_back(locals);

  Object* arguments = vm.newArray(args);
  vm.define(arguments, "callee", Value(function), kDontEnum);
  // Must be read before runningFunction is set to this function below.
  Object* caller = vm.runningFunction();
  vm.define(arguments, "caller", caller ? Value(caller) : Value::null(), kDontEnum);
  // super exists for methods and constructors, from Flash 6 on.
  Value super;
  // Without a this, super stands for the function itself.
  Object* superThis = thisValue.object() ? thisValue.object() : function;
  // With no home given, super starts above the prototype of `this`, as for a method called
  // directly on an instance.
  if (!home) home = superThis->proto();
  if (fn.version >= 6 && !plain) {
    Object* s = vm.newObject(nullptr);
    s->kind = ObjectKind::Super;
    s->superThis = superThis;
    s->superHome = home;
    super = Value(s);
  }

  auto preload = [&](std::size_t& reg, std::uint16_t preloadFlag, std::uint16_t suppressFlag, const char* name,
                     const Value& v) {
    // Preloaded values take registers from 1 upwards in the order of the calls below: with just
    // this and _root flagged, they land in 1 and 2. The number moves on even when the register
    // does not exist.
    if (fn.flags & preloadFlag) {
      if (reg < f.registers.size()) f.registers[reg] = v;
      ++reg;
    } else if (!(fn.flags & suppressFlag) && name) {
      vm.define(locals, name, v);
    }
  };
  // Register 0 is left out, since 0 in a parameter means a local variable.
  std::size_t reg = 1;
  if (fn.isFunction2) {
    Object* timeline = fn.scope.size() > 1 && fn.scope[1]->kind == ObjectKind::Clip ? fn.scope[1] : nullptr;
    // `this` gets no local variable when it is not preloaded, because lookup answers that name
    // itself.
    preload(reg, kPreloadThis, kSuppressThis, nullptr, thisValue);
    preload(reg, kPreloadArguments, kSuppressArguments, "arguments", Value(arguments));
    preload(reg, kPreloadSuper, kSuppressSuper, super.isUndefined() ? nullptr : "super", super);
    preload(reg, kPreloadRoot, 0, nullptr, timeline ? vm.get(Value(timeline), "_root") : Value());
    preload(reg, kPreloadParent, 0, nullptr, timeline ? vm.get(Value(timeline), "_parent") : Value());
    preload(reg, kPreloadGlobal, 0, nullptr, Value(vm.global()));
  } else {
    vm.define(locals, "arguments", Value(arguments));
    if (!super.isUndefined()) vm.define(locals, "super", super);
  }
  for (std::size_t i = 0; i < fn.params.size(); ++i) {
    // A parameter without an argument is undefined. Parameters are stored after the preloaded
    // values, so one that names the same register or local replaces it.
    const Value& v = i < args.size() ? args[i] : Value();
    if (fn.isFunction2 && fn.params[i].reg != 0) {
      if (fn.params[i].reg < f.registers.size()) f.registers[fn.params[i].reg] = v;
    } else {
      vm.define(locals, fn.params[i].name, v);
    }
  }
  vm.runningFunction() = function;
  Interpreter(vm, f).run();
  vm.runningFunction() = caller;
  // Stays undefined when the body ended without a return.
  return f.result;
}

}  // namespace engine::script
