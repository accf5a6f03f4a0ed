/*
 * Gives scripts their Array class: construction, element edits, slicing, joining and sorting, as
 * native functions that installArray hangs on the prototype. Shift, unshift, reverse and splice
 * take a snapshot with elementsOf, change that vector and write it back, while push and pop touch
 * the array directly. Both sort and sortOn choose a comparison and hand it to sortWith, which lets
 * quickSort arrange a list of indices and writes to the array only afterwards. Joining and sorting
 * test vm.failed(), so a failure in the VM ends their loops early.
 */
#include <algorithm>
#include <cmath>

#include "engine/script/builtins.h"
#include "engine/script/text.h"

namespace engine::script {
namespace {

// Single bits, so that a script can combine them: 18 is 16 + 2, numeric and descending.
// installArray publishes the same values as constants.
enum SortFlags { kCaseInsensitive = 1, kDescending = 2, kUniqueSort = 4, kReturnIndexedArray = 8, kNumeric = 16 };

// A call whose this is no object works on a fresh array instead, so the methods use the result
// without a null check.
Object* self(Vm& vm, CallInfo& call) {
  Object* o = call.thisObject();
  return o ? o : vm.newArray();
}

// The length drops to 0 before anything is written, so items must be a copy held apart from the
// array, as elementsOf's callers have.
void store(Vm& vm, Object* array, const std::vector<Value>& items) {
  vm.setArrayLength(array, 0);
  for (std::size_t i = 0; i < items.size(); ++i) vm.set(Value(array), std::to_string(i), items[i]);
  vm.setArrayLength(array, static_cast<std::uint32_t>(items.size()));
}

// A relative index as slice and splice read it: negative counts from the end.
std::size_t clampIndex(double n, std::size_t length) {
  // With length 5, -2 gives 3, -9 gives 0 and 12 gives 5. NaN has to leave first, since converting
  // it to an integer is undefined.
  if (std::isnan(n)) return 0;
  // Truncating before the sign test makes -0.5 index 0 rather than a position counted from the
  // end.
  n = std::trunc(n);
  if (n < 0) n = std::max(0.0, n + static_cast<double>(length));
  // The limit is applied while n is still a double, so infinity or a huge index never reaches the
  // integer conversion.
  return static_cast<std::size_t>(std::min(n, static_cast<double>(length)));
}

// A single number is a length and anything else is a list of elements: 3 makes an array of length
// 3, "3" an array holding one string.
Value arrayConstructor(Vm& vm, CallInfo& call) {
  Object* a = call.construct ? call.thisObject() : vm.newArray();
  a->kind = ObjectKind::Array;
  a->primitive = Value(0);
  if (call.args.size() == 1 && call.args[0].isNumber()) {
    double n = call.args[0].number();
    // NaN and negative numbers fail this test and set no length; a fraction is cut, so 2.7 gives
    // 2.
    if (n >= 0 && n < 2147483647.0) vm.setArrayLength(a, static_cast<std::uint32_t>(n));
  } else {
    store(vm, a, std::vector<Value>(call.args.begin(), call.args.end()));
  }
  return Value(a);
}

Value join(Vm& vm, Object* a, const std::string& separator) {
  std::vector<Value> items = elementsOf(vm, a);
  std::string out;
  for (std::size_t i = 0; i < items.size() && !vm.failed(); ++i) {
    if (i) out += separator;
    out += vm.toString(items[i]);
    // Clamped after each element rather than once at the end, so the limit holds while the text is
    // still growing.
    out = vm.clampString(std::move(out));
  }
  return Value(std::move(out));
}

Value arrayJoin(Vm& vm, CallInfo& call) {
  // Only a missing separator is a comma; undefined is its text.
  return join(vm, self(vm, call), call.args.empty() ? "," : vm.toString(call.arg(0)));
}

Value arrayToString(Vm& vm, CallInfo& call) { return join(vm, self(vm, call), ","); }

Value arrayPush(Vm& vm, CallInfo& call) {
  Object* a = self(vm, call);
  // A negative length is used as it is: push after length -3 writes "-3".
  double length = vm.toNumber(vm.get(Value(a), "length"));
  // NaN and the infinities count as 0; other lengths are cut to a whole number within 32-bit
  // signed range, which makes both the negative path and the unsigned conversion below well
  // defined.
  double n = std::isfinite(length) ? std::trunc(std::clamp(length, -2147483648.0, 2147483647.0)) : 0;
  if (n < 0) {
    // Indices count upwards from the negative length: two values pushed at -3 go to "-3" and "-2"
    // and leave length -1. This path sets length as a plain property because setArrayLength is
    // given unsigned lengths elsewhere.
    for (const Value& v : call.args) vm.set(Value(a), numberToString(n++), v);
    vm.set(Value(a), "length", Value(n));
    return Value(n);
  }
  std::uint32_t u = static_cast<std::uint32_t>(n);
  for (const Value& v : call.args) vm.set(Value(a), std::to_string(u++), v);
  vm.setArrayLength(a, u);
  return Value(static_cast<double>(u));
}

// On an object that is no array (its methods borrowed), pop, shift and
// unshift move elements but leave its length property alone.
Value arrayPop(Vm& vm, CallInfo& call) {
  Object* a = self(vm, call);
  std::uint32_t n = vm.arrayLength(a);
  if (n == 0) return Value();
  // Read before the array is shortened, as the element is gone from it afterwards.
  Value last = vm.element(a, n - 1);
  if (a->kind != ObjectKind::Array) vm.remove(a, std::to_string(n - 1));
  else vm.setArrayLength(a, n - 1);
  return last;
}

Value arrayShift(Vm& vm, CallInfo& call) {
  Object* a = self(vm, call);
  std::vector<Value> items = elementsOf(vm, a);
  if (items.empty()) return Value();
  Value first = items.front();
  items.erase(items.begin());
  if (a->kind != ObjectKind::Array) {
    for (std::size_t i = 0; i < items.size(); ++i) vm.set(Value(a), std::to_string(i), items[i]);
    return first;
  }
  store(vm, a, items);
  return first;
}

Value arrayUnshift(Vm& vm, CallInfo& call) {
  Object* a = self(vm, call);
  std::vector<Value> items = elementsOf(vm, a);
  // The arguments keep their order: unshift(1, 2) on [3] gives [1, 2, 3].
  items.insert(items.begin(), call.args.begin(), call.args.end());
  if (a->kind != ObjectKind::Array) {
    for (std::size_t i = 0; i < items.size(); ++i) vm.set(Value(a), std::to_string(i), items[i]);
    return vm.get(Value(a), "length");
  }
  store(vm, a, items);
  return Value(static_cast<double>(items.size()));
}

Value arrayReverse(Vm& vm, CallInfo& call) {
  Object* a = self(vm, call);
  std::vector<Value> items = elementsOf(vm, a);
  std::reverse(items.begin(), items.end());
  store(vm, a, items);
  return Value(a);
}

Value arrayConcat(Vm& vm, CallInfo& call) {
  std::vector<Value> items = elementsOf(vm, self(vm, call));
  for (const Value& v : call.args) {
    // Only true arrays are spread, and by one level: [1].concat([2, [3]], 4) gives [1, 2, [3], 4].
    // An object that merely resembles an array is added whole.
    if (Object* o = v.object(); o && o->kind == ObjectKind::Array) {
      std::vector<Value> more = elementsOf(vm, o);
      items.insert(items.end(), more.begin(), more.end());
    } else {
      items.push_back(v);
    }
  }
  return Value(vm.newArray(items));
}

Value arraySlice(Vm& vm, CallInfo& call) {
  std::vector<Value> items = elementsOf(vm, self(vm, call));
  std::size_t begin = clampIndex(numberArg(vm, call, 0, 0), items.size());
  std::size_t end = clampIndex(numberArg(vm, call, 1, static_cast<double>(items.size())), items.size());
  // Makes a reversed range empty; without it the unsigned end - begin would wrap around.
  if (end < begin) end = begin;
  return Value(vm.newArray(std::span<const Value>(items).subspan(begin, end - begin)));
}

Value arraySplice(Vm& vm, CallInfo& call) {
  Object* a = self(vm, call);
  if (call.args.empty()) return Value();
  std::vector<Value> items = elementsOf(vm, a);
  std::size_t begin = clampIndex(numberArg(vm, call, 0, 0), items.size());
  double count = numberArg(vm, call, 1, static_cast<double>(items.size() - begin));
  // begin is already within the length, so limiting count to what follows it keeps begin + n in
  // range. With 5 elements, splice(3, 9) removes 2; a negative or NaN count removes none.
  std::size_t n = std::isnan(count) || count < 0 ? 0 : static_cast<std::size_t>(std::min(count, static_cast<double>(items.size() - begin)));
  std::vector<Value> removed(items.begin() + static_cast<std::ptrdiff_t>(begin), items.begin() + static_cast<std::ptrdiff_t>(begin + n));
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(begin), items.begin() + static_cast<std::ptrdiff_t>(begin + n));
  // New items start at the third argument. The size test also keeps begin() + 2 from running past
  // a shorter argument list.
  if (call.args.size() > 2) items.insert(items.begin() + static_cast<std::ptrdiff_t>(begin), call.args.begin() + 2, call.args.end());
  store(vm, a, items);
  return Value(vm.newArray(removed));
}

// Flash Player's own quicksort, so that a script comparator sees the same
// calls in the same order: the first element is the pivot, the left part is
// sorted first. Each comparison is charged, so a comparator that is not
// consistent ends with the script budget at worst.
template <typename Compare>
void quickSort(Vm& vm, std::vector<std::size_t>& order, Compare compare) {
  // Ranges still to sort, both bounds included. An explicit stack keeps badly split input from
  // deepening the call stack.
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  if (order.size() > 1) ranges.emplace_back(0, order.size() - 1);
  while (!ranges.empty() && !vm.failed()) {
    auto [lo, hi] = ranges.back();
    ranges.pop_back();
    std::size_t pivot = order[lo];
    // i passes elements below the pivot and j those equal or above. For 2, 3, 1 the pivot is 2: 3
    // and 1 swap, j ends on the 1, and the swap after the loop gives 1, 2, 3.
    std::size_t i = lo + 1, j = hi;
    for (;;) {
      while (i < j && vm.charge(1) && compare(pivot, order[i]) > 0) ++i;
      while (j > lo && vm.charge(1) && compare(pivot, order[j]) <= 0) --j;
      // A refused charge stops both scans even while i < j; the failed() test is then what ends
      // the loop.
      if (i >= j || vm.failed()) break;
      std::swap(order[i], order[j]);
    }
    std::swap(order[lo], order[j]);
    // The right part is pushed first so that the left one is popped first. The test on j below
    // also keeps j - 1 from wrapping when j is 0.
    if (j + 1 < hi) ranges.emplace_back(j + 1, hi);
    if (j > lo + 1) ranges.emplace_back(lo, j - 1);
  }
}

// Numeric order puts 9 before 10, text order "10" before "9". If either value is not a number,
// even a numeric comparison falls back to text.
int compareValues(Vm& vm, const Value& a, const Value& b, int flags) {
  // undefined sorts as its text: "undefined" from Flash 7 on, "" before.
  if (flags & kNumeric) {
    double x = vm.toNumber(a), y = vm.toNumber(b);
    if (!std::isnan(x) && !std::isnan(y)) return x < y ? -1 : x > y ? 1 : 0;
  }
  // Ordering goes by UTF-16 code units, not by the bytes of the stored string, which would place
  // characters outside the basic plane differently.
  std::u16string x = toUtf16(vm.toString(a)), y = toUtf16(vm.toString(b));
  if (flags & kCaseInsensitive) {
    // Only the letters A to Z are folded; accented capitals stay distinct from their small forms.
    for (auto& c : x) if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
    for (auto& c : y) if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
  }
  return x < y ? -1 : x > y ? 1 : 0;
}

template <typename Compare>
Value sortWith(Vm& vm, Object* a, std::vector<Value> items, int flags, Compare compare, bool custom = false) {
  // Indices are sorted and items stays put, which later yields both the index result and the test
  // for which elements moved.
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  bool duplicate = false;
  if (!vm.charge(items.size() * 4)) return Value();
  quickSort(vm, order, [&](std::size_t x, std::size_t y) {
    if (vm.failed()) return 0;
    int c = compare(items[x], items[y]);
    // Under a consistent order, equal neighbours in the result must have been compared with each
    // other, so this needs no second pass.
    if (c == 0) duplicate = true;
    return c;
  });
  // A script comparator does not decide uniqueness: neighbours that are
  // the same text are duplicates, whatever it answered.
  if ((flags & kUniqueSort) && custom) {
    duplicate = false;
    // Masking the flags drops kNumeric, so 1 and "1.0" differ here. Equal texts that the
    // comparator placed apart go unnoticed.
    for (std::size_t k = 1; k < order.size() && !duplicate; ++k)
      duplicate = compareValues(vm, items[order[k - 1]], items[order[k]], flags & kCaseInsensitive) == 0;
  }
  // Nothing has been written yet, so a refused sort returns 0 and leaves the array as it was.
  if ((flags & kUniqueSort) && duplicate) return Value(0);
  // Descending is the ascending order reversed, with the same comparisons.
  if (flags & kDescending) std::reverse(order.begin(), order.end());
  if (flags & kReturnIndexedArray) {
    // For [30, 10, 20] ascending this gives [1, 2, 0], and the array itself is unchanged.
    std::vector<Value> indices;
    for (std::size_t i : order) indices.push_back(Value(static_cast<double>(i)));
    return Value(vm.newArray(indices));
  }
  // Only the elements that moved are written back: a comparator that
  // emptied the array leaves the unmoved ones empty, as in Flash.
  for (std::size_t i = 0; i < order.size() && !vm.failed(); ++i)
    if (order[i] != i) vm.set(Value(a), std::to_string(i), items[order[i]]);
  return Value(a);
}

Value arraySort(Vm& vm, CallInfo& call) {
  Object* a = self(vm, call);
  std::vector<Value> items = elementsOf(vm, a);
  Object* fn = call.arg(0).object();
  bool custom = fn && fn->isFunction();
  // Neither a comparator nor flags: nothing is sorted.
  if (!custom && (call.arg(0).isString() || call.arg(0).isObject())) return Value();
  // The flags follow a comparator if there is one, otherwise they come first: sort(fn, 2) or
  // sort(2).
  int flags = static_cast<int>(numberArg(vm, call, custom ? 1 : 0, 0));
  if (custom) {
    return sortWith(vm, a, std::move(items), flags, [&](const Value& x, const Value& y) {
      Value pair[2] = {x, y};
      double r = vm.toNumber(vm.call(Value(fn), Value(), pair));
      // A comparator that answers NaN fails both tests and so counts as equal.
      return r < 0 ? -1 : r > 0 ? 1 : 0;
    }, true);
  }
  return sortWith(vm, a, std::move(items), flags,
                  [&](const Value& x, const Value& y) { return compareValues(vm, x, y, flags); });
}

Value arraySortOn(Vm& vm, CallInfo& call) {
  Object* a = self(vm, call);
  if (call.args.empty()) return Value();
  // With an undefined field name the list stays empty and every pair compares equal: the order is
  // kept, but a unique sort of two or more elements returns 0.
  std::vector<std::string> fields;
  if (Object* list = call.arg(0).object(); list && list->kind == ObjectKind::Array) {
    for (const Value& f : elementsOf(vm, list)) fields.push_back(vm.toString(f));
  } else if (!call.arg(0).isUndefined()) {
    fields.push_back(vm.toString(call.arg(0)));
  }
  int flags = static_cast<int>(numberArg(vm, call, 1, 0));
  return sortWith(vm, a, elementsOf(vm, a), flags, [&](const Value& x, const Value& y) {
    // Later fields only break ties, so a unique sort sees a duplicate only where all the fields
    // match.
    for (const std::string& f : fields) {
      int c = compareValues(vm, vm.get(x, f), vm.get(y, f), flags);
      if (c) return c;
    }
    return 0;
  });
}

}  // namespace

