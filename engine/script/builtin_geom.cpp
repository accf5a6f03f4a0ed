// flash.geom: Point, Matrix and Rectangle are plain script objects with
// methods; a ColorTransform keeps its values in slots behind accessors; a
// Transform reads and sets the colours and placement of the clip it was made for.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/script/builtins.h"
#include "engine/script/operators.h"

namespace engine::script {
namespace {

// Supplies the native functions behind the flash.geom classes and the transform property of movie
// clips, and joins them to script classes in installGeom. Point, Matrix and Rectangle functions
// read named properties of `this`, compute on local copies, then write the properties back or
// construct a new script object. ColorTransform functions work on eight numbered slots, four
// multipliers followed by four offsets. Transform functions find their clip again at each call,
// ask the host for its colours or placement, and convert between host percentages and script
// fractions. The functions keep no state of their own; classes are looked up in the package when a
// result is built.
double num(Vm& vm, const Value& object, std::string_view name) { return vm.toNumber(vm.get(object, name)); }

// A value as `"x=" + value` shows it: the player's own script adds strings.
std::string shown(Vm& vm, const Value& object, std::string_view name) {
  return vm.toString(add(vm, Value(""), vm.get(object, name)));
}

// The class is found through the script-visible constructor property, so an instance of a subclass
// yields another of that subclass. With a null self a default Value goes to construct instead of a
// class.
Object* newOf(Vm& vm, Object* self, std::span<const Value> args) {
  // A method's result is made by the class of `this`, as the player's script does.
  Value ctor = self ? vm.get(Value(self), "constructor") : Value();
  return vm.construct(ctor, args).object();
}

// Point

Value pointConstructor(Vm& vm, CallInfo& call) {
  // Called without new, the function still works: it fills a fresh plain object and returns that.
  Object* self = call.construct ? call.thisObject() : vm.newObject();
  // The zero defaults apply to an empty argument list alone. With one argument, y takes whatever
  // call.arg(1) gives for a missing argument, not 0. Arguments are stored unconverted, so a string
  // coordinate stays a string.
  bool none = call.args.empty();
  vm.set(Value(self), "x", none ? Value(0) : call.arg(0));
  vm.set(Value(self), "y", none ? Value(0) : call.arg(1));
  return Value(self);
}

// With like set, the result has the class of that object; with null it is made by whatever
// flash.geom.Point holds at the time of the call. Static functions and functions of other classes
// pass null.
Object* makePoint(Vm& vm, Object* like, double x, double y) {
  Value args[2] = {Value(x), Value(y)};
  if (like) return newOf(vm, like, args);
  Object* geom = flashPackage(vm, "geom");
  return vm.construct(vm.get(Value(geom), "Point"), args).object();
}

Value pointLength(Vm& vm, CallInfo& call) {
  double x = num(vm, call.thisValue, "x"), y = num(vm, call.thisValue, "y");
  return Value(std::sqrt(x * x + y * y));
}

Value pointAdd(Vm& vm, CallInfo& call) {
  return Value(makePoint(vm, call.thisObject(), num(vm, call.thisValue, "x") + num(vm, call.arg(0), "x"),
                         num(vm, call.thisValue, "y") + num(vm, call.arg(0), "y")));
}

Value pointSubtract(Vm& vm, CallInfo& call) {
  return Value(makePoint(vm, call.thisObject(), num(vm, call.thisValue, "x") - num(vm, call.arg(0), "x"),
                         num(vm, call.thisValue, "y") - num(vm, call.arg(0), "y")));
}

// The coordinates are passed on as raw values, unlike in add and subtract, so a copy of a point
// with string coordinates keeps the strings.
Value pointClone(Vm& vm, CallInfo& call) {
  Value args[2] = {vm.get(call.thisValue, "x"), vm.get(call.thisValue, "y")};
  return Value(newOf(vm, call.thisObject(), args));
}

Value pointEquals(Vm& vm, CallInfo& call) {
  Object* pointClass = vm.get(Value(flashPackage(vm, "geom")), "Point").object();
  // The class test comes first, so a plain object with matching x and y is not equal to a point.
  // The comparison below is numeric, and a NaN coordinate makes it false even for a point compared
  // with itself.
  if (!vm.instanceOf(call.arg(0), pointClass)) return Value(false);
  return Value(num(vm, call.thisValue, "x") == num(vm, call.arg(0), "x") &&
               num(vm, call.thisValue, "y") == num(vm, call.arg(0), "y"));
}

Value pointNormalize(Vm& vm, CallInfo& call) {
  double x = num(vm, call.thisValue, "x"), y = num(vm, call.thisValue, "y");
  double len = std::sqrt(x * x + y * y);
  // A zero length would divide by zero, and a NaN length fails this test too; in both cases the
  // point keeps its coordinates. For (3, 4) and an argument of 10, len is 5 and k is 2, giving (6,
  // 8).
  if (len > 0) {
    double k = numberArg(vm, call, 0, std::nan("")) / len;
    vm.set(call.thisValue, "x", Value(x * k));
    vm.set(call.thisValue, "y", Value(y * k));
  }
  return Value();
}

Value pointOffset(Vm& vm, CallInfo& call) {
  // Both operands are turned into numbers before the addition, so a string is added by value here,
  // whereas the offset of a Rectangle uses script addition.
  vm.set(call.thisValue, "x", Value(num(vm, call.thisValue, "x") + numberArg(vm, call, 0, std::nan(""))));
  vm.set(call.thisValue, "y", Value(num(vm, call.thisValue, "y") + numberArg(vm, call, 1, std::nan(""))));
  return Value();
}

Value pointToString(Vm& vm, CallInfo& call) {
  std::string s = "(x=" + shown(vm, call.thisValue, "x");  // x is converted before y
  s += ", y=" + shown(vm, call.thisValue, "y");
  return Value(s + ")");
}

Value pointDistance(Vm& vm, CallInfo& call) {
  double dx = num(vm, call.arg(0), "x") - num(vm, call.arg(1), "x");
  double dy = num(vm, call.arg(0), "y") - num(vm, call.arg(1), "y");
  return Value(std::sqrt(dx * dx + dy * dy));
}

// The factor runs from the second point to the first: 1 gives the first argument and 0 the second.
// From (10, 0) and (0, 0) with 0.25, x is 0 + 0.25 * 10 = 2.5. The factor is not clamped, so
// values outside 0 to 1 extrapolate.
Value pointInterpolate(Vm& vm, CallInfo& call) {
  double f = numberArg(vm, call, 2, std::nan(""));
  double x = num(vm, call.arg(1), "x") + f * (num(vm, call.arg(0), "x") - num(vm, call.arg(1), "x"));
  double y = num(vm, call.arg(1), "y") + f * (num(vm, call.arg(0), "y") - num(vm, call.arg(1), "y"));
  return Value(makePoint(vm, nullptr, x, y));
}

// The angle is in radians, as std::cos and std::sin take it: length 2 at angle 0 gives (2, 0).
Value pointPolar(Vm& vm, CallInfo& call) {
  double len = numberArg(vm, call, 0, std::nan("")), angle = numberArg(vm, call, 1, std::nan(""));
  return Value(makePoint(vm, nullptr, len * std::cos(angle), len * std::sin(angle)));
}

// Matrix: (a b tx / c d ty), points transform as x' = a x + c y + tx.

struct M {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};
const char* const kMatrixFields[] = {"a", "b", "c", "d", "tx", "ty"};

// The braced list evaluates from left to right, so the properties are read and converted in the
// order a, b, c, d, tx, ty. That order can matter when script code runs during a read.
M readMatrix(Vm& vm, const Value& o) {
  return {num(vm, o, "a"), num(vm, o, "b"), num(vm, o, "c"), num(vm, o, "d"), num(vm, o, "tx"), num(vm, o, "ty")};
}

void writeMatrix(Vm& vm, const Value& o, const M& m) {
  // The order must match kMatrixFields, because the loop pairs the two arrays by index.
  const double v[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
  for (int i = 0; i < 6; ++i) vm.set(o, kMatrixFields[i], Value(v[i]));
}

// The order of the operands matters. With l moving by tx = 10 and r scaling by 2, tx becomes 10 *
// 2 = 20, since the move is scaled as well; with the operands swapped it stays 10.
M multiply(const M& l, const M& r) {  // l then r
  return {l.a * r.a + l.b * r.c,         l.a * r.b + l.b * r.d,         l.c * r.a + l.d * r.c,
          l.c * r.b + l.d * r.d,         l.tx * r.a + l.ty * r.c + r.tx, l.tx * r.b + l.ty * r.d + r.ty};
}

Value matrixConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.construct ? call.thisObject() : vm.newObject();
  // The identity is used for an empty argument list alone. With one or more arguments the six
  // fields take them by position and unconverted, and missing ones are not filled in from the
  // identity.
  if (call.args.empty()) {
    writeMatrix(vm, Value(self), M{});
  } else {
    for (int i = 0; i < 6; ++i) vm.set(Value(self), kMatrixFields[i], call.arg(static_cast<std::size_t>(i)));
  }
  return Value(self);
}

Value matrixClone(Vm& vm, CallInfo& call) {
  Value args[6];
  for (int i = 0; i < 6; ++i) args[i] = vm.get(call.thisValue, kMatrixFields[i]);
  return Value(newOf(vm, call.thisObject(), args));
}

Value matrixConcat(Vm& vm, CallInfo& call) {
  // Both matrices are copied into locals before anything is written, so concatenating a matrix
  // with itself works on its old values throughout. The argument is applied after the present
  // matrix.
  writeMatrix(vm, call.thisValue, multiply(readMatrix(vm, call.thisValue), readMatrix(vm, call.arg(0))));
  return Value();
}

Value matrixIdentity(Vm& vm, CallInfo& call) {
  writeMatrix(vm, call.thisValue, M{});
  return Value();
}

Value matrixInvert(Vm& vm, CallInfo& call) {
  M m = readMatrix(vm, call.thisValue);
  double det = m.a * m.d - m.b * m.c;
  // A matrix with no inverse is reset to the identity instead of dividing by zero. A NaN
  // determinant does not compare equal to 0, so it goes on and spreads NaN through the result.
  if (det == 0) {
    writeMatrix(vm, call.thisValue, M{});
    return Value();
  }
  M r{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
  // The translation must be undone in the inverted axes, so it is computed from r and the old tx
  // and ty. For a = 2, d = 4, tx = 10, ty = 8, det is 8, r.a is 0.5 and r.d is 0.25, which gives
  // tx = -5 and ty = -2.
  r.tx = -(r.a * m.tx + r.c * m.ty);
  r.ty = -(r.b * m.tx + r.d * m.ty);
  writeMatrix(vm, call.thisValue, r);
  return Value();
}

Value matrixRotate(Vm& vm, CallInfo& call) {
  double q = numberArg(vm, call, 0, std::nan(""));
  // A quarter turn has a = 0 and b = 1, up to rounding, so it takes (1, 0) to (0, 1).
  M r{std::cos(q), std::sin(q), -std::sin(q), std::cos(q), 0, 0};
  // The rotation comes second, so an existing translation is turned about the origin too.
  writeMatrix(vm, call.thisValue, multiply(readMatrix(vm, call.thisValue), r));
  return Value();
}

Value matrixScale(Vm& vm, CallInfo& call) {
  M s{numberArg(vm, call, 0, std::nan("")), 0, 0, numberArg(vm, call, 1, std::nan("")), 0, 0};
  // The scale comes second, so tx and ty are multiplied along with the other fields: tx = 10
  // scaled by 2 on x becomes 20.
  writeMatrix(vm, call.thisValue, multiply(readMatrix(vm, call.thisValue), s));
  return Value();
}

Value matrixTranslate(Vm& vm, CallInfo& call) {
  M m = readMatrix(vm, call.thisValue);
  // Adding to tx and ty gives the same result as multiply with a pure translation on the right,
  // because the rest of that matrix is the identity.
  m.tx += numberArg(vm, call, 0, std::nan(""));
  m.ty += numberArg(vm, call, 1, std::nan(""));
  writeMatrix(vm, call.thisValue, m);
  return Value();
}

// Computes the matrix for both box methods; rotation and position fall back to 0, while the two
// sizes fall back to NaN.
M box(Vm& vm, CallInfo& call, bool gradient) {
  double sx = numberArg(vm, call, 0, std::nan("")), sy = numberArg(vm, call, 1, std::nan(""));
  double q = numberArg(vm, call, 2, 0), tx = numberArg(vm, call, 3, 0), ty = numberArg(vm, call, 4, 0);
  if (gradient) {
    // A gradient square is 1638.4 twips wide; the box is centred on its size.
    tx += sx / 2;
    // The centring has to come before the division below, since it needs the full size. A width of
    // 200 adds 100 to tx, and then sx becomes 200 / 1638.4, about 0.122.
    ty += sy / 2;
    sx /= 1638.4;
    sy /= 1638.4;
  }
  // The linear part is a rotation followed by a scale, which is why b carries sy and c carries sx.
  // Scaling before rotating would exchange the two, and the results differ once sx and sy are
  // unequal and the angle is not zero.
  return {sx * std::cos(q), sy * std::sin(q), -sx * std::sin(q), sy * std::cos(q), tx, ty};
}

Value matrixCreateBox(Vm& vm, CallInfo& call) {
  writeMatrix(vm, call.thisValue, box(vm, call, false));
  return Value();
}

Value matrixCreateGradientBox(Vm& vm, CallInfo& call) {
  writeMatrix(vm, call.thisValue, box(vm, call, true));
  return Value();
}

// Without translation the point is treated as a distance: it is scaled and rotated but not moved.
// The result is a flash.geom.Point whatever class the argument has, and neither the argument nor
// the matrix is changed.
Value transformWith(Vm& vm, CallInfo& call, bool withTranslation) {
  M m = readMatrix(vm, call.thisValue);
  double x = num(vm, call.arg(0), "x"), y = num(vm, call.arg(0), "y");
  double nx = m.a * x + m.c * y + (withTranslation ? m.tx : 0);
  double ny = m.b * x + m.d * y + (withTranslation ? m.ty : 0);
  return Value(makePoint(vm, nullptr, nx, ny));
}

Value matrixTransformPoint(Vm& vm, CallInfo& call) { return transformWith(vm, call, true); }
Value matrixDeltaTransformPoint(Vm& vm, CallInfo& call) { return transformWith(vm, call, false); }

Value matrixToString(Vm& vm, CallInfo& call) {
  std::string s = "(";
  for (int i = 0; i < 6; ++i) {
    if (i) s += ", ";
    // The values come through property lookup, so the text shows what a script would read,
    // including strings and other values that are not numbers.
    s += std::string(kMatrixFields[i]) + "=" + shown(vm, call.thisValue, kMatrixFields[i]);
  }
  return Value(s + ")");
}

// ColorTransform: multipliers then offsets, red, green, blue, alpha.

const char* const kColorFields[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                    "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};

Value colorTransformConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.construct ? call.thisObject() : vm.newObject();
  // The order is that of kColorFields, and the slot numbers used throughout follow from it: 0 to 3
  // multipliers, 4 to 7 offsets. Fewer than eight arguments are ignored as a whole, leaving this
  // neutral transform.
  Value init[8] = {Value(1), Value(1), Value(1), Value(1), Value(0), Value(0), Value(0), Value(0)};
  if (call.args.size() >= 8)
    for (std::size_t i = 0; i < 8; ++i) init[i] = Value(vm.toNumber(call.arg(i)));
  makeNativeInstance(self, kColorTransformClass, init);
  return Value(self);
}

Value colorTransformRgbGet(Vm& vm, CallInfo& call) {
  Object* self = nativeInstance(call, kColorTransformClass);
  if (!self) return Value();
  // Just the low eight bits of an offset count, so 256 reads as 0. Offsets 255, 128 and 0 combine
  // to 0xFF8000, or 16744448.
  std::uint32_t r = toUint32(vm.toNumber(self->slots[4])) & 0xFF, g = toUint32(vm.toNumber(self->slots[5])) & 0xFF,
                b = toUint32(vm.toNumber(self->slots[6])) & 0xFF;
  return Value(static_cast<double>(r << 16 | g << 8 | b));
}

Value colorTransformRgbSet(Vm& vm, CallInfo& call) {
  Object* self = nativeInstance(call, kColorTransformClass);
  if (!self) return Value();
  std::uint32_t rgb = toUint32(vm.toNumber(call.arg(0)));
  // Clearing the red, green and blue multipliers removes the old colour, so the offsets below
  // alone decide the result. The alpha multiplier in slot 3 and the alpha offset in slot 7 are
  // left as they were.
  for (int i = 0; i < 3; ++i) self->slots[static_cast<std::size_t>(i)] = Value(0);
  self->slots[4] = Value(static_cast<double>((rgb >> 16) & 0xFF));
  self->slots[5] = Value(static_cast<double>((rgb >> 8) & 0xFF));
  self->slots[6] = Value(static_cast<double>(rgb & 0xFF));
  return Value();
}

Value colorTransformConcat(Vm& vm, CallInfo& call) {
  Object* self = nativeInstance(call, kColorTransformClass);
  Object* other = call.arg(0).object();
  // Both objects must be native ColorTransforms, as the loop indexes their slots directly;
  // anything else leaves `this` unchanged.
  if (!self || !other || other->nativeClass != kColorTransformClass) return Value();
  for (std::size_t i = 0; i < 4; ++i) {
    // The old multiplier is saved because both results need it. The effect is that of applying the
    // argument first and `this` afterwards: multiplier 0.5 and offset 10 joined with 0.5 and 20
    // give offset 10 + 0.5 * 20 = 20 and multiplier 0.25.
    double m = vm.toNumber(self->slots[i]);
    self->slots[i + 4] = Value(vm.toNumber(self->slots[i + 4]) + m * vm.toNumber(other->slots[i + 4]));
    self->slots[i] = Value(m * vm.toNumber(other->slots[i]));
  }
  return Value();
}

Value colorTransformToString(Vm& vm, CallInfo& call) {
  std::string s = "(";
  for (int i = 0; i < 8; ++i) {
    if (i) s += ", ";
    s += std::string(kColorFields[i]) + "=" + shown(vm, call.thisValue, kColorFields[i]);
  }
  return Value(s + ")");
}

// Rectangle: x, y, width and height, with the arithmetic of the player's
// script (string addition and undefined comparisons included).

Value field(Vm& vm, const Value& o, const char* name) { return vm.get(o, name); }
// Script addition joins text when an operand is a string, so x = "10" plus width 5 gives "105" and
// not 15.
Value sum(Vm& vm, const Value& a, const Value& b) { return add(vm, a, b); }
// a < b and a >= b as compiled scripts compute them: the latter is not (a < b).
Value less(Vm& vm, const Value& a, const Value& b) { return lessThan(vm, a, b); }
// When lessThan yields undefined, the negation turns it into true, while less passes the undefined
// on and it counts as false. Replacing this with a swapped or numeric comparison would change the
// answer for such operands.
Value notLess(Vm& vm, const Value& a, const Value& b) { return Value(!vm.toBoolean(lessThan(vm, a, b))); }

// a && b && ...: the first value that is false, else the last.
Value all(Vm& vm, std::initializer_list<Value> values) {
  // The values were computed before the call, so this picks a result but skips no reads, unlike
  // the step-by-step checks in rectContainsAt. The deciding value itself is returned, which need
  // not be a boolean.
  Value last;
  for (const Value& v : values) {
    last = v;
    if (!vm.toBoolean(v)) return v;
  }
  return last;
}

Value rectangleConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.construct ? call.thisObject() : vm.newObject();
  const char* names[] = {"x", "y", "width", "height"};
  // The values are stored as passed, so string fields reach the later arithmetic as strings.
  for (std::size_t i = 0; i < 4; ++i) vm.set(Value(self), names[i], call.args.empty() ? Value(0) : call.arg(i));
  return Value(self);
}

// x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height, each
// part read and compared only when the ones before held.
Value rectContainsAt(Vm& vm, const Value& r, const Value& x, const Value& y) {
  Value v = notLess(vm, x, field(vm, r, "x"));
  if (!vm.toBoolean(v)) return v;
  // The left and top edges belong to the rectangle, the right and bottom ones do not: with x = 0
  // and width 10, 0 is inside and 10 is outside.
  v = less(vm, x, sum(vm, field(vm, r, "x"), field(vm, r, "width")));
  if (!vm.toBoolean(v)) return v;
  v = notLess(vm, y, field(vm, r, "y"));
  if (!vm.toBoolean(v)) return v;
  return less(vm, y, sum(vm, field(vm, r, "y"), field(vm, r, "height")));
}

Value rectContains(Vm& vm, CallInfo& call) { return rectContainsAt(vm, call.thisValue, call.arg(0), call.arg(1)); }

Value rectContainsPoint(Vm& vm, CallInfo& call) {
  return rectContainsAt(vm, call.thisValue, field(vm, call.arg(0), "x"), field(vm, call.arg(0), "y"));
}

Value rectContainsRectangle(Vm& vm, CallInfo& call) {
  const Value& self = call.thisValue;
  const Value& r = call.arg(0);
  // The far edges are worked out before any comparison, so all the fields are read even when the
  // first test fails. Shared edges are allowed, so a rectangle contains itself, and an empty one
  // at (10, 0) lies within (0, 0, 10, 10).
  Value right = sum(vm, field(vm, r, "x"), field(vm, r, "width"));
  Value bottom = sum(vm, field(vm, r, "y"), field(vm, r, "height"));
  Value myRight = sum(vm, field(vm, self, "x"), field(vm, self, "width"));
  Value myBottom = sum(vm, field(vm, self, "y"), field(vm, self, "height"));
  return all(vm, {notLess(vm, field(vm, r, "x"), field(vm, self, "x")), notLess(vm, field(vm, r, "y"), field(vm, self, "y")),
                  notLess(vm, myRight, right), notLess(vm, myBottom, bottom)});
}

Value rectEquals(Vm& vm, CallInfo& call) {
  Object* rectangleClass = vm.get(Value(flashPackage(vm, "geom")), "Rectangle").object();
  if (!vm.instanceOf(call.arg(0), rectangleClass)) return Value(false);
  // Fields are compared by the loose equality of scripts and not as numbers, as Point does. The
  // loop stops at the first difference, leaving later fields unread.
  for (const char* name : {"x", "y", "width", "height"})
    if (!looseEquals(vm, field(vm, call.arg(0), name), field(vm, call.thisValue, name))) return Value(false);
  return Value(true);
}

Value rectClone(Vm& vm, CallInfo& call) {
  Value args[4] = {field(vm, call.thisValue, "x"), field(vm, call.thisValue, "y"), field(vm, call.thisValue, "width"),
                   field(vm, call.thisValue, "height")};
  return Value(newOf(vm, call.thisObject(), args));
}

Value rectIsEmpty(Vm& vm, CallInfo& call) {
  // A negative size counts as empty, but NaN does not, because NaN <= 0 is false.
  return Value(vm.toNumber(field(vm, call.thisValue, "width")) <= 0 || vm.toNumber(field(vm, call.thisValue, "height")) <= 0);
}

Value rectSetEmpty(Vm& vm, CallInfo& call) {
  for (const char* name : {"x", "y", "width", "height"}) vm.set(call.thisValue, name, Value(0));
  return Value();
}

void moveBy(Vm& vm, const Value& self, const Value& dx, const Value& dy) {
  // The distance is added by script rules, so x = 1 moved by the string "2" becomes "12".
  // Inflating goes through numbers instead.
  vm.set(self, "x", sum(vm, field(vm, self, "x"), dx));
  vm.set(self, "y", sum(vm, field(vm, self, "y"), dy));
}

// Moves the near edge out by the amount and adds twice that to the size, so the centre stays put:
// x = 10, width = 20 and dx = 5 give x = 5 and width = 30. A negative amount shrinks the
// rectangle, with no stop at zero.
void growBy(Vm& vm, const Value& self, double dx, double dy) {
  vm.set(self, "x", Value(num(vm, self, "x") - dx));
  vm.set(self, "width", Value(num(vm, self, "width") + 2 * dx));
  vm.set(self, "y", Value(num(vm, self, "y") - dy));
  vm.set(self, "height", Value(num(vm, self, "height") + 2 * dy));
}

Value rectOffset(Vm& vm, CallInfo& call) {
  moveBy(vm, call.thisValue, call.arg(0), call.arg(1));
  return Value();
}

Value rectOffsetPoint(Vm& vm, CallInfo& call) {
  moveBy(vm, call.thisValue, field(vm, call.arg(0), "x"), field(vm, call.arg(0), "y"));
  return Value();
}

Value rectInflate(Vm& vm, CallInfo& call) {
  growBy(vm, call.thisValue, vm.toNumber(call.arg(0)), vm.toNumber(call.arg(1)));
  return Value();
}

Value rectInflatePoint(Vm& vm, CallInfo& call) {
  growBy(vm, call.thisValue, num(vm, call.arg(0), "x"), num(vm, call.arg(0), "y"));
  return Value();
}

struct Box {
  double left, top, right, bottom;
};

// Works in plain numbers, so string fields are added by value here. A negative width leaves right
// smaller than left; the edges are not put in order.
Box boxOf(Vm& vm, const Value& r) {
  double x = num(vm, r, "x"), y = num(vm, r, "y");
  return {x, y, x + num(vm, r, "width"), y + num(vm, r, "height")};
}

Value rectangleFrom(Vm& vm, Object* like, const Box& b) {
  Value args[4] = {Value(b.left), Value(b.top), Value(b.right - b.left), Value(b.bottom - b.top)};
  return Value(newOf(vm, like, args));
}

Value rectIntersection(Vm& vm, CallInfo& call) {
  Box a = boxOf(vm, call.thisValue), b = boxOf(vm, call.arg(0));
  Box r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Rectangles that merely touch give the zero rectangle, not one of zero width at the shared
  // edge. The test is negated so that a NaN edge in r also ends up here. For (0, 0, 10, 10) and
  // (6, 4, 10, 10) it passes, and the result is x = 6, y = 4, width 4, height 6.
  if (!(r.right > r.left && r.bottom > r.top)) r = {0, 0, 0, 0};
  return rectangleFrom(vm, call.thisObject(), r);
}

Value rectIntersects(Vm& vm, CallInfo& call) {
  Box a = boxOf(vm, call.thisValue), b = boxOf(vm, call.arg(0));
  // The comparisons are strict, so rectangles that share just an edge or a corner do not
  // intersect, which agrees with the zero result of rectIntersection.
  return Value(std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom));
}

// Empty rectangles are not skipped: joining (10, 10, 5, 5) with (0, 0, 0, 0) stretches the result
// to (0, 0, 15, 15).
Value rectUnion(Vm& vm, CallInfo& call) {
  Box a = boxOf(vm, call.thisValue), b = boxOf(vm, call.arg(0));
  return rectangleFrom(vm, call.thisObject(),
                       {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)});
}

