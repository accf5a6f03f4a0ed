// flash.display.BitmapData: pixels a script makes and changes, shown with
// MovieClip.attachBitmap and beginBitmapFill. The pixels live in a pixel
// store shared with the display objects that show them; an object whose
// size was out of range, or that was disposed, has none and answers -1.
#include <algorithm>
#include <cmath>

#include "engine/render/filters.h"
#include "engine/render/pixel_effects.h"
#include "engine/render/pixel_store.h"
#include "engine/script/builtins.h"

namespace engine::script {
namespace {

using render::PixelStore;

// Bulk pixel work costs script steps, so loops of it end with the frame's budget.
bool chargePixels(Vm& vm, std::int64_t pixels) {
  return vm.charge(static_cast<std::uint64_t>(std::max<std::int64_t>(pixels, 0)) / 16 + 1);
}

Object* bitmapObject(const Value& v) {
  Object* o = v.object();
  return o && o->nativeClass == kBitmapDataClass ? o : nullptr;
}

// The live pixels of a BitmapData value, or null.
PixelStore* storeOf(const Value& v) {
  Object* o = bitmapObject(v);
  return o && o->pixels && !o->pixels->disposed() ? o->pixels.get() : nullptr;
}

int clampedInt(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

int intArg(Vm& vm, const CallInfo& call, std::size_t i) { return clampedInt(numberArg(vm, call, i, 0)); }

// A matrix object's a, b, c, d, tx and ty, kept finite and within what
// the renderer's floats hold.
void matrixOf(Vm& vm, const Value& from, double* m) {
  const char* names[] = {"a", "b", "c", "d", "tx", "ty"};
  for (int i = 0; i < 6; ++i) {
    double v = vm.toNumber(vm.get(from, names[i]));
    m[i] = std::isfinite(v) ? std::clamp(v, -1e7, 1e7) : 0;
  }
}

// A rectangle value's x, y, width and height as pixel bounds.
IntRect rectOf(Vm& vm, const Value& r) {
  auto num = [&](const char* name) { return static_cast<std::int64_t>(clampedInt(vm.toNumber(vm.get(r, name)))); };
  std::int64_t x = num("x"), y = num("y");
  auto clamp = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
  return {clamp(x), clamp(y), clamp(x + num("width")), clamp(y + num("height"))};
}

void givePixels(Object* o, std::shared_ptr<PixelStore> pixels) {
  o->nativeClass = kBitmapDataClass;
  o->pixels = std::move(pixels);
}

Value newBitmap(Vm& vm, std::shared_ptr<PixelStore> pixels) {
  Object* cls = vm.get(Value(flashPackage(vm, "display")), "BitmapData").object();
  Object* o = vm.newObject(cls ? vm.get(Value(cls), "prototype").object() : nullptr);
  givePixels(o, std::move(pixels));
  return Value(o);
}

// new BitmapData(width, height[, transparent = true[, fill = 0xFFFFFFFF]])
Value bitmapConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.thisObject();
  // super(...) in a subclass's constructor makes its instance a bitmap; a
  // plain call makes nothing.
  if (!call.construct &&
      (!self || self->kind != ObjectKind::Plain || self->pixels || !vm.instanceOf(call.thisValue, call.callee)))
    return Value();
  int w = intArg(vm, call, 0), h = intArg(vm, call, 1);
  bool transparent = call.args.size() < 3 || vm.toBoolean(call.args[2]);
  std::uint32_t fill = toUint32(numberArg(vm, call, 3, 4294967295.0));
  std::shared_ptr<PixelStore> pixels;
  if (w >= 1 && h >= 1 && w <= PixelStore::kMaxSide && h <= PixelStore::kMaxSide &&
      chargePixels(vm, std::int64_t{w} * h))
    pixels = PixelStore::make(w, h, transparent, fill);
  givePixels(self, std::move(pixels));
  return Value(self);
}

template <int Which>
Value getter(Vm& vm, CallInfo& call) {
  PixelStore* s = storeOf(call.thisValue);
  if (!bitmapObject(call.thisValue)) return Value();
  if (!s) return Value(-1);
  if constexpr (Which == 0) return Value(s->width());
  if constexpr (Which == 1) return Value(s->height());
  if constexpr (Which == 2) return Value(s->transparent());
  // The Rectangle class as it is now: a script may have replaced it.
  Value cls = vm.get(Value(flashPackage(vm, "geom")), "Rectangle");
  if (!cls.object() || !cls.object()->isFunction()) return Value(-1);
  Value args[4] = {Value(0), Value(0), Value(s->width()), Value(s->height())};
  return vm.construct(cls, args);
}

template <bool WithAlpha>
Value getPixel(Vm& vm, CallInfo& call) {
  PixelStore* s = storeOf(call.thisValue);
  if (!s) return bitmapObject(call.thisValue) ? Value(-1) : Value();
  std::uint32_t p = s->pixel32(intArg(vm, call, 0), intArg(vm, call, 1));
  return Value(static_cast<double>(WithAlpha ? p : p & 0x00FFFFFFu));
}

template <bool WithAlpha>
Value setPixel(Vm& vm, CallInfo& call) {
  PixelStore* s = storeOf(call.thisValue);
  if (!s || call.args.size() < 3) return Value();
  int x = intArg(vm, call, 0), y = intArg(vm, call, 1);
  std::uint32_t c = toUint32(vm.toNumber(call.args[2]));
  if (WithAlpha) s->setPixel32(x, y, c);
  else s->setPixel(x, y, c);
  return Value();
}

Value fillRect(Vm& vm, CallInfo& call) {
  PixelStore* s = storeOf(call.thisValue);
  if (!s || call.args.size() < 2 || !call.args[0].object()) return Value();
  IntRect r = rectOf(vm, call.args[0]);
  std::uint32_t c = toUint32(vm.toNumber(call.args[1]));
  if (chargePixels(vm, std::int64_t{s->width()} * s->height())) s->fillRect(r, c);
  return Value();
}

// copyPixels(source, sourceRect, destPoint[, alphaBitmap, alphaPoint, mergeAlpha])
Value copyPixels(Vm& vm, CallInfo& call) {
  PixelStore* s = storeOf(call.thisValue);
  PixelStore* from = storeOf(call.arg(0));
  if (!s || !from || !call.arg(1).object() || !call.arg(2).object()) return Value();
  IntRect r = rectOf(vm, call.arg(1));
  auto coord = [&](const Value& p, const char* name) { return clampedInt(vm.toNumber(vm.get(p, name))); };
  int dx = coord(call.arg(2), "x"), dy = coord(call.arg(2), "y");
  PixelStore* alpha = storeOf(call.arg(3));
  int ax = 0, ay = 0;
  if (alpha && call.arg(4).object()) ax = coord(call.arg(4), "x"), ay = coord(call.arg(4), "y");
  bool merge = vm.toBoolean(call.arg(5));
  if (chargePixels(vm, std::int64_t{s->width()} * s->height())) s->copyPixels(*from, r, dx, dy, alpha, ax, ay, merge);
  return Value();
}

Value cloneBitmap(Vm& vm, CallInfo& call) {
  Object* self = bitmapObject(call.thisValue);
  if (!self) return Value();
  PixelStore* s = storeOf(call.thisValue);
  if (s && !chargePixels(vm, std::int64_t{s->width()} * s->height())) return Value();
  return newBitmap(vm, s ? s->clone() : nullptr);
}

// A flash.geom.ColorTransform's values, as the Color class gives them.
ColorTransformValues colorTransformOf(Vm& vm, const Value& v) {
  ColorTransformValues cx;
  if (Object* t = v.object(); t && t->nativeClass == kColorTransformClass && t->slots.size() >= 8) {
    double* fields[] = {&cx.ra, &cx.ga, &cx.ba, &cx.aa, &cx.rb, &cx.gb, &cx.bb, &cx.ab};
    for (std::size_t i = 0; i < 8; ++i) *fields[i] = vm.toNumber(t->slots[i]) * (i < 4 ? 100 : 1);
  }
  return cx;
}

// colorTransform(rect, colorTransform)
Value colorTransform(Vm& vm, CallInfo& call) {
  PixelStore* s = storeOf(call.thisValue);
  if (!s || !call.arg(0).object() || !call.arg(1).object()) return Value();
  ColorTransformValues v = colorTransformOf(vm, call.arg(1));
  auto mul = [](double percent) { return std::isfinite(percent) ? static_cast<float>(std::clamp(percent, -1e6, 1e6) / 100) : 0.0f; };
  auto add = [](double o) { return std::isfinite(o) ? static_cast<float>(std::clamp(o, -1e6, 1e6)) : 0.0f; };
  ColorTransform cx{mul(v.ra), mul(v.ga), mul(v.ba), mul(v.aa), add(v.rb), add(v.gb), add(v.bb), add(v.ab)};
  if (chargePixels(vm, std::int64_t{s->width()} * s->height() * 4)) s->colorTransform(rectOf(vm, call.arg(0)), cx);
  return Value();
}

Value floodFill(Vm& vm, CallInfo& call) {
  PixelStore* s = storeOf(call.thisValue);
  if (!s || call.args.size() < 3) return Value();
  if (chargePixels(vm, std::int64_t{s->width()} * s->height() * 4))
    s->floodFill(intArg(vm, call, 0), intArg(vm, call, 1), toUint32(vm.toNumber(call.args[2])));
  return Value();
}

// getColorBoundsRect(mask, color[, findColor = true]): the box of the
// pixels whose colour under the mask is (or, not finding, is not) `color`.
Value getColorBoundsRect(Vm& vm, CallInfo& call) {
  PixelStore* s = storeOf(call.thisValue);
  if (!s || call.args.size() < 2) return Value();
  std::uint32_t mask = toUint32(vm.toNumber(call.args[0])), color = toUint32(vm.toNumber(call.args[1]));
  bool find = call.args.size() < 3 || vm.toBoolean(call.args[2]);
  if (!chargePixels(vm, std::int64_t{s->width()} * s->height() * 2)) return Value();
  int x0 = s->width(), y0 = s->height(), x1 = -1, y1 = -1;
  for (int y = 0; y < s->height(); ++y)
    for (int x = 0; x < s->width(); ++x)
      if (((s->pixel32(x, y) & mask) == color) == find) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) x0 = y0 = 0, x1 = y1 = -1;
  Value cls = vm.get(Value(flashPackage(vm, "geom")), "Rectangle");
  Value args[4] = {Value(x0), Value(y0), Value(x1 - x0 + 1), Value(y1 - y0 + 1)};
  return vm.construct(cls, args);
}

// scroll(x, y): the pixels moved by that much; what they leave keeps its colour.
Value scroll(Vm& vm, CallInfo& call) {
  PixelStore* s = storeOf(call.thisValue);
  if (!s) return Value();
  if (chargePixels(vm, std::int64_t{s->width()} * s->height()))
    s->copyPixels(*s, {0, 0, s->width(), s->height()}, intArg(vm, call, 0), intArg(vm, call, 1), nullptr, 0, 0, false);
  return Value();
}

// draw(source[, matrix, colorTransform, blendMode, clipRect, smoothing]):
// a clip or another bitmap rendered onto this one in the blend mode, only
// within clipRect when there is one.
Value drawSource(Vm& vm, CallInfo& call) {
  PixelStore* s = storeOf(call.thisValue);
  Object* source = call.arg(0).object();
  if (!s || !source) return Value();
  ClipId clip = source->kind == ObjectKind::Clip && vm.host().exists(source->clip) ? source->clip : kNoClip;
  PixelStore* bitmap = storeOf(call.arg(0));
  if (!clip && !bitmap) return Value();
  BitmapDraw how;
  if (call.arg(1).object()) matrixOf(vm, call.arg(1), how.matrix);
  how.cx = colorTransformOf(vm, call.arg(2));
  how.blendMode = blendModeOf(vm, call.arg(3));
  how.clipRect = call.arg(4).object() ? rectOf(vm, call.arg(4)) : IntRect{0, 0, s->width(), s->height()};
  how.smooth = vm.toBoolean(call.arg(5));
  if (chargePixels(vm, std::int64_t{s->width()} * s->height() * 4)) vm.host().drawIntoBitmap(*s, clip, bitmap, how);
  return Value();
}

// The rectangle, point and source the effects below read: (source,
// sourceRect, destPoint, ...). False when one is missing.
struct Transfer {
  PixelStore* target = nullptr;
  PixelStore* source = nullptr;
  IntRect area{};
  int dx = 0, dy = 0;
};

int coordOf(Vm& vm, const Value& point, const char* name) { return clampedInt(vm.toNumber(vm.get(point, name))); }

bool transferOf(Vm& vm, CallInfo& call, Transfer& t) {
  t.target = storeOf(call.thisValue);
  t.source = storeOf(call.arg(0));
  if (!t.target || !t.source || !call.arg(1).object() || !call.arg(2).object()) return false;
  t.area = rectOf(vm, call.arg(1));
  t.dx = coordOf(vm, call.arg(2), "x"), t.dy = coordOf(vm, call.arg(2), "y");
  return chargePixels(vm, std::int64_t{t.target->width()} * t.target->height() * 2);
}

// merge(source, sourceRect, destPoint, redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier)
Value merge(Vm& vm, CallInfo& call) {
  Transfer t;
  if (!transferOf(vm, call, t)) return Value();
  const int multipliers[4] = {intArg(vm, call, 3), intArg(vm, call, 4), intArg(vm, call, 5), intArg(vm, call, 6)};
  render::mergePixels(*t.target, *t.source, t.area, t.dx, t.dy, multipliers);
  return Value();
}

// copyChannel(source, sourceRect, destPoint, sourceChannel, destChannel)
Value copyChannel(Vm& vm, CallInfo& call) {
  Transfer t;
  if (!transferOf(vm, call, t)) return Value();
  render::copyChannel(*t.target, *t.source, t.area, t.dx, t.dy, intArg(vm, call, 3), intArg(vm, call, 4));
  return Value();
}

// paletteMap(source, sourceRect, destPoint[, redArray, greenArray, blueArray, alphaArray])
Value paletteMap(Vm& vm, CallInfo& call) {
  Transfer t;
  if (!transferOf(vm, call, t)) return Value();
  render::ChannelTable tables[4];
  const render::ChannelTable* given[4] = {};
  for (int c = 0; c < 4; ++c) {
    Object* array = call.arg(std::size_t(3 + c)).object();
    if (!array || array->kind != ObjectKind::Array) continue;
    const std::vector<Value> values = elementsOf(vm, array);
    for (std::size_t i = 0; i < 256; ++i) tables[c][i] = i < values.size() ? toUint32(vm.toNumber(values[i])) : 0;
    given[c] = &tables[c];
  }
  render::paletteMap(*t.target, *t.source, t.area, t.dx, t.dy, given);
  return Value();
}

// threshold(source, sourceRect, destPoint, operation, threshold[, color = 0, mask = 0xFFFFFFFF, copySource = false]):
// how many pixels compared true; 0 for an operation it does not know.
Value threshold(Vm& vm, CallInfo& call) {
  Transfer t;
  if (!transferOf(vm, call, t)) return Value();
  const std::string op = vm.toString(call.arg(3));
  const std::pair<const char*, render::Comparison> ops[] = {
      {"<", render::Comparison::Less},     {"<=", render::Comparison::LessOrEqual},
      {">", render::Comparison::Greater},  {">=", render::Comparison::GreaterOrEqual},
      {"==", render::Comparison::Equal},   {"!=", render::Comparison::NotEqual}};
  const auto* found = std::find_if(std::begin(ops), std::end(ops), [&](const auto& o) { return op == o.first; });
  if (found == std::end(ops)) return Value(0);
  const std::uint32_t limit = toUint32(vm.toNumber(call.arg(4))), color = toUint32(numberArg(vm, call, 5, 0));
  const std::uint32_t mask = toUint32(numberArg(vm, call, 6, 4294967295.0));
  return Value(static_cast<double>(render::threshold(*t.target, *t.source, t.area, t.dx, t.dy, found->second, limit,
                                                     color, mask, vm.toBoolean(call.arg(7)))));
}

// noise(randomSeed[, low = 0, high = 255, channelOptions = 7, grayScale = false])
Value noise(Vm& vm, CallInfo& call) {
  PixelStore* s = storeOf(call.thisValue);
  if (!s || call.args.empty() || !chargePixels(vm, std::int64_t{s->width()} * s->height() * 4)) return Value();
  render::noise(*s, toUint32(vm.toNumber(call.args[0])), clampedInt(numberArg(vm, call, 1, 0)),
                clampedInt(numberArg(vm, call, 2, 255)), clampedInt(numberArg(vm, call, 3, 7)),
                vm.toBoolean(call.arg(4)));
  return Value();
}

// pixelDissolve(source, sourceRect, destPoint[, randomSeed = 0, numPixels, fillColor = 0]):
// the seed to go on with. numPixels defaults to a thirtieth of the area.
Value pixelDissolve(Vm& vm, CallInfo& call) {
  Transfer t;
  if (!transferOf(vm, call, t)) return Value();
  const std::int64_t area = std::int64_t{t.area.x1 - t.area.x0} * (t.area.y1 - t.area.y0);
  const double count = numberArg(vm, call, 4, static_cast<double>(std::max<std::int64_t>(area, 0) / 30));
  const std::uint32_t seed = toUint32(numberArg(vm, call, 3, 0));
  return Value(static_cast<double>(render::pixelDissolve(*t.target, *t.source, t.area, t.dx, t.dy, seed,
                                                         static_cast<std::int64_t>(clampedInt(count)),
                                                         toUint32(numberArg(vm, call, 5, 0)))));
}

// perlinNoise(baseX, baseY, numOctaves, randomSeed, stitch, fractalNoise[, channelOptions = 7, grayScale = false,
// offsets])
Value perlinNoise(Vm& vm, CallInfo& call) {
  PixelStore* s = storeOf(call.thisValue);
  if (!s || call.args.size() < 6) return Value();
  render::PerlinOptions o;
  o.baseX = vm.toNumber(call.args[0]), o.baseY = vm.toNumber(call.args[1]);
  o.octaves = std::clamp(intArg(vm, call, 2), 1, 16);
  o.seed = toUint32(vm.toNumber(call.args[3]));
  o.stitch = vm.toBoolean(call.args[4]), o.fractal = vm.toBoolean(call.args[5]);
  o.channels = clampedInt(numberArg(vm, call, 6, 7));
  o.gray = vm.toBoolean(call.arg(7));
  if (Object* offsets = call.arg(8).object(); offsets && offsets->kind == ObjectKind::Array)
    for (const Value& point : elementsOf(vm, offsets)) {
      if (o.offsets.size() == static_cast<std::size_t>(o.octaves)) break;
      auto num = [&](const char* name) {
        const double v = vm.toNumber(vm.get(point, name));
        return std::isfinite(v) ? std::clamp(v, -1e9, 1e9) : 0.0;
      };
      o.offsets.push_back({num("x"), num("y")});
    }
  if (chargePixels(vm, std::int64_t{s->width()} * s->height() * o.octaves * 16)) render::perlinNoise(*s, o);
  return Value();
}

// hitTest(firstPoint, firstAlphaThreshold, secondObject[, secondBitmapPoint, secondAlphaThreshold = 1]):
// whether this bitmap, placed at firstPoint, has a pixel at least that
// opaque at a point, within a rectangle, or where another bitmap has one.
Value hitTest(Vm& vm, CallInfo& call) {
  PixelStore* s = storeOf(call.thisValue);
  if (!s || !call.arg(0).object() || !call.arg(2).object()) return Value();
  const int x = coordOf(vm, call.arg(0), "x"), y = coordOf(vm, call.arg(0), "y");
  const int alpha = intArg(vm, call, 1);
  if (!chargePixels(vm, std::int64_t{s->width()} * s->height())) return Value();
  if (PixelStore* other = storeOf(call.arg(2))) {
    int ox = 0, oy = 0;
    if (call.arg(3).object()) ox = coordOf(vm, call.arg(3), "x"), oy = coordOf(vm, call.arg(3), "y");
    return Value(render::bitmapsMeet(*s, x, y, alpha, *other, ox, oy, clampedInt(numberArg(vm, call, 4, 1))));
  }
  if (bitmapObject(call.arg(2))) return Value(false);  // disposed
  const Value& second = call.arg(2);
  const bool isRectangle = !vm.get(second, "width").isUndefined() && !vm.get(second, "height").isUndefined();
  IntRect r;
  if (isRectangle) {
    r = rectOf(vm, second);
  } else {
    const int px = coordOf(vm, second, "x"), py = coordOf(vm, second, "y");
    r = {px, py, px == INT32_MAX ? px : px + 1, py == INT32_MAX ? py : py + 1};
  }
  auto shift = [](std::int32_t v, int by) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{v} - by, INT32_MIN, INT32_MAX));
  };
  return Value(render::alphaIn(*s, {shift(r.x0, x), shift(r.y0, y), shift(r.x1, x), shift(r.y1, y)}, alpha));
}

