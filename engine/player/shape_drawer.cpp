/*
 * Walks a shape's paths in order, sends each one's edges to the shared rasterizer in device space,
 * then has it fill, stroke or add to a mask. A fill's paint is resolved before its edges go out,
 * so a fill that cannot be painted leaves nothing pending; a stroke resolves its paint afterwards
 * and clears the edges if that fails. Gradient paints point at colour ramps owned here, so a paint
 * has to be used before the next gradient is resolved. Kept ramps are found by gradient number
 * alone, which is why reset() must come between two movies.
 */
#include "engine/player/shape_drawer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Point device(const Matrix& m, const swf::TwipPoint& p) {
  return m.apply({static_cast<float>(p.x), static_cast<float>(p.y)});
}

render::LineCap cap(swf::CapStyle c) {
  return c == swf::CapStyle::None ? render::LineCap::None
         : c == swf::CapStyle::Square ? render::LineCap::Square
                                      : render::LineCap::Round;
}

render::LineJoin join(swf::JoinStyle j) {
  return j == swf::JoinStyle::Bevel ? render::LineJoin::Bevel
         : j == swf::JoinStyle::Miter ? render::LineJoin::Miter
                                      : render::LineJoin::Round;
}

// Flash Player reads a stop whose ratio is not above the one before as one
// step after it, and drops stops pushed past 255 that way (the corpus's
// gradient-ratios and gradient-end-duplication movies show both).
int normalizedStops(const swf::GradientStop* in, int count, render::GradientStop* out) {
  // Starting at -1 lets a first stop of ratio 0 stay at 0. Ratios 0, 0, 255, 255 come out as 0, 1,
  // 255, and the fourth, pushed to 256, is dropped.
  int n = 0, last = -1;
  // 16 is the size of the array that ramp() passes as `out`.
  for (int i = 0; i < count && n < 16; ++i) {
    int ratio = std::max<int>(in[i].ratio, last + 1);
    // Stopping is enough: once `last` is 255, each later stop would be pushed past it too.
    if (ratio > 255) break;
    out[n].ratio = static_cast<std::uint8_t>(ratio);
    out[n].color = in[i].color;
    last = ratio;
    ++n;
  }
  return n;
}

}  // namespace

void ShapeDrawer::reset() {
  // The three go together, since the slots are positions in ramps_ and would point past its end if
  // they outlived it. ramp_ can stay, as it is rebuilt before each use.
  rampSlot_.clear();
  tinted_.clear();
  ramps_.clear();
}

namespace {

bool sameTransform(const ColorTransform& a, const ColorTransform& b) {
  // The comparison is exact, so the smallest change of tint rebuilds the ramp.
  return a.rMul == b.rMul && a.gMul == b.gMul && a.bMul == b.bMul && a.aMul == b.aMul && a.rAdd == b.rAdd &&
         a.gAdd == b.gAdd && a.bAdd == b.bAdd && a.aAdd == b.aAdd;
}

}  // namespace

const render::GradientRamp* ShapeDrawer::ramp(const swf::Movie& movie, const swf::ShapeStore& store,
                                              std::uint32_t index, const ColorTransform& cx) {
  const swf::Gradient& g = store.gradients[index];
  // A morph's gradients change with its ratio: never kept.
  bool keep = &store == &movie.store;
  bool identity = cx.isIdentity();
  std::uint32_t* slot = nullptr;
  if (keep) {
    // Gradients only ever join the store as shapes are converted, so the
    // slots of the earlier ones stay good.
    if (rampSlot_.size() < movie.store.gradients.size()) {
      rampSlot_.resize(movie.store.gradients.size(), 0);
      tinted_.resize(movie.store.gradients.size());
    }
    // Each gradient has two slots, one plain and one tinted, so drawing it both ways in a frame
    // does not make them evict each other. The pointer stays good because neither vector is
    // resized below.
    slot = identity ? &rampSlot_[index] : &tinted_[index].slot;
    if (*slot && (identity || sameTransform(tinted_[index].cx, cx))) return &ramps_[*slot - 1];
    // A tinted slot whose tint has changed keeps its place and is overwritten below, so an
    // animated tint does not grow ramps_.
    if (!*slot) {
      // Growing may move the ramps, which invalidates pointers returned earlier. The size is taken
      // after the addition, so the first ramp gets slot 1 and 0 can mean none.
      ramps_.emplace_back();
      *slot = static_cast<std::uint32_t>(ramps_.size());
    }
    if (!identity) tinted_[index].cx = cx;
  }
  render::GradientStop stops[16];
  int n = normalizedStops(store.stops.data() + g.firstStop, g.stopCount, stops);
  // Without a slot the single scratch ramp is used, and the next such gradient overwrites it.
  render::GradientRamp& out = slot ? ramps_[*slot - 1] : ramp_;
  render::buildGradientRamp(stops, n, g.linearRgb ? render::Interpolation::LinearRgb : render::Interpolation::Rgb,
                            cx, out);
  return &out;
}

