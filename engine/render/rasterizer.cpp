#include "engine/render/rasterizer.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__) || defined(_M_X64)
#include <xmmintrin.h>
#include <emmintrin.h>
#endif

#include "engine/render/pixel.h"
#include "engine/render/span_painter.h"
#include "engine/render/stroker.h"

namespace engine::render {

namespace {

// Flash Player's high quality samples a 4 x 4 grid in every pixel and
// weighs each sample 16/256; low quality takes one sample at the centre.
int samplesPerPixel(Quality q) { return q == Quality::High ? 4 : 1; }

// Curves are flattened to within this many device pixels.
constexpr float kTolerance = 0.2f;
constexpr int kMaxCurveSteps = 256;

// Coordinates beyond this many pixels are clamped: far outside any surface,
// and still exact in float and int arithmetic.
constexpr float kFar = 1 << 22;

float clampFar(float v) { return clampFinite(v, -kFar, kFar); }
Point clampFar(Point p) { return {clampFar(p.x), clampFar(p.y)}; }

}  // namespace

void Rasterizer::setQuality(Quality q) { quality_ = q; }
void Rasterizer::setClip(IntRect clip) {
  clip_ = clip;
  clipSet_ = true;
}
void Rasterizer::setMask(const std::uint8_t* mask) { mask_ = mask; }

void Rasterizer::clear() {
  path_.clear();
  open_ = false;
}

void Rasterizer::beginContour(Point p) {
  Contour c;
  c.first = std::uint32_t(path_.points.size());
  c.count = 1;
  path_.contours.push_back(c);
  path_.points.push_back(p);
  start_ = p;
  open_ = true;
}

void Rasterizer::moveTo(Point p) {
  p = clampFar(p);
  open_ = false;
  start_ = current_ = p;
}

void Rasterizer::lineTo(Point p) { appendPoint(clampFar(p)); }

// p within the far clamp.
void Rasterizer::appendPoint(Point p) {
  if (!open_) beginContour(current_);
  // No repeated points, but for a dot (two equal points) that a stroke caps.
  Contour& c = path_.contours.back();
  Point& last = path_.points.back();
  bool same = p.x == last.x && p.y == last.y;
  if (same && c.count >= 2) return;
  const Point& before = path_.points[path_.points.size() - (c.count >= 2 ? 2 : 1)];
  if (!same && c.count == 2 && before.x == last.x && before.y == last.y) {
    last = current_ = p;
    return;
  }
  path_.points.push_back(p);
  ++c.count;
  current_ = p;
}

namespace {

// Points i .. i+3 of a quadratic flattened in n steps (those past n - 1
// are not used), clamped: the same float operations per point as one at a
// time, four points per instruction.
void curvePoints(Point from, Point control, Point to, int i, int n, Point* out) {
#if defined(__SSE2__) || defined(_M_X64)
  const __m128 t = _mm_div_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(i), _mm_setr_epi32(0, 1, 2, 3))),
                              _mm_set1_ps(float(n)));
  const __m128 u = _mm_sub_ps(_mm_set1_ps(1), t);
  const __m128 uu = _mm_mul_ps(u, u), ut2 = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(2), u), t), tt = _mm_mul_ps(t, t);
  auto along = [&](float a, float b, float c) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(uu, _mm_set1_ps(a)), _mm_mul_ps(ut2, _mm_set1_ps(b))),
                      _mm_mul_ps(tt, _mm_set1_ps(c)));
  };
  const __m128 far = _mm_set1_ps(kFar), near = _mm_set1_ps(-kFar);
  const __m128 x = _mm_min_ps(_mm_max_ps(along(from.x, control.x, to.x), near), far);
  const __m128 y = _mm_min_ps(_mm_max_ps(along(from.y, control.y, to.y), near), far);
  _mm_storeu_ps(&out[0].x, _mm_unpacklo_ps(x, y));
  _mm_storeu_ps(&out[2].x, _mm_unpackhi_ps(x, y));