Value rectToString(Vm& vm, CallInfo& call) {
  std::string s = "(x=" + shown(vm, call.thisValue, "x");
  s += ", y=" + shown(vm, call.thisValue, "y");
  s += ", w=" + shown(vm, call.thisValue, "width");
  s += ", h=" + shown(vm, call.thisValue, "height");
  return Value(s + ")");
}

// The edges and corners, read and set through x, y, width and height.
Value rectLeft(Vm& vm, CallInfo& call) { return field(vm, call.thisValue, "x"); }
Value rectTop(Vm& vm, CallInfo& call) { return field(vm, call.thisValue, "y"); }
// The edge uses script addition, while the corner getters use numbers. With x = 10 and width =
// "5", right is "105" but the x of bottomRight is 15.
Value rectRight(Vm& vm, CallInfo& call) { return sum(vm, field(vm, call.thisValue, "x"), field(vm, call.thisValue, "width")); }
Value rectBottom(Vm& vm, CallInfo& call) { return sum(vm, field(vm, call.thisValue, "y"), field(vm, call.thisValue, "height")); }
Value rectTopLeft(Vm& vm, CallInfo& call) { return Value(makePoint(vm, nullptr, num(vm, call.thisValue, "x"), num(vm, call.thisValue, "y"))); }
Value rectBottomRight(Vm& vm, CallInfo& call) {
  Box b = boxOf(vm, call.thisValue);
  return Value(makePoint(vm, nullptr, b.right, b.bottom));
}
Value rectSize(Vm& vm, CallInfo& call) {
  return Value(makePoint(vm, nullptr, num(vm, call.thisValue, "width"), num(vm, call.thisValue, "height")));
}