Value rectangleValue(Vm& vm, const IntRect& r) {
  Value cls = vm.get(Value(flashPackage(vm, "geom")), "Rectangle");
  Value args[4] = {Value(r.x0), Value(r.y0), Value(double(r.x1) - r.x0), Value(double(r.y1) - r.y0)};
  return vm.construct(cls, args);
}

// generateFilterRect(sourceRect, filter): the area the filter's result takes.
Value generateFilterRect(Vm& vm, CallInfo& call) {
  PixelStore* s = storeOf(call.thisValue);
  Filter f;
  if (!s || !call.arg(0).object() || !filterOf(vm, call.arg(1), f)) return Value();
  const IntRect r = rectOf(vm, call.arg(0));
  return rectangleValue(vm, render::grow(r, render::filterReach(std::span(&f, 1), 1)));
}

// applyFilter(source, sourceRect, destPoint, filter): the source's area
// filtered, and all it spreads to, in place of what is here; 0 when done.
Value applyFilter(Vm& vm, CallInfo& call) {
  Transfer t;
  Filter f;
  if (!transferOf(vm, call, t) || !filterOf(vm, call.arg(3), f)) return Value(-1);
  const IntRect inside{std::max(t.area.x0, 0), std::max(t.area.y0, 0), std::min(t.area.x1, t.source->width()),
                       std::min(t.area.y1, t.source->height())};
  if (inside.empty()) return Value(0);
  const IntRect grown = render::grow(inside, render::filterReach(std::span(&f, 1), 1));
  const std::int64_t w = std::int64_t{grown.x1} - grown.x0, h = std::int64_t{grown.y1} - grown.y0;
  // (The filter's reach is bounded, but keep the scratch image to what a
  // few of the largest bitmaps hold.)
  if (w * h > 4 * std::int64_t{PixelStore::kMaxSide} * PixelStore::kMaxSide || !chargePixels(vm, w * h * 8))
    return Value(-1);
  std::vector<std::uint32_t> image(static_cast<std::size_t>(w * h), 0);
  const render::Surface& from = t.source->surface();
  for (int y = inside.y0; y < inside.y1; ++y)
    for (int x = inside.x0; x < inside.x1; ++x)
      image[static_cast<std::size_t>((y - grown.y0) * w + (x - grown.x0))] =
          from.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(from.stride) + static_cast<std::size_t>(x)];
  render::Surface surface{image.data(), static_cast<int>(w), static_cast<int>(h), static_cast<int>(w)};
  render::FilterScratch scratch;
  render::applyFilters(surface, grown.x0, grown.y0, inside, std::span(&f, 1), 1, scratch);
  // Where the source's area lands, offset by the point; what the filter
  // spread to lands around it.
  const std::int64_t offX = std::int64_t{t.dx} - t.area.x0, offY = std::int64_t{t.dy} - t.area.y0;
  for (std::int64_t y = 0; y < h; ++y)
    for (std::int64_t x = 0; x < w; ++x) {
      const std::int64_t tx = grown.x0 + x + offX, ty = grown.y0 + y + offY;
      if (tx < 0 || ty < 0 || tx >= t.target->width() || ty >= t.target->height()) continue;
      t.target->setPixel32(int(tx), int(ty), PixelStore::unpremultiply(image[static_cast<std::size_t>(y * w + x)]));
    }
  return Value(0);
}

