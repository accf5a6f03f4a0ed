/*
 * Gathers a script's drawing commands into parts, each a fill or a line with its own edges, and
 * writes them out as a shape only when one is asked for. apply() changes the pen and the open
 * parts and moves version_; finished parts go to parts_, except that lines finished over an open
 * fill wait in linesInFill_ until it ends. rebuild() runs when version_ and built_ differ and
 * leaves the open parts open, so drawing can go on after a read.
 */
#include "engine/player/drawing.h"

#include "engine/render/pixel_store.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Infinite and NaN coordinates become 0, and the clamp leaves room in 32 bits for the margin
// grow() adds. 1.26 pixels give 25.2, rounded to 25 twips.
std::int32_t twips(double pixels) {
  if (!std::isfinite(pixels)) return 0;
  return static_cast<std::int32_t>(std::clamp(std::round(pixels * 20), -1e8, 1e8));
}

// The number passes through a signed 64-bit integer so that a negative one wraps to its low bits:
// -1 gives white. Alpha is a percentage, 50 becoming 127.5 and so 128; one that is not finite
// counts as opaque.
Rgba colour(double rgb, double alphaPercent) {
  std::uint32_t v = std::isfinite(rgb) ? static_cast<std::uint32_t>(static_cast<std::int64_t>(rgb)) : 0;
  double a = std::isfinite(alphaPercent) ? std::clamp(alphaPercent, 0.0, 100.0) : 100.0;
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v),
          static_cast<std::uint8_t>(std::lround(a * 255 / 100))};
}

}  // namespace

void Drawing::apply(const script::DrawCommand& c) {
  using script::DrawOp;
  ++version_;
  switch (c.op) {
    case DrawOp::Clear: {
      // The version goes on counting instead of starting over: a restarted one could equal built_,
      // and rebuild() would then keep the erased picture.
      std::uint32_t v = version_;
      parts_.clear();
      linesInFill_.clear();
      fill_ = line_ = Part{};
      filling_ = stroking_ = false;
      pen_ = {};
      segments_ = 0;
      version_ = v;
      return;
    }
    case DrawOp::LineStyle:
      endLine();
      stroking_ = c.count > 0 && std::isfinite(c.args[0]);
      line_ = Part{};
      line_.line = true;
      line_.stroke.width = static_cast<std::uint16_t>(std::clamp(std::round(c.args[0]), 0.0, 255.0) * 20);
      line_.stroke.color = colour(c.count > 1 ? c.args[1] : 0, c.count > 2 ? c.args[2] : 100);
      return;
    case DrawOp::BeginFill:
      endFill();
      filling_ = true;  // with no arguments too: black
      fill_ = Part{};
      fill_.fill.color = colour(c.count > 0 ? c.args[0] : 0, c.count > 1 ? c.args[1] : 100);
      fill_.start = pen_;
      return;
    case DrawOp::BeginGradientFill: {
      endFill();
      const script::GradientCommand& g = c.gradient;
      filling_ = true;
      fill_ = Part{};
      fill_.start = pen_;
      if (g.colors.empty()) return;  // no stops: Flash fills solid black
      fill_.fill.kind = g.radial ? (g.focal != 0 ? swf::FillKind::Focal : swf::FillKind::Radial) : swf::FillKind::Linear;
      for (std::size_t i = 0; i < g.colors.size(); ++i) {
        Rgba col = colour(g.colors[i], g.alphas[i]);
        double r = std::isfinite(g.ratios[i]) ? std::clamp(g.ratios[i], 0.0, 255.0) : 0;
        fill_.stops.push_back({static_cast<std::uint8_t>(r), col});
      }
      auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
      fill_.gradient.matrix = {static_cast<float>(finite(g.a)), static_cast<float>(finite(g.b)),
                               static_cast<float>(finite(g.c)), static_cast<float>(finite(g.d)),
                               static_cast<float>(finite(g.tx) * 20), static_cast<float>(finite(g.ty) * 20)};
      fill_.gradient.spread = static_cast<swf::SpreadMode>(g.spread);
      fill_.gradient.linearRgb = g.linearRgb;
      fill_.gradient.focal = static_cast<float>(g.focal);
      fill_.start = pen_;
      return;
    }
    case DrawOp::BeginBitmapFill: {
      endFill();
      filling_ = c.bitmap != nullptr;
      fill_ = Part{};
      fill_.fill.kind = swf::FillKind::Bitmap;
      // Unlike the gradient's matrix, where only the translation is scaled, all six numbers are:
      // with a = 1 one bitmap pixel spans 20 twips.
      auto finite = [](double v) { return static_cast<float>(std::isfinite(v) ? v * 20 : 0.0); };
      // The matrix takes bitmap pixels to the clip's pixels; shapes keep twips.
      fill_.bitmapFill.matrix = {finite(c.args[0]), finite(c.args[1]), finite(c.args[2]),
                                 finite(c.args[3]), finite(c.args[4]), finite(c.args[5])};
      fill_.bitmapFill.repeat = c.repeat;
      fill_.bitmapFill.smooth = c.smooth;
      fill_.bitmap = c.bitmap;
      fill_.start = pen_;
      return;
    }
    case DrawOp::EndFill:
      endFill();
      filling_ = false;
      return;
    case DrawOp::MoveTo:
      pen_ = {twips(c.args[0]), twips(c.args[1])};
      // Until the fill has an edge, a move also shifts the point it closes to; later moves leave
      // that point alone and only begin a new contour.
      if (filling_ && fill_.segments.empty()) fill_.start = pen_;
      return;
    case DrawOp::LineTo:
      segment({twips(c.args[0]), twips(c.args[1])}, nullptr);
      return;
    case DrawOp::CurveTo: {
      swf::TwipPoint control{twips(c.args[0]), twips(c.args[1])};
      segment({twips(c.args[2]), twips(c.args[3])}, &control);
      return;
    }
  }
}