Value rectSetLeft(Vm& vm, CallInfo& call) {
  double v = vm.toNumber(call.arg(0));
  // The width must be set first, since it needs the old x; this keeps the right edge in place.
  // With x = 10 and width = 20, setting left to 15 gives width 20 + 10 - 15 = 15, and the right
  // edge is still 30.
  vm.set(call.thisValue, "width", Value(num(vm, call.thisValue, "width") + num(vm, call.thisValue, "x") - v));
  vm.set(call.thisValue, "x", Value(v));
  return Value();
}
Value rectSetTop(Vm& vm, CallInfo& call) {
  double v = vm.toNumber(call.arg(0));
  // As with the left edge, the height is worked out from the old y before y changes, so the bottom
  // edge does not move.
  vm.set(call.thisValue, "height", Value(num(vm, call.thisValue, "height") + num(vm, call.thisValue, "y") - v));
  vm.set(call.thisValue, "y", Value(v));
  return Value();
}
Value rectSetRight(Vm& vm, CallInfo& call) {
  // The left edge stays and the width absorbs the change: x = 10 and a right edge of 25 give width
  // 15. A right edge below x makes the width negative.
  vm.set(call.thisValue, "width", Value(vm.toNumber(call.arg(0)) - num(vm, call.thisValue, "x")));
  return Value();
}
Value rectSetBottom(Vm& vm, CallInfo& call) {
  vm.set(call.thisValue, "height", Value(vm.toNumber(call.arg(0)) - num(vm, call.thisValue, "y")));
  return Value();
}
Value rectSetTopLeft(Vm& vm, CallInfo& call) {
  // Both coordinates are read before the rectangle changes. The arrays are named locals because
  // the CallInfo objects refer to them as their arguments, so they must last until both setters
  // have run.
  Value left[1] = {field(vm, call.arg(0), "x")}, top[1] = {field(vm, call.arg(0), "y")};
  CallInfo l{call.thisValue, left, nullptr, false}, t{call.thisValue, top, nullptr, false};
  rectSetLeft(vm, l);
  rectSetTop(vm, t);
  return Value();
}
Value rectSetBottomRight(Vm& vm, CallInfo& call) {
  // The top left corner stays where it is, so just the size changes.
  vm.set(call.thisValue, "width", Value(num(vm, call.arg(0), "x") - num(vm, call.thisValue, "x")));
  vm.set(call.thisValue, "height", Value(num(vm, call.arg(0), "y") - num(vm, call.thisValue, "y")));
  return Value();
}
Value rectSetSize(Vm& vm, CallInfo& call) {
  // The point's coordinates are copied as raw values, unlike in the edge setters, which convert to
  // numbers.
  vm.set(call.thisValue, "width", field(vm, call.arg(0), "x"));
  vm.set(call.thisValue, "height", field(vm, call.arg(0), "y"));
  return Value();
}