bool ShapeDrawer::emit(const swf::ShapeStore& store, const swf::Shape& shape, const swf::ShapePath& path,
                       const Matrix& m, bool closeRings) {
  const std::uint32_t* refs = store.refs.data() + path.firstRef;
  swf::TwipPoint contourStart, at;
  // Curves in a row go to the rasterizer together (it works out their
  // steps side by side); anything else sends those first.
  constexpr int kBatch = 8;
  Point curves[2 * kBatch];
  int batched = 0;
  auto flush = [&] {
    // Points are sent in path order, so pending curves must go out before a line, a move or a
    // close.
    if (batched) ras_.quadsTo(curves, batched);
    batched = 0;
  };
  for (std::uint32_t i = 0; i < path.refCount; ++i) {
    std::uint32_t ref = refs[i];
    std::uint32_t p = swf::edgeref::point(ref);
    bool curve = ref & swf::edgeref::kCurve;
    // An edge's points are consecutive: with p = 10 a line joins 10 and 11, while a curve joins 10
    // and 12 with 11 as its control point. Reversing swaps the ends and leaves the control point
    // alone.
    std::uint32_t last = p + (curve ? 2 : 1);
    swf::TwipPoint from = store.point(shape, (ref & swf::edgeref::kReversed) ? last : p);
    swf::TwipPoint to = store.point(shape, (ref & swf::edgeref::kReversed) ? p : last);
    if (ref & swf::edgeref::kNewContour) {
      flush();
      // The ends are compared in whole twips, before the matrix, so float rounding cannot hide a
      // ring that meets. At i == 0 there is no earlier contour to close.
      if (closeRings && i > 0 && at == contourStart) ras_.closePath();
      ras_.moveTo(device(m, from));
      contourStart = from;
    }
    if (curve) {
      // Two points per curve, control then end; its start is wherever the rasterizer's last edge
      // stopped.
      curves[2 * batched] = device(m, store.point(shape, p + 1));
      curves[2 * batched + 1] = device(m, to);
      if (++batched == kBatch) flush();
    } else {
      flush();
      ras_.lineTo(device(m, to));
    }
    at = to;
  }
  flush();
  if (closeRings && path.refCount > 0 && at == contourStart) ras_.closePath();
  return path.refCount > 0;
}

// Returns false when there is nothing to paint with, and then leaves `out` as it was.
bool ShapeDrawer::fillPaint(const swf::Movie& movie, const swf::ShapeStore& store, const swf::FillStyle& f,
                            const Matrix& toDevice, const ColorTransform& cx, render::Paint& out) {
  switch (f.kind) {
    case swf::FillKind::Solid:
      out = render::Paint::solid(cx.apply(f.color));
      return true;
    case swf::FillKind::Linear:
    case swf::FillKind::Radial:
    case swf::FillKind::Focal: {
      const swf::Gradient& g = store.gradients[f.index];
      if (g.stopCount == 0) return false;
      out = render::Paint{};
      out.kind = f.kind == swf::FillKind::Linear ? render::Paint::Kind::Linear : render::Paint::Kind::Radial;
      // The gradient's matrix leads from gradient space to the shape and toDevice on to the
      // device; the painter needs the way back, from device pixel to gradient.
      out.toPaint = (toDevice * g.matrix).inverse();
      out.ramp = ramp(movie, store, f.index, cx);
      out.spread = g.spread == swf::SpreadMode::Reflect  ? render::Spread::Reflect
                   : g.spread == swf::SpreadMode::Repeat ? render::Spread::Repeat
                                                         : render::Spread::Pad;
      out.focal = f.kind == swf::FillKind::Focal ? g.focal : 0;
      return true;
    }
    case swf::FillKind::Bitmap:
      return bitmapPaint(movie, store.bitmapFills[f.index], toDevice, cx, out);
  }
  return false;
}

// The fill's matrix maps bitmap pixels to shape twips. A missing or
// undecodable bitmap (id 65535 is the authoring tool's "none") draws nothing.
// Low quality does not smooth bitmaps, as in Flash Player.
bool ShapeDrawer::bitmapPaint(const swf::Movie& movie, const swf::BitmapFill& b, const Matrix& toDevice,
                              const ColorTransform& cx, render::Paint& out) {
  const render::Surface* bitmap = nullptr;
  // While script bitmaps are set the movie's are not consulted: an index out of range, an empty
  // entry or a disposed store draws nothing.
  if (scriptBitmaps_) {
    const render::PixelStore* s = b.bitmap < scriptBitmaps_->size() ? (*scriptBitmaps_)[b.bitmap].get() : nullptr;
    bitmap = s && !s->disposed() ? &s->surface() : nullptr;
  } else if (bitmaps_) {
    bitmap = bitmaps_->get(movie, b.bitmap);
  }
  if (!bitmap) return false;
  out = render::Paint{};
  out.kind = render::Paint::Kind::Bitmap;
  out.toPaint = (toDevice * b.matrix).inverse();
  out.bitmap = bitmap;
  out.repeat = b.repeat;
  out.smooth = b.smooth && ras_.quality() == render::Quality::High;
  out.bitmapTransform = cx;
  return true;
}