#else
  for (int k = 0; k < 4; ++k) {
    float t = float(i + k) / n, u = 1 - t;
    out[k] = clampFar({u * u * from.x + 2 * u * t * control.x + t * t * to.x,
                       u * u * from.y + 2 * u * t * control.y + t * t * to.y});
  }
#endif
}

}  // namespace

void Rasterizer::quadTo(Point control, Point p) {
  control = clampFar(control);
  p = clampFar(p);
  Point from = current_;
  float dx = from.x - 2 * control.x + p.x, dy = from.y - 2 * control.y + p.y;
  // A quadratic's chord error over a step h is |p0 - 2c + p2| h^2 / 4.
  float steps = std::ceil(std::sqrt(std::sqrt(dx * dx + dy * dy) / (4 * kTolerance)));
  int n = steps < 1 ? 1 : steps > kMaxCurveSteps ? kMaxCurveSteps : int(steps);
  flatten(control, p, n);
}

// The curve from the current point in n steps; control and p clamped.
void Rasterizer::flatten(Point control, Point p, int n) {
  static_assert(kMaxCurveSteps + 3 <= kCurveRoom);
  const Point from = current_;
  for (int i = 1; i < n; i += 4) curvePoints(from, control, p, i, n, &curve_[i - 1]);
  curve_[n - 1] = p;
  appendPoints(curve_, n);
}

void Rasterizer::quadsTo(const Point* curves, int count) {
#if defined(__SSE2__) || defined(_M_X64)
  // The step counts of four curves at once (their square roots and
  // divisions overlap), each as quadTo works it out: a curve starts where
  // the one before it ends, at the current point for the first.
  for (int j = 0; j < count; j += 4) {
    const int m = std::min(4, count - j);
    alignas(16) float cx[4], cy[4], px[4], py[4];
    for (int k = 0; k < 4; ++k) {
      const int at = j + std::min(k, m - 1);
      cx[k] = curves[2 * at].x, cy[k] = curves[2 * at].y, px[k] = curves[2 * at + 1].x, py[k] = curves[2 * at + 1].y;
    }
    const __m128 far = _mm_set1_ps(kFar), near = _mm_set1_ps(-kFar);
    auto clamp = [&](const float* v) { return _mm_min_ps(_mm_max_ps(_mm_load_ps(v), near), far); };
    const __m128 c_x = clamp(cx), c_y = clamp(cy), p_x = clamp(px), p_y = clamp(py);
    // Ends one lane along, the current point first.
    alignas(16) float ends[8];
    _mm_store_ps(ends, p_x), _mm_store_ps(ends + 4, p_y);
    const __m128 f_x = _mm_setr_ps(current_.x, ends[0], ends[1], ends[2]);
    const __m128 f_y = _mm_setr_ps(current_.y, ends[4], ends[5], ends[6]);
    const __m128 two = _mm_set1_ps(2);
    const __m128 dx = _mm_add_ps(_mm_sub_ps(f_x, _mm_mul_ps(two, c_x)), p_x);
    const __m128 dy = _mm_add_ps(_mm_sub_ps(f_y, _mm_mul_ps(two, c_y)), p_y);
    const __m128 root = _mm_sqrt_ps(
        _mm_div_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy))), _mm_set1_ps(4 * kTolerance)));
    // ceil of a root no greater than 257 (above, the count is the most
    // anyway), then kept to 1 .. kMaxCurveSteps.
    const __m128 v = _mm_min_ps(root, _mm_set1_ps(kMaxCurveSteps + 1));
    __m128 up = _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
    up = _mm_add_ps(up, _mm_and_ps(_mm_cmplt_ps(up, v), _mm_set1_ps(1)));
    up = _mm_min_ps(_mm_max_ps(up, _mm_set1_ps(1)), _mm_set1_ps(kMaxCurveSteps));
    alignas(16) std::int32_t n[4];
    alignas(16) float ccx[4], ccy[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(n), _mm_cvttps_epi32(up));
    _mm_store_ps(ccx, c_x), _mm_store_ps(ccy, c_y);
    for (int k = 0; k < m; ++k) flatten({ccx[k], ccy[k]}, {ends[k], ends[4 + k]}, n[k]);
  }