void installArray(Vm& vm) {
  Object* proto = vm.newObject();
  proto->kind = ObjectKind::Array;  // Array.prototype is itself an empty array
  // The same kind and primitive that arrayConstructor gives each new array.
  proto->primitive = Value(0);
  vm.protos().array = proto;
  Object* ctor = defineClass(vm, "Array", arrayConstructor, proto);
  vm.defineNative(proto, "push", arrayPush);
  vm.defineNative(proto, "pop", arrayPop);
  vm.defineNative(proto, "shift", arrayShift);
  vm.defineNative(proto, "unshift", arrayUnshift);
  vm.defineNative(proto, "reverse", arrayReverse);
  vm.defineNative(proto, "concat", arrayConcat);
  vm.defineNative(proto, "slice", arraySlice);
  vm.defineNative(proto, "splice", arraySplice);
  vm.defineNative(proto, "join", arrayJoin);
  vm.defineNative(proto, "toString", arrayToString);
  vm.defineNative(proto, "sort", arraySort);
  vm.defineNative(proto, "sortOn", arraySortOn);
  // The flags sit on the constructor, not the prototype, so scripts read them as Array.NUMERIC and
  // not through an instance.
  vm.define(ctor, "CASEINSENSITIVE", Value(kCaseInsensitive));
  vm.define(ctor, "DESCENDING", Value(kDescending));
  vm.define(ctor, "UNIQUESORT", Value(kUniqueSort));
  vm.define(ctor, "RETURNINDEXEDARRAY", Value(kReturnIndexedArray));
  vm.define(ctor, "NUMERIC", Value(kNumeric));
}

}  // namespace engine::script