// Transform: bound to the clip it was made for, the one a reference to a
// removed clip finds at its path then (none: it stays unbound).

Value transformConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.thisObject();
  Object* clip = call.arg(0).object();
  if (clip && clip->kind == ObjectKind::Clip) clip = vm.resolveClip(clip);
  // The kind is tested again because resolveClip can replace or lose the clip. If a check fails,
  // the object is returned without a native slot and its accessors find no clip.
  if (call.construct && self && clip && clip->kind == ObjectKind::Clip) {
    const Value slots[1] = {Value(clip)};
    makeNativeInstance(self, kTransformClass, slots);
  }
  return call.thisValue;
}

// The clip may have been removed since the Transform was made, so its existence is checked at each
// use. Callers test the result as a truth value, so kNoClip has to count as false.
ClipId transformClip(Vm& vm, CallInfo& call) {
  Object* self = nativeInstance(call, kTransformClass);
  Object* clip = self ? self->slots[0].object() : nullptr;
  return clip && vm.host().exists(clip->clip) ? clip->clip : kNoClip;
}

Value makeColorTransform(Vm& vm, const ColorTransformValues& t) {
  // The host keeps multipliers as percentages and scripts see fractions, so 50 becomes 0.5.
  // Offsets pass through unscaled. The order is the one the ColorTransform constructor expects.
  Value args[8] = {Value(t.ra / 100), Value(t.ga / 100), Value(t.ba / 100), Value(t.aa / 100),
                   Value(t.rb),       Value(t.gb),       Value(t.bb),       Value(t.ab)};
  return vm.construct(vm.get(Value(flashPackage(vm, "geom")), "ColorTransform"), args);
}

