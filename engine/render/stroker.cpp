#include "engine/render/stroker.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::render {

namespace {

constexpr float kTolerance = 0.2f;
constexpr float kPi = 3.14159265f;
// Round parts of huge widths are mostly off the surface: a cap on their
// sides keeps a hostile width from making millions of points.
constexpr float kMinStep = 2 * kPi / 128;
constexpr float kMaxHalfWidth = 1 << 20;

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, float k) { return {a.x * k, a.y * k}; }
float dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
float cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
Point unit(Point a, Point b) {
  Point d = b - a;
  float len = std::sqrt(dot(d, d));
  return d * (1 / len);
}
Point normal(Point d) { return {-d.y, d.x}; }

class Outliner {
 public:
  Outliner(Path& out, float halfWidth) : out_(out), hw_(halfWidth) {
    // The angle one polygon side of a circle of this radius may span.
    float c = 1 - kTolerance / hw_;
    step_ = c <= 0 ? kPi / 2 : std::fmax(kMinStep, std::fmin(kPi / 2, 2 * std::acos(c)));
  }

  // The ends of segments and strips pass through their centre points, as
  // the wedges of their joins start there: pieces that meet on a line meet
  // on the same edges, so a sample on that line falls in one of them,
  // never between.
  void segment(Point a, Point b, Point d) {
    Point n = normal(d) * hw_;
    begin();
    add(a + n), add(b + n), add(b), add(b - n), add(a - n), add(a);
    end();
  }

  void circle(Point c) {
    int n = int(std::ceil(2 * kPi / step_));
    if (n < 8) n = 8;
    begin();
    for (int i = 0; i < n; ++i) {
      float t = 2 * kPi * i / n;
      add({c.x + hw_ * std::cos(t), c.y + hw_ * std::sin(t)});
    }
    end();
  }

  void square(Point e, Point d) {  // d points away from the line
    Point n = normal(d) * hw_, f = d * hw_;
    begin();
    add(e + n), add(e + n + f), add(e - n + f), add(e - n), add(e);
    end();
  }

  // Fills the outer wedge between the segments (d0 in, d1 out) at v.
  void join(Point v, Point d0, Point d1, const StrokeStyle& style) {
    if (straight(d0, d1)) return;
    const bool left = cross(d0, d1) > 0;
    begin();
    add(v);
    corner(v, d0, d1, left, style);
    end();
  }

  // One polygon along the segments from p[0] to p[count] (d: their
  // directions), where every join between them fits (see stripJoins): the
  // left side forward, the right side back, each join's outer points on
  // the side it turns away from and the point where the two segments'
  // sides meet on the other. It covers what the segments' and joins' own
  // polygons cover, and rows cross it twice instead of at every piece.
  void strip(const Point* p, const Point* d, std::uint32_t count, const StrokeStyle& style) {
    begin();
    add(p[0] + normal(d[0]) * hw_);
    for (std::uint32_t k = 1; k < count; ++k) sideAt(p[k], d[k - 1], d[k], false, style);
    add(p[count] + normal(d[count - 1]) * hw_);
    add(p[count]);
    add(p[count] - normal(d[count - 1]) * hw_);
    for (std::uint32_t k = count - 1; k >= 1; --k) sideAt(p[k], d[k - 1], d[k], true, style);
    add(p[0] - normal(d[0]) * hw_);
    add(p[0]);
    end();
  }

  // A closed contour whose joins all fit, p[count] == p[0]: its two sides
  // as two closed contours of opposite directions, a ring.
  void ring(const Point* p, const Point* d, std::uint32_t count, const StrokeStyle& style) {
    const std::size_t outer = out_.contours.size();
    begin();
    for (std::uint32_t k = 0; k < count; ++k) sideAt(p[k], d[(k + count - 1) % count], d[k], false, style);
    close();
    begin();
    for (std::uint32_t k = count; k-- > 0;) sideAt(p[k], d[(k + count - 1) % count], d[k], true, style);
    close();
    wind(outer);
  }