Value dispose(Vm&, CallInfo& call) {
  if (PixelStore* s = storeOf(call.thisValue)) s->dispose();
  return Value();
}

// BitmapData.loadBitmap(linkage): a copy of an exported bitmap of the movie.
Value loadBitmap(Vm& vm, CallInfo& call) {
  std::shared_ptr<PixelStore> pixels = vm.host().loadBitmap(vm.toString(call.arg(0)));
  if (!pixels) return Value();
  return newBitmap(vm, std::move(pixels));
}

// MovieClip.attachBitmap(bitmap, depth[, pixelSnapping, smoothing])
Value attachBitmap(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  Object* b = bitmapObject(call.arg(0));
  if (!c || !b || !b->pixels || call.args.size() < 2) return Value();
  vm.host().attachBitmap(c, b->pixels, intArg(vm, call, 1), vm.toBoolean(call.arg(3)));
  return Value();
}

// MovieClip.beginBitmapFill(bitmap[, matrix, repeat = true, smoothing = false])
Value beginBitmapFill(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  Object* b = bitmapObject(call.arg(0));
  if (!c || !b || !b->pixels) return Value();
  DrawCommand cmd;
  cmd.op = DrawOp::BeginBitmapFill;
  cmd.bitmap = b->pixels;
  cmd.args[0] = cmd.args[3] = 1;
  if (call.arg(1).object()) matrixOf(vm, call.arg(1), cmd.args);
  cmd.count = 6;
  cmd.repeat = call.args.size() < 3 || vm.toBoolean(call.args[2]);
  cmd.smooth = vm.toBoolean(call.arg(3));
  vm.host().draw(c, cmd);
  return Value();
}

}  // namespace