// The parent's transform after the child's, in the player's 8.8 fixed point:
// multipliers multiply, offsets scale and add, each product rounded down.
ColorTransformValues concatenate(const ColorTransformValues& parent, const ColorTransformValues& child) {
  // A percentage becomes a whole number of 256ths: 50 gives 128, and 33 gives 84 from 84.48. Two
  // multipliers of 33 then make floor(84 * 84 / 256) = 27, or 10.546875 percent, slightly below
  // the exact 10.89.
  auto fixed = [](double percent) { return std::round(percent * 256 / 100); };
  auto mult = [&](double p, double c) { return std::floor(fixed(p) * fixed(c) / 256) * 100 / 256; };
  // The child's offset is scaled by the parent's multiplier before the parent's offset is added.
  // Rounding is downward for negatives as well: multiplier 50, parent offset 10 and child offset
  // -5 give 10 + floor(-2.5) = 7.
  auto offset = [&](double pm, double po, double co) { return po + std::floor(fixed(pm) * co / 256); };
  ColorTransformValues r;
  r.ra = mult(parent.ra, child.ra), r.rb = offset(parent.ra, parent.rb, child.rb);
  r.ga = mult(parent.ga, child.ga), r.gb = offset(parent.ga, parent.gb, child.gb);
  r.ba = mult(parent.ba, child.ba), r.bb = offset(parent.ba, parent.bb, child.bb);
  r.aa = mult(parent.aa, child.aa), r.ab = offset(parent.aa, parent.ab, child.ab);
  return r;
}