#else
  for (int k = 0; k < count; ++k) quadTo(curves[2 * k], curves[2 * k + 1]);
#endif
}

// The same as appendPoint for each. Past a contour's first two points,
// which may be a dot's, that only drops a point equal to the last: that
// much here, with room made for them all at once.
void Rasterizer::appendPoints(const Point* q, int count) {
  int k = 0;
  std::vector<Point>& points = path_.points;
  auto settled = [&] {
    if (!open_) return false;
    const std::uint32_t n = path_.contours.back().count;
    if (n != 2) return n > 2;
    const Point& a = points[points.size() - 2];
    return a.x != points.back().x || a.y != points.back().y;
  };
  while (k < count && !settled()) appendPoint(q[k++]);
  if (k == count) return;
  if (points.capacity() - points.size() < std::size_t(count - k)) [[unlikely]]
    points.reserve(std::max(2 * points.capacity(), points.size() + std::size_t(count - k)));
  Point last = points.back();
  auto append = [&](Point p) {
#if defined(__GNUC__)
    if (points.size() == points.capacity()) __builtin_unreachable();  // room made above
#endif
    points.push_back(p);
  };
#if defined(__SSE2__) || defined(_M_X64)
  // Four at a time where none of them repeats the one before it, as a
  // curve's points seldom do; a four with a repeat goes one by one.
  for (; k + 4 <= count; k += 4) {
    const __m128 a = _mm_loadu_ps(&q[k].x), b = _mm_loadu_ps(&q[k + 2].x);
    const __m128 before = _mm_movelh_ps(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&last))), a);
    const int same = _mm_movemask_ps(_mm_cmpeq_ps(a, before)) |
                     _mm_movemask_ps(_mm_cmpeq_ps(b, _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 3, 2)))) << 4;
    if ((same & same >> 1 & 0x55) == 0) {
      append(q[k]), append(q[k + 1]), append(q[k + 2]), append(q[k + 3]);
      last = q[k + 3];
      continue;
    }
    for (int i = k; i < k + 4; ++i)
      if (q[i].x != last.x || q[i].y != last.y) append(q[i]), last = q[i];
  }
#endif
  for (; k < count; ++k) {
    if (q[k].x == last.x && q[k].y == last.y) continue;
    append(q[k]);
    last = q[k];
  }
  path_.contours.back().count = std::uint32_t(points.size()) - path_.contours.back().first;
  current_ = last;
}

void Rasterizer::closePath() {
  if (open_) path_.contours.back().closed = true;
  open_ = false;
  current_ = start_;
}

void Rasterizer::buildEdges(const Path& path) {
  scanner_.begin(area_, samplesPerPixel(quality_));
  for (const Contour& c : path.contours) {
    if (c.count < 2) continue;
    // Points within the far clamp; the contour closes back to its first.
    const Point* pts = &path.points[c.first];
    std::uint32_t i = 0;
    for (; i + 2 < c.count; i += 2) scanner_.addEdges(pts + i);
    if (i + 2 == c.count) {
      const Point last[3] = {pts[i], pts[i + 1], pts[0]};
      scanner_.addEdges(last);
    } else {
      scanner_.addEdge(pts[i], pts[0]);
    }
  }
}

bool Rasterizer::setArea(int width, int height) {
  IntRect c = clipSet_ ? clip_ : IntRect{0, 0, width, height};
  area_ = {std::max(c.x0, 0), std::max(c.y0, 0), std::min(c.x1, width), std::min(c.y1, height)};
  return !area_.empty();
}

void Rasterizer::draw(Surface& target, FillRule rule, const Path& path, const Paint& paint, bool add) {
  if (!setArea(target.width, target.height)) return;
  buildEdges(path);
  colors_.resize(std::size_t(area_.x1 - area_.x0) + 3);  // fetchSpan's room
  SpanPainter painter(target, paint, colors_.data(), mask_, add, add ? &layerBox_ : nullptr);
  scanner_.scan(rule, painter);
}