// An edge is stored once for the fill and once for the line, and both copies count towards the
// limit. With neither open only the pen moves; at the limit not even that.
void Drawing::segment(swf::TwipPoint to, const swf::TwipPoint* control) {
  if (segments_ >= kMaxSegments) return;  // a script drawing without end stops here
  Segment s{pen_, control ? *control : to, to, control != nullptr};
  if (filling_) fill_.segments.push_back(s), ++segments_;
  if (stroking_) line_.segments.push_back(s), ++segments_;
  pen_ = to;
}

// A fill ends closed back to where it began; the lines drawn along it are
// finished with it, so they lie above it.
void Drawing::endFill() {
  if (!fill_.segments.empty()) {
    parts_.push_back(std::move(fill_));
    for (Part& l : linesInFill_) parts_.push_back(std::move(l));
    linesInFill_.clear();
    // fill_ has just been moved from and so has no edges, which makes endLine() file the open line
    // in parts_, above the fill.
    endLine();
  }
  fill_ = Part{};
}

void Drawing::endLine() {
  if (line_.segments.empty()) return;
  // A copy, since line_ keeps its style and goes on collecting edges with it.
  Part done = line_;
  line_.segments.clear();
  (fill_.segments.empty() ? parts_ : linesInFill_).push_back(std::move(done));
}

void Drawing::grow(const swf::TwipPoint& p, int margin) {
  swf::TwipRect& b = shape_.bounds;
  // The caller has already stored p, so a count of one means the first point, which sets the box
  // instead of widening the default one.
  if (store_.points.size() == 1) {
    b = {p.x - margin, p.x + margin, p.y - margin, p.y + margin};
    return;
  }
  b.xMin = std::min(b.xMin, p.x - margin);
  b.xMax = std::max(b.xMax, p.x + margin);
  b.yMin = std::min(b.yMin, p.y - margin);
  b.yMax = std::max(b.yMax, p.y + margin);
}