  // Whether the join between two segments can be part of a strip: a turn
  // under a right angle, the sides' meeting point on its inside within
  // half of either segment (so that no two meet past each other).
  bool stripJoins(Point d0, Point d1, float length0, float length1) const {
    const float cosine = dot(d0, d1);
    return cosine > 0 && 2 * hw_ * std::fabs(cross(d0, d1)) <= (1 + cosine) * std::fmin(length0, length1);
  }

 private:
  static bool straight(Point d0, Point d1) { return std::fabs(cross(d0, d1)) < 1e-6f && dot(d0, d1) > 0; }

  // From v + n0 to v + n1 round the outside of the turn, n the normals on
  // that side: the join's outer edge as its wedge has it.
  void corner(Point v, Point d0, Point d1, bool left, const StrokeStyle& style) {
    float turn = cross(d0, d1), cosine = dot(d0, d1);
    float side = left ? -1.f : 1.f;
    Point n0 = normal(d0) * (hw_ * side), n1 = normal(d1) * (hw_ * side);
    float angle = std::atan2(std::fabs(turn), cosine);  // 0..pi between the directions
    add(v + n0);
    if (style.join == LineJoin::Round && hw_ * (1 - std::cos(angle / 2)) > kTolerance / 4) {
      int steps = int(std::ceil(angle / step_));
      float a0 = std::atan2(n0.y, n0.x), sweep = angle * (left ? 1.f : -1.f);
      for (int i = 1; i < steps; ++i) {
        float t = a0 + sweep * i / steps;
        add({v.x + hw_ * std::cos(t), v.y + hw_ * std::sin(t)});
      }
    } else if (style.join == LineJoin::Miter && cosine > -0.9999f) {
      miter(v, d0, d1, n0, n1, style.miterLimit >= 1 ? std::fmin(style.miterLimit, 1000.f) : 1.f);
    }
    add(v + n1);
  }

  // A strip's side at the vertex v between d0 and d1: going forward on
  // the left (+normal) side, back on the right. The outer side takes the
  // join's corner (backwards when going back), the inner one the point
  // where the two segments' sides cross.
  void sideAt(Point v, Point d0, Point d1, bool back, const StrokeStyle& style) {
    const bool left = cross(d0, d1) > 0;  // the outer side is then the right one
    if (straight(d0, d1) || left != back) {
      const Point m = (normal(d0) + normal(d1)) * (hw_ / (1 + dot(d0, d1)));
      add(back ? v - m : v + m);
      return;
    }
    const std::size_t from = out_.points.size();
    corner(v, d0, d1, left, style);
    if (back) std::reverse(out_.points.begin() + std::ptrdiff_t(from), out_.points.end());
  }

  // The miter's tip, cut square at miterLimit half-widths from the vertex.
  void miter(Point v, Point d0, Point d1, Point n0, Point n1, float limit) {
    Point m = (n0 + n1) * (1 / (1 + dot(d0, d1)));
    float length = std::sqrt(dot(m, m)), reach = limit * hw_;
    if (length <= reach) return add(v + m);
    Point b = m * (1 / length);
    float along0 = dot(d0, b), along1 = -dot(d1, b);
    if (along0 <= 1e-6f || along1 <= 1e-6f) return;
    add(v + n0 + d0 * ((reach - dot(n0, b)) / along0));
    add(v + n1 - d1 * ((reach - dot(n1, b)) / along1));
  }