Value transformColorGet(Vm& vm, CallInfo& call) {
  ClipId c = transformClip(vm, call);
  return c ? makeColorTransform(vm, vm.host().colorTransform(c)) : Value();
}

Value transformColorSet(Vm& vm, CallInfo& call) {
  ClipId c = transformClip(vm, call);
  Object* from = call.arg(0).object();
  // The slot count is checked along with the class because all eight slots are read below.
  if (!c || !from || from->nativeClass != kColorTransformClass || from->slots.size() < 8) return Value();
  // The clip keeps multipliers in 8.8 fixed point and offsets in whole units.
  auto mult = [&](std::size_t i) { return std::trunc(vm.toNumber(from->slots[i]) * 256) / 256 * 100; };
  // Offsets are cut toward zero, so -3.7 becomes -3, whereas concatenate rounds down.
  auto offset = [&](std::size_t i) { return std::trunc(vm.toNumber(from->slots[i])); };
  ColorTransformValues t;
  // A script multiplier of 0.3 is 76.8 in 256ths, is cut to 76, and reaches the host as 29.6875
  // percent.
  t.ra = mult(0), t.ga = mult(1), t.ba = mult(2), t.aa = mult(3);
  t.rb = offset(4), t.gb = offset(5), t.bb = offset(6), t.ab = offset(7);
  vm.host().setColorTransform(c, t);
  return Value();
}

