/*
 * Queues text loads that scripts ask for and completes them later, turning the bytes into strings,
 * properties or callbacks. The script-facing load functions go through loadInto, which marks the
 * target as not loaded and queues a request. A later deliver call reads each URL from the host,
 * decodes the bytes with loadedText, and either sets variables on a clip or calls onData on an
 * object. The byte counts are kept as properties on the target object, where bytesLoaded and
 * bytesTotal read them back.
 */
#include "engine/script/text_loads.h"

#include "engine/script/text.h"
#include "engine/script/vm.h"

namespace engine::script {
namespace {

// Stops at the first zero unit and ignores an odd last byte. Big-endian bytes 00 41 give the unit
// 0x41, "A".
std::string utf16Text(std::span<const std::uint8_t> bytes, bool bigEndian) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t u = bigEndian ? static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1])
                           : static_cast<char16_t>(bytes[i + 1] << 8 | bytes[i]);
    if (u == 0) break;
    units += u;
  }
  return fromUtf16(units);
}

// The result is a view into bytes, so it must not outlive them. Without a NUL, find gives npos and
// substr keeps everything.
std::string_view untilNul(std::span<const std::uint8_t> bytes) {
  std::string_view s(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return s.substr(0, s.find('\0'));
}

// The state a load leaves on its object is not enumerated with its variables.
void setHidden(Vm& vm, const Value& target, std::string_view name, const Value& v) {
  Object* o = target.object();
  if (!o) return;
  // A property the object already has goes through an ordinary set; only a new one is defined with
  // the don't-enumerate flag.
  if (vm.has(o, name)) vm.set(target, name, v);
  else vm.define(o, name, v, kDontEnum);
}

void setByteCounts(Vm& vm, const Value& target, double n) {
  setHidden(vm, target, "_bytesLoaded", Value(n));
  setHidden(vm, target, "_bytesTotal", Value(n));
}

Value loadInto(Vm& vm, const Value& target, const Value& url) {
  if (!target.object() || url.isUndefined()) return Value(false);
  // Set before queueing, so "loaded" turns false even when the full queue then refuses the
  // request.
  setHidden(vm, target, "loaded", Value(false));
  TextLoads::Pending p;
  p.target = target;
  p.url = vm.toString(url);
  return Value(vm.textLoads.request(std::move(p)));
}

}  // namespace

bool TextLoads::request(Pending p) {
  if (pending_.size() >= kMaxInFlight) return false;
  pending_.push_back(std::move(p));
  return true;
}

void TextLoads::deliver(Vm& vm, const std::function<void(ClipId)>& clipLoaded) {
  std::vector<Pending> due;
  // Requests made by onData or clipLoaded land in the emptied pending_ and wait for the next call,
  // leaving this loop's list untouched.
  due.swap(pending_);
  std::vector<std::uint8_t> bytes;
  for (const Pending& p : due) {
    bytes.clear();
    // Text past what a script's string may hold fails as a missing file.
    bool ok = vm.host().readUrl(p.url, bytes) && bytes.size() <= vm.limits().maxStringBytes;
    if (p.clip) {
      // A failed clip load ends silently: no variables and no clipLoaded.
      if (!ok) continue;
      if (Object* o = vm.clipObject(p.clip)) decodeVariables(vm, o, loadedText(vm, bytes));
      clipLoaded(p.clip);
      continue;
    }
    // Stays undefined when the read fails, and the byte counts then keep their earlier values.
    Value args[1];
    if (ok) {
      setByteCounts(vm, p.target, static_cast<double>(bytes.size()));
      args[0] = Value(loadedText(vm, bytes));
    }
    vm.callMethod(p.target, "onData", args);
  }
}

std::string loadedText(Vm& vm, std::span<const std::uint8_t> bytes) {
  if (vm.version() < 6) return vm.host().legacyTextToUtf8(untilNul(bytes));
  // UTF-16 must be picked out before the search for a NUL byte: in FF FE 41 00 the last byte is
  // half of "A", not an end.
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return utf16Text(bytes.subspan(2), true);
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return utf16Text(bytes.subspan(2), false);
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) bytes = bytes.subspan(3);
  std::string_view text = untilNul(bytes);
  return isAscii(text) || isValidUtf8(text) ? std::string(text) : decodeFlashUtf8(text);
}

// For "a=1&b&=2&c=x=y" this sets a to "1", b to "" and c to "x=y", since only the first '='
// splits; "=2" has no name and is skipped. Splitting comes before unescaping, so an escaped '&' or
// '=' stays part of its name or value.
void decodeVariables(Vm& vm, Object* on, std::string_view s) {
  Value unescape = vm.get(Value(vm.global()), "unescape");
  std::size_t from = 0;
  while (from < s.size() && !vm.failed()) {
    std::size_t amp = s.find('&', from);
    if (amp == std::string_view::npos) amp = s.size();
    std::string_view pair = s.substr(from, amp - from);
    // A name without '=' gets the empty string; an empty name nothing.
    std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) eq = pair.size();
    if (eq > 0) {
      Value name[1] = {Value(std::string(pair.substr(0, eq)))};
      Value value[1] = {Value(eq < pair.size() ? std::string(pair.substr(eq + 1)) : std::string())};
      vm.set(Value(on), vm.toString(vm.call(unescape, Value(), name)), vm.call(unescape, Value(), value));
    }
    from = amp + 1;
  }
}

Value loadIntoThis(Vm& vm, CallInfo& call) { return loadInto(vm, call.thisValue, call.arg(0)); }

Value sendAndLoad(Vm& vm, CallInfo& call) {
  // Without a target object, the load comes back to this one.
  const Value& target = call.arg(1).object() ? call.arg(1) : call.thisValue;
  return loadInto(vm, target, call.arg(0));
}

// Headers are kept for a request that is never sent, as pairs pushed onto
// this._customHeaders, made an array when missing; anything but an object
// there is left alone.
Value addRequestHeader(Vm& vm, CallInfo& call) {
  Object* self = call.thisObject();
  if (!self) return Value();
  std::vector<std::pair<Value, Value>> pairs;
  // The list form needs exactly one argument. An odd last element is dropped, and a pair that is
  // not two strings is skipped alone: ["A", "1", "B", 2, "C"] keeps only A and 1.
  if (Object* list = call.arg(0).object(); list && call.args.size() == 1) {
    std::uint32_t n = vm.arrayLength(list);
    for (std::uint32_t i = 0; i + 1 < n && !vm.failed(); i += 2) {
      Value k = vm.element(list, i), v = vm.element(list, i + 1);
      if (k.isString() && v.isString()) pairs.emplace_back(k, v);
    }
  } else if (call.arg(0).isString() && call.arg(1).isString()) {
    pairs.emplace_back(call.arg(0), call.arg(1));
  }
  // Returning here keeps a call without a usable pair from creating _customHeaders.
  if (pairs.empty()) return Value();
  Value headers = vm.get(call.thisValue, "_customHeaders");
  // Version 5 movies never get the array made for them.
  if (headers.isUndefined() && vm.version() >= 6) {
    headers = Value(vm.newArray());
    vm.set(call.thisValue, "_customHeaders", headers);
  }
  if (!headers.object()) return Value();
  for (const auto& [k, v] : pairs) {
    Value args[2] = {k, v};
    vm.callMethod(headers, "push", args);
  }
  return Value();
}

Value bytesLoaded(Vm& vm, CallInfo& call) { return vm.get(call.thisValue, "_bytesLoaded"); }
Value bytesTotal(Vm& vm, CallInfo& call) { return vm.get(call.thisValue, "_bytesTotal"); }

}  // namespace engine::script