void Rasterizer::fill(Surface& target, FillRule rule, const Paint& paint) {
  if (layering_) {
    prepareLayer(target.width, target.height);
    Surface layer{layer_.data(), layerWidth_, layerHeight_, layerWidth_};
    draw(layer, rule, path_, paint, true);
  } else {
    draw(target, rule, path_, paint, false);
  }
  clear();
}

void Rasterizer::beginLayer() {
  layering_ = true;
  layerBox_ = {};
}

// The layer keeps its buffers; they are zero outside the box in use.
void Rasterizer::prepareLayer(int width, int height) {
  if (width == layerWidth_ && height == layerHeight_) return;
  layerWidth_ = std::max(width, 0), layerHeight_ = std::max(height, 0);
  layer_.assign(std::size_t(layerWidth_) * layerHeight_, 0);
  layerMask_.assign(layer_.size(), 0);
  layerBox_ = {};
}

void Rasterizer::endLayer(Surface& target) {
  layering_ = false;
  IntRect b = layerBox_;
  layerBox_ = {};
  b.x1 = std::min({b.x1, target.width, layerWidth_});
  b.y1 = std::min({b.y1, target.height, layerHeight_});
  for (int y = b.y0; y < b.y1; ++y) {
    std::uint32_t* src = &layer_[std::size_t(y) * layerWidth_];
    std::uint32_t* dst = target.pixels + std::size_t(y) * target.stride;
    for (int x = b.x0; x < b.x1; ++x) {
      if (src[x]) dst[x] = blendOver(dst[x], src[x]);
      src[x] = 0;
    }
    std::fill_n(&layerMask_[std::size_t(y) * layerWidth_ + b.x0], b.x1 - b.x0, 0);
  }
}

void Rasterizer::endLayer(std::uint8_t* mask, int width, int height) {
  layering_ = false;
  IntRect b = layerBox_;
  layerBox_ = {};
  b.x1 = std::min({b.x1, width, layerWidth_});
  b.y1 = std::min({b.y1, height, layerHeight_});
  for (int y = b.y0; y < b.y1; ++y) {
    std::uint8_t* src = &layerMask_[std::size_t(y) * layerWidth_];
    std::uint8_t* dst = mask + std::size_t(y) * width;
    for (int x = b.x0; x < b.x1; ++x) {
      dst[x] = std::max(dst[x], src[x]);
      src[x] = 0;
    }
    std::fill_n(&layer_[std::size_t(y) * layerWidth_ + b.x0], b.x1 - b.x0, 0u);
  }
}

void Rasterizer::stroke(Surface& target, const StrokeStyle& style, const Paint& paint) {
  outline_.clear();
  strokePath(path_, style, outline_, strokeScratch_);
  // Outlines reach past the clamped path: clamp again.
  for (Point& p : outline_.points) p = clampFar(p);
  draw(target, FillRule::NonZero, outline_, paint, false);
  clear();
}

void Rasterizer::fillMask(std::uint8_t* mask, int width, int height, FillRule rule) {
  if (layering_) {
    prepareLayer(width, height);
    mask = layerMask_.data();
  }
  if (setArea(width, height)) {
    buildEdges(path_);
    bool add = layering_;
    auto sink = [&](std::int32_t y, const CoverageRun* runs, int count) {
      if (add) growBox(layerBox_, y, runs, count);
      for (const CoverageRun* r = runs; r < runs + count; ++r) {
        std::uint32_t value = (r->cover * 255 + 128) >> 8;
        std::uint8_t* m = mask + std::size_t(y) * width + r->x;
        for (std::int32_t i = 0; i < r->n; ++i)
          m[i] = std::uint8_t(add ? std::min<std::uint32_t>(255, m[i] + value) : std::max<std::uint32_t>(m[i], value));
      }
    };
    scanner_.scan(rule, sink);
  }
  clear();
}

}  // namespace engine::render