Value transformConcatenatedColor(Vm& vm, CallInfo& call) {
  ClipId c = transformClip(vm, call);
  if (!c) return Value();
  ColorTransformValues t = vm.host().colorTransform(c);
  // Walks outward from the clip, with the parent as the first argument and the result so far as
  // the child. The direction matters because each step rounds and scales the inner offsets.
  for (ClipId p = vm.host().parent(c); p; p = vm.host().parent(p)) t = concatenate(vm.host().colorTransform(p), t);
  return makeColorTransform(vm, t);
}

Value makeMatrix(Vm& vm, const Placement& m) {
  Value args[6] = {Value(m.a), Value(m.b), Value(m.c), Value(m.d), Value(m.tx), Value(m.ty)};
  return vm.construct(vm.get(Value(flashPackage(vm, "geom")), "Matrix"), args);
}

Value transformMatrix(Vm& vm, CallInfo& call) {
  ClipId c = transformClip(vm, call);
  return c ? makeMatrix(vm, clipPlacement(vm, c)) : Value();
}

Value transformConcatenatedMatrix(Vm& vm, CallInfo& call) {
  ClipId c = transformClip(vm, call);
  if (!c) return Value();
  Placement m = clipPlacement(vm, c);
  for (ClipId p = vm.host().parent(c); p; p = vm.host().parent(p)) {
    Placement q = clipPlacement(vm, p);
    // The same product as multiply, with the inner matrix first. The braced list is complete
    // before it is assigned, so each term uses the old m. A child at tx = 10 in a parent with a =
    // 2 and tx = 5 ends at 10 * 2 + 5 = 25.
    m = {m.a * q.a + m.b * q.c, m.a * q.b + m.b * q.d, m.c * q.a + m.d * q.c, m.c * q.b + m.d * q.d,
         m.tx * q.a + m.ty * q.c + q.tx, m.tx * q.b + m.ty * q.d + q.ty};
  }
  return makeMatrix(vm, m);
}

// MovieClip.transform: a new Transform for the clip each time; setting one copies its colours.
Value clipTransformGet(Vm& vm, CallInfo& call) {
  Object* self = call.thisObject();
  if (!self || self->kind != ObjectKind::Clip) return Value();
  Value args[1] = {call.thisValue};
  return vm.construct(vm.get(Value(flashPackage(vm, "geom")), "Transform"), args);
}

Value clipTransformSet(Vm& vm, CallInfo& call) {
  Object* self = call.thisObject();
  Object* from = call.arg(0).object();
  if (!self || self->kind != ObjectKind::Clip || !from || from->nativeClass != kTransformClass) return Value();
  // The colour getter and setter are called directly with hand-made CallInfo objects. If the
  // source clip no longer exists, the getter returns no object and the setter then leaves this
  // clip's colours alone. The matrix is not copied.
  CallInfo source{call.arg(0), {}, nullptr, false};
  Value colors[1] = {transformColorGet(vm, source)};
  Value mine = clipTransformGet(vm, call);
  CallInfo target{mine, colors, nullptr, false};
  transformColorSet(vm, target);
  return Value();
}
// Serves as the setter of read-only Transform properties, so that an assignment is accepted and
// has no effect.
Value nothing(Vm&, CallInfo&) { return Value(); }

void scriptMethod(Vm& vm, Object* on, std::string_view name, NativeFunction fn) {
  defineMethodWithPrototype(vm, on, name, fn, 0);
}

// Leaves the property's flags to the caller. A null set leaves the property without a setter, as
// for the length of a Point.
void addAccessor(Vm& vm, Object* on, std::string_view name, NativeFunction get, NativeFunction set) {
  Property& p = on->props.add(std::string(name));
  p.getter = vm.newNative(get);
  p.setter = set ? vm.newNative(set) : nullptr;
}

}  // namespace