void ShapeDrawer::stroke(render::Surface& target, const swf::Movie& movie, const swf::ShapeStore& store,
                         const swf::LineStyle& l, const Matrix& toDevice, const ColorTransform& cx, float viewScale) {
  render::StrokeStyle style;
  // The root of the determinant is the mean scale: stretching x by 2 and y by 8 widens a stroke 4
  // times. The absolute value covers mirrored matrices. A fixed width ignores the shape's own
  // scaling.
  float scale = l.fixedWidth ? viewScale : std::sqrt(std::fabs(toDevice.a * toDevice.d - toDevice.b * toDevice.c));
  style.width = l.width * scale;
  style.startCap = cap(l.startCap);
  style.endCap = cap(l.endCap);
  style.join = join(l.join);
  style.miterLimit = l.miterLimit;
  render::Paint paint = render::Paint::solid(cx.apply(l.color));
  // A negative index means a plain colour; otherwise the fill style replaces the solid paint set
  // above.
  if (l.fill >= 0 && !fillPaint(movie, store, store.fills[static_cast<std::size_t>(l.fill)], toDevice, cx, paint)) {
    // emit() has already sent the edges, which would otherwise be left over for the next path.
    ras_.clear();
    return;
  }
  ras_.stroke(target, style, paint);
}

void ShapeDrawer::draw(render::Surface& target, const swf::Movie& movie, const swf::Shape& shape,
                       const Matrix& toDevice, const ColorTransform& cx, float viewScale) {
  draw(target, movie, movie.store, shape, toDevice, cx, viewScale);
}

void ShapeDrawer::draw(render::Surface& target, const swf::Movie& movie, const swf::ShapeStore& store,
                       const swf::Shape& shape, const Matrix& toDevice, const ColorTransform& cx, float viewScale) {
  render::FillRule rule = shape.nonZero ? render::FillRule::NonZero : render::FillRule::EvenOdd;
  for (std::uint32_t i = 0; i < shape.pathCount; ++i) {
    const swf::ShapePath& path = store.paths[shape.firstPath + i];
    if (path.line) {
      const swf::LineStyle& l = store.lines[path.style];
      // Closing a ring gives it a join where its ends meet; with noClose the ends keep their caps
      // even if they touch.
      if (emit(store, shape, path, toDevice, !l.noClose)) stroke(target, movie, store, l, toDevice, cx, viewScale);
      continue;
    }
    render::Paint paint;
    if (!fillPaint(movie, store, store.fills[path.style], toDevice, cx, paint)) continue;
    if (emit(store, shape, path, toDevice, false)) ras_.fill(target, rule, paint);
  }
}

void ShapeDrawer::drawBitmap(render::Surface& target, const render::Surface& pixels, const Matrix& toDevice,
                             const ColorTransform& cx, bool smooth) {
  if (!pixels.pixels) return;
  const float w = static_cast<float>(pixels.width), h = static_cast<float>(pixels.height);
  // Drops any edges still pending, since this path does not go through emit().
  ras_.clear();
  ras_.moveTo(toDevice.apply({0, 0}));
  ras_.lineTo(toDevice.apply({w, 0}));
  ras_.lineTo(toDevice.apply({w, h}));
  ras_.lineTo(toDevice.apply({0, h}));
  ras_.lineTo(toDevice.apply({0, 0}));
  render::Paint paint;
  paint.kind = render::Paint::Kind::Bitmap;
  // The rectangle is given in bitmap pixels, so the inverse alone leads back to texels, with no
  // fill matrix between.
  paint.toPaint = toDevice.inverse();
  paint.bitmap = &pixels;
  paint.repeat = false;
  paint.smooth = smooth && ras_.quality() == render::Quality::High;
  paint.bitmapTransform = cx;
  ras_.fill(target, render::FillRule::NonZero, paint);
}

void ShapeDrawer::drawMask(std::uint8_t* mask, int width, int height, const swf::Movie& movie,
                           const swf::Shape& shape, const Matrix& toDevice) {
  drawMask(mask, width, height, movie.store, shape, toDevice);
}

void ShapeDrawer::drawMask(std::uint8_t* mask, int width, int height, const swf::ShapeStore& store,
                           const swf::Shape& shape, const Matrix& toDevice) {
  render::FillRule rule = shape.nonZero ? render::FillRule::NonZero : render::FillRule::EvenOdd;
  for (std::uint32_t i = 0; i < shape.pathCount; ++i) {
    const swf::ShapePath& path = store.paths[shape.firstPath + i];
    if (path.line) continue;  // masks are made of fills only
    // The paint is never resolved here, so a fill whose bitmap is missing still adds its area to
    // the mask.
    if (emit(store, shape, path, toDevice, false)) ras_.fillMask(mask, width, height, rule);
  }
}

}  // namespace engine