void installBitmapData(Vm& vm) {
  Object* display = flashPackage(vm, "display");
  Object* cls = defineScriptClass(vm, display, "BitmapData", bitmapConstructor, 0);
  Object* proto = vm.get(Value(cls), "prototype").object();
  defineGetter(vm, proto, "width", getter<0>);
  defineGetter(vm, proto, "height", getter<1>);
  defineGetter(vm, proto, "transparent", getter<2>);
  defineGetter(vm, proto, "rectangle", getter<3>);
  struct Entry {
    const char* name;
    NativeFunction fn;
  };
  const Entry methods[] = {
      {"getPixel", getPixel<false>},   {"getPixel32", getPixel<true>}, {"setPixel", setPixel<false>},
      {"setPixel32", setPixel<true>},  {"fillRect", fillRect},         {"copyPixels", copyPixels},
      {"clone", cloneBitmap},          {"dispose", dispose},           {"draw", drawSource},
      {"colorTransform", colorTransform}, {"scroll", scroll},         {"floodFill", floodFill},
      {"getColorBoundsRect", getColorBoundsRect}, {"merge", merge},   {"copyChannel", copyChannel},
      {"paletteMap", paletteMap},      {"threshold", threshold},       {"noise", noise},
      {"pixelDissolve", pixelDissolve}, {"perlinNoise", perlinNoise},  {"hitTest", hitTest},
      {"generateFilterRect", generateFilterRect}, {"applyFilter", applyFilter},
  };
  for (const Entry& e : methods) vm.defineNative(proto, e.name, e.fn);
  vm.defineNative(cls, "loadBitmap", loadBitmap);
  if (Object* clip = vm.protos().movieClip) {
    vm.defineNative(clip, "attachBitmap", attachBitmap, kDontEnum | kDontDelete | kVersion8);
    vm.defineNative(clip, "beginBitmapFill", beginBitmapFill, kDontEnum | kDontDelete | kVersion8);
  }
}

}  // namespace engine::script