void Drawing::addPath(const Part& part) {
  if (part.segments.empty()) return;
  swf::ShapePath path;
  path.firstRef = static_cast<std::uint32_t>(store_.refs.size());
  path.line = part.line;
  if (part.line) {
    store_.lines.push_back(part.stroke);
    path.style = static_cast<std::uint32_t>(store_.lines.size() - 1);
  } else {
    swf::FillStyle fill = part.fill;
    if (fill.kind == swf::FillKind::Bitmap) {
      swf::BitmapFill b = part.bitmapFill;
      // Once 65535 bitmaps are listed, further fills get index 65535, which lies past the end of
      // the list.
      b.bitmap = static_cast<std::uint16_t>(std::min<std::size_t>(bitmaps_.size(), 0xFFFF));
      if (bitmaps_.size() < 0xFFFF) bitmaps_.push_back(part.bitmap);
      fill.index = static_cast<std::uint32_t>(store_.bitmapFills.size());
      store_.bitmapFills.push_back(b);
    } else if (fill.kind != swf::FillKind::Solid) {
      swf::Gradient g = part.gradient;
      g.firstStop = static_cast<std::uint32_t>(store_.stops.size());
      g.stopCount = static_cast<std::uint8_t>(part.stops.size());
      store_.stops.insert(store_.stops.end(), part.stops.begin(), part.stops.end());
      fill.index = static_cast<std::uint32_t>(store_.gradients.size());
      store_.gradients.push_back(g);
    }
    store_.fills.push_back(fill);
    path.style = static_cast<std::uint32_t>(store_.fills.size() - 1);
  }
  // Half the width plus one pixel: a 40 twip line gets 40. Even a line of zero width gets 20,
  // enough for the 10 twips within which shapeHit() finds it.
  int margin = part.line ? part.stroke.width / 2 + 20 : 0;
  bool open = false;
  swf::TwipPoint at;
  auto add = [&](const Segment& s) {
    std::uint32_t ref = 0;
    if (!open || !(s.from == at)) {
      store_.points.push_back(s.from);
      grow(s.from, margin);
      ref |= swf::edgeref::kNewContour;
      open = true;
    }
    // The edge starts at the newest stored point, so this must come before its other points are
    // added. Two joined lines share a point: they store points 0, 1 and 2 and refer to 0 and 1.
    ref |= static_cast<std::uint32_t>(store_.points.size() - 1) << 3;
    if (s.curve) {
      ref |= swf::edgeref::kCurve;
      store_.points.push_back(s.control);
      grow(s.control, margin);
    }
    store_.points.push_back(s.to);
    grow(s.to, margin);
    store_.refs.push_back(ref);
    at = s.to;
  };
  for (const Segment& s : part.segments) add(s);
  // A fill that ends away from its start gets a straight edge back, as winding() in the hit test
  // needs closed outlines. Lines stay open.
  if (!part.line && !(at == part.start)) add({at, part.start, part.start, false});
  path.refCount = static_cast<std::uint32_t>(store_.refs.size()) - path.firstRef;
  store_.paths.push_back(path);
}

std::uint32_t Drawing::bitmapRevision() {
  rebuild();
  std::uint32_t sum = 0;
  for (const auto& b : bitmaps_) sum += b ? b->version() * 2654435761u : 0;
  return sum;
}

void Drawing::rebuild() {
  if (built_ == version_) return;
  built_ = version_;
  store_.points.clear();
  store_.refs.clear();
  store_.paths.clear();
  store_.fills.clear();
  store_.lines.clear();
  store_.gradients.clear();
  store_.stops.clear();
  store_.bitmapFills.clear();
  bitmaps_.clear();
  shape_ = swf::Shape{};
  // The same order endFill() would leave: finished parts, the open fill, the lines above it, the
  // open line.
  for (const Part& p : parts_) addPath(p);
  addPath(fill_);
  for (const Part& p : linesInFill_) addPath(p);
  addPath(line_);
  shape_.pathCount = static_cast<std::uint32_t>(store_.paths.size());
}

}  // namespace engine