  void begin() {
    Contour c;
    c.first = std::uint32_t(out_.points.size());
    c.closed = true;
    out_.contours.push_back(c);
  }
  void add(Point p) { out_.points.push_back(p); }
  void close() {
    Contour& c = out_.contours.back();
    c.count = std::uint32_t(out_.points.size()) - c.first;
  }
  void end() {
    close();
    wind(out_.contours.size() - 1);
  }
  // Every polygon gets the same winding, so overlaps add up instead of
  // cancelling: the contours from `first` on, turned round together.
  void wind(std::size_t first) {
    float area = 0;
    for (std::size_t k = first; k < out_.contours.size(); ++k) {
      const Contour& c = out_.contours[k];
      const Point* p = &out_.points[c.first];
      for (std::uint32_t i = 0; i < c.count; ++i) area += cross(p[i], p[(i + 1) % c.count]);
    }
    if (area >= 0) return;
    for (std::size_t k = first; k < out_.contours.size(); ++k) {
      const Contour& c = out_.contours[k];
      std::reverse(out_.points.begin() + std::ptrdiff_t(c.first), out_.points.begin() + std::ptrdiff_t(c.first + c.count));
    }
  }

  Path& out_;
  float hw_, step_;
};

void cap(Outliner& o, LineCap cap, Point e, Point outward) {
  if (cap == LineCap::Round) o.circle(e);
  if (cap == LineCap::Square) o.square(e, outward);
}

// The rasterizer keeps no repeated points in a contour, except a dot: two
// equal points.
void strokeContour(Outliner& o, const Point* p, std::uint32_t n, bool closed, const StrokeStyle& style,
                   std::vector<Point>& points, std::vector<Point>& directions, std::vector<float>& lengths) {
  if (closed && n > 2 && p[0].x == p[n - 1].x && p[0].y == p[n - 1].y) --n;
  if (n == 2 && p[0].x == p[1].x && p[0].y == p[1].y) {  // a dot: only its caps show
    if (style.startCap == LineCap::Round || style.endCap == LineCap::Round)
      o.circle(p[0]);
    else if (style.startCap == LineCap::Square || style.endCap == LineCap::Square)
      o.square(p[0], {1, 0}), o.square(p[0], {-1, 0});
    return;
  }
  closed = closed && n > 2;
  const std::uint32_t segments = closed ? n : n - 1;
  // The segments' directions and lengths, the first point again at the end
  // of a closed contour.
  points.assign(p, p + n);
  if (closed) points.push_back(p[0]);
  directions.resize(segments);
  lengths.resize(segments);
  for (std::uint32_t i = 0; i < segments; ++i) {
    const Point d = points[i + 1] - points[i];
    lengths[i] = std::sqrt(dot(d, d));
    directions[i] = unit(points[i], points[i + 1]);
  }
  // A closed contour whose joins all fit is a ring; otherwise runs of
  // segments whose joins fit go into one strip, and the joins between runs
  // get wedges of their own.
  auto fits = [&](std::uint32_t k) {  // the join before segment k
    const std::uint32_t before = (k + segments - 1) % segments;
    return o.stripJoins(directions[before], directions[k], lengths[before], lengths[k]);
  };
  if (closed) {
    std::uint32_t k = 0;
    while (k < segments && fits(k)) ++k;
    if (k == segments) return o.ring(points.data(), directions.data(), segments, style);
  }
  for (std::uint32_t i = 0; i < segments;) {
    std::uint32_t j = i + 1;
    while (j < segments && fits(j)) ++j;
    if (j - i == 1)
      o.segment(points[i], points[i + 1], directions[i]);
    else
      o.strip(&points[i], &directions[i], j - i, style);
    if (j < segments) o.join(points[j], directions[j - 1], directions[j], style);
    i = j;
  }
  const Point first = directions[0], last = directions[segments - 1];
  if (closed) {
    o.join(p[0], last, first, style);
    return;
  }
  cap(o, style.startCap, p[0], first * -1);
  cap(o, style.endCap, p[n - 1], last);
}

}  // namespace

void strokePath(const Path& centre, const StrokeStyle& style, Path& out, StrokeScratch& scratch) {
  float width = style.width > 1 ? std::fmin(style.width, 2 * kMaxHalfWidth) : 1;  // NaN too
  Outliner o(out, width / 2);
  for (const Contour& c : centre.contours)
    strokeContour(o, &centre.points[c.first], c.count, c.closed, style, scratch.points, scratch.directions,
                  scratch.lengths);
}

}  // namespace engine::render