void installGeom(Vm& vm) {
  if (vm.version() < 6) return;
  Object* geom = flashPackage(vm, "geom");

  Object* point = defineScriptClass(vm, geom, "Point", pointConstructor, 0);
  Object* pp = vm.get(Value(point), "prototype").object();
  // Functions placed on the class itself are called without an instance, so they take their points
  // or numbers from the arguments; those on the prototype work on `this`.
  scriptMethod(vm, point, "distance", pointDistance);
  scriptMethod(vm, point, "interpolate", pointInterpolate);
  scriptMethod(vm, point, "polar", pointPolar);
  scriptMethod(vm, pp, "add", pointAdd);
  scriptMethod(vm, pp, "clone", pointClone);
  scriptMethod(vm, pp, "equals", pointEquals);
  scriptMethod(vm, pp, "normalize", pointNormalize);
  scriptMethod(vm, pp, "offset", pointOffset);
  scriptMethod(vm, pp, "subtract", pointSubtract);
  scriptMethod(vm, pp, "toString", pointToString);
  addAccessor(vm, pp, "length", pointLength, nullptr);

  Object* matrix = defineScriptClass(vm, geom, "Matrix", matrixConstructor, kVersion8);
  Object* mp = vm.get(Value(matrix), "prototype").object();
  struct Method {
    const char* name;
    NativeFunction fn;
  };
  const Method matrixMethods[] = {
      {"clone", matrixClone},         {"concat", matrixConcat},
      {"createBox", matrixCreateBox}, {"createGradientBox", matrixCreateGradientBox},
      {"deltaTransformPoint", matrixDeltaTransformPoint},
      {"identity", matrixIdentity},   {"invert", matrixInvert},
      {"rotate", matrixRotate},       {"scale", matrixScale},
      {"toString", matrixToString},   {"transformPoint", matrixTransformPoint},
      {"translate", matrixTranslate},
  };
  for (const Method& m : matrixMethods) scriptMethod(vm, mp, m.name, m.fn);

  Object* ct = defineScriptClass(vm, geom, "ColorTransform", colorTransformConstructor, 0);
  Object* cp = vm.get(Value(ct), "prototype").object();
  // Movies before SWF 8 do not see the accessors: what they set stays on the object.
  for (std::size_t i = 0; i < 8; ++i) defineSlotProperty(vm, cp, kColorFields[i], kColorTransformClass, i, true);
  addAccessor(vm, cp, "rgb", colorTransformRgbGet, colorTransformRgbSet);
  // Must run after the accessors have been added, as it picks them out by isVirtual. The
  // assignment replaces their flags instead of adding to them, and toString, being an ordinary
  // method, is passed over.
  for (Property& p : cp->props.all())
    if (p.isVirtual()) p.flags = kVersion8;
  vm.defineNative(cp, "concat", colorTransformConcat, kVersion8);
  scriptMethod(vm, cp, "toString", colorTransformToString);

  Object* rectangle = defineScriptClass(vm, geom, "Rectangle", rectangleConstructor, 0);
  Object* rp = vm.get(Value(rectangle), "prototype").object();
  const Method rectangleMethods[] = {
      {"clone", rectClone},           {"contains", rectContains},       {"containsPoint", rectContainsPoint},
      {"containsRectangle", rectContainsRectangle}, {"equals", rectEquals}, {"inflate", rectInflate},
      {"inflatePoint", rectInflatePoint}, {"intersection", rectIntersection}, {"intersects", rectIntersects},
      {"isEmpty", rectIsEmpty},       {"offset", rectOffset},           {"offsetPoint", rectOffsetPoint},
      {"setEmpty", rectSetEmpty},     {"toString", rectToString},       {"union", rectUnion},
  };
  for (const Method& m : rectangleMethods) scriptMethod(vm, rp, m.name, m.fn);
  // The edge and corner accessors get no version flag, unlike those of ColorTransform and
  // Transform.
  addAccessor(vm, rp, "left", rectLeft, rectSetLeft);
  addAccessor(vm, rp, "top", rectTop, rectSetTop);
  addAccessor(vm, rp, "right", rectRight, rectSetRight);
  addAccessor(vm, rp, "bottom", rectBottom, rectSetBottom);
  addAccessor(vm, rp, "topLeft", rectTopLeft, rectSetTopLeft);
  addAccessor(vm, rp, "bottomRight", rectBottomRight, rectSetBottomRight);
  addAccessor(vm, rp, "size", rectSize, rectSetSize);

  Object* transform = defineScriptClass(vm, geom, "Transform", transformConstructor, 0);
  Object* tp = vm.get(Value(transform), "prototype").object();
  addAccessor(vm, tp, "colorTransform", transformColorGet, transformColorSet);
  addAccessor(vm, tp, "concatenatedColorTransform", transformConcatenatedColor, nothing);
  addAccessor(vm, tp, "concatenatedMatrix", transformConcatenatedMatrix, nothing);
  addAccessor(vm, tp, "matrix", transformMatrix, nothing);
  addAccessor(vm, tp, "pixelBounds", nothing, nothing);
  // As for ColorTransform, the flags are set once all the accessors exist; one added after this
  // loop would miss the version limit.
  for (Property& p : tp->props.all())
    if (p.isVirtual()) p.flags = kVersion8;
  if (Object* clipProto = vm.protos().movieClip) {
    addAccessor(vm, clipProto, "transform", clipTransformGet, clipTransformSet);
    // The property was added on the line before, so the lookup finds it. Its flags are set here
    // because addAccessor does not set them.
    clipProto->props.find("transform", true)->flags = kDontEnum | kDontDelete | kVersion8;
  }
}

}  // namespace engine::script
