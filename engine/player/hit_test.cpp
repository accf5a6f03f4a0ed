/*
 * Finds what lies under a point given in twips. Each level takes the point into its child's space
 * with the inverse matrix, down to a shape's edges or a plain rectangle. clipHit() answers yes or
 * no, while clipAt() walks from the top down and names the innermost clip whose own content is
 * hit. clipAt() drops what a mask hides, clipHit() does so only with shownOnly set, and both give
 * up past the nesting limit.
 */
#include "engine/player/hit_test.h"

#include <algorithm>
#include <cmath>

#include "engine/player/drawing.h"
#include "engine/player/edit_text.h"
#include "engine/render/pixel_store.h"
#include "engine/swf/movie.h"

namespace engine {
namespace {

constexpr int kMaxCurvePieces = 16;

bool inRect(const swf::TwipRect& r, Point p) { return p.x >= r.xMin && p.x <= r.xMax && p.y >= r.yMin && p.y <= r.yMax; }

// A path's edges as straight pieces, curves cut finely enough for a hit
// test (a quarter pixel), each handed to `piece(from, to)`.
template <class Piece>
void forEachPiece(const swf::ShapeStore& store, const swf::Shape& shape, const swf::ShapePath& path, Piece piece) {
  const std::uint32_t* refs = store.refs.data() + path.firstRef;
  for (std::uint32_t i = 0; i < path.refCount; ++i) {
    const std::uint32_t ref = refs[i];
    const std::uint32_t p = swf::edgeref::point(ref);
    const bool curve = ref & swf::edgeref::kCurve;
    // A curve's points are stored as start, control, end, a line's as start, end. A reversed edge
    // swaps the ends, while the control point stays at p + 1.
    const std::uint32_t last = p + (curve ? 2 : 1);
    const bool reversed = ref & swf::edgeref::kReversed;
    const swf::TwipPoint a = store.point(shape, reversed ? last : p), b = store.point(shape, reversed ? p : last);
    const Point from{float(a.x), float(a.y)}, to{float(b.x), float(b.y)};
    if (!curve) {
      piece(from, to);
      continue;
    }
    const swf::TwipPoint c = store.point(shape, p + 1);
    const Point control{float(c.x), float(c.y)};
    // The curve strays from its chord by at most a quarter of the control
    // point's distance from the chord's middle.
    const float dx = control.x - (from.x + to.x) / 2, dy = control.y - (from.y + to.y) / 2;
    const float stray = std::sqrt(dx * dx + dy * dy) / 4;
    // Cutting a curve into n pieces divides its deviation by n squared, hence the root. A control
    // point 400 twips from the chord's middle gives a stray of 100 and the root of 20, so 5
    // pieces; a flat curve still gives 1.
    const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(stray / 5))), 1, kMaxCurvePieces);
    Point at = from;
    for (int k = 1; k <= n; ++k) {
      const float t = float(k) / float(n), u = 1 - t;
      // The last piece ends on `to` exactly, as rounding could leave a gap that winding() would
      // miscount.
      const Point next = k == n ? to
                                : Point{u * u * from.x + 2 * u * t * control.x + t * t * to.x,
                                        u * u * from.y + 2 * u * t * control.y + t * t * to.y};
      piece(at, next);
      at = next;
    }
  }
}

// How many times the path winds around `p` (signed by direction).
int winding(const swf::ShapeStore& store, const swf::Shape& shape, const swf::ShapePath& path, Point p) {
  int w = 0;
  forEachPiece(store, shape, path, [&](Point a, Point b) {
    // Half-open in y, so a ray through a vertex counts it once.
    if ((a.y > p.y) == (b.y > p.y)) return;
    // The test above leaves out level pieces, so the divisor is not zero. Only crossings to the
    // right of p count, +1 where y grows and -1 where it falls; for a point inside a square just
    // one side counts.
    const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x > p.x) w += b.y > a.y ? 1 : -1;
  });
  return w;
}

bool nearPath(const swf::ShapeStore& store, const swf::Shape& shape, const swf::ShapePath& path, Point p,
              float reach) {
  bool near = false;
  forEachPiece(store, shape, path, [&](Point a, Point b) {
    // forEachPiece() cannot be stopped early, so the pieces after a hit are skipped here.
    if (near) return;
    const float vx = b.x - a.x, vy = b.y - a.y, length2 = vx * vx + vy * vy;
    float t = length2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / length2 : 0;
    t = std::clamp(t, 0.f, 1.f);
    const float ex = a.x + t * vx - p.x, ey = a.y + t * vy - p.y;
    near = ex * ex + ey * ey <= reach * reach;
  });
  return near;
}

bool characterHit(const swf::Movie& movie, std::uint16_t id, Point p) {
  const swf::Character* c = movie.find(id);
  if (!c) return false;
  if (c->kind == swf::CharacterKind::Shape) return shapeHit(movie.store, movie.shapes[c->index], p);
  if (c->kind == swf::CharacterKind::Text) return inRect(movie.texts[c->index].bounds, p);
  return false;
}

}  // namespace

bool shapeHit(const swf::ShapeStore& store, const swf::Shape& shape, Point p) {
  // The bounds must already take in the line widths, as Drawing::grow() sees to with its margin.
  if (!inRect(shape.bounds, p)) return false;
  for (std::uint32_t i = 0; i < shape.pathCount; ++i) {
    const swf::ShapePath& path = store.paths[shape.firstPath + i];
    if (path.line) {
      // Hairlines and thin lines are a pixel wide on screen.
      const float width = std::max<float>(store.lines[path.style].width, 20);
      if (nearPath(store, shape, path, p, width / 2)) return true;
      continue;
    }
    const int w = winding(store, shape, path, p);
    // A winding of 2 is filled under the non-zero rule and a hole under the even-odd one.
    if (shape.nonZero ? w != 0 : (w & 1)) return true;
  }
  return false;
}

namespace {

// What the object draws at `p`, shown or not (a mask's picture too).
bool pictureHit(const DisplayObject& o, const swf::Movie& movie, Point p, int nesting, bool shownOnly) {
  // buttonHit() applies the object's matrix itself, so it gets p unconverted.
  if (o.definition && o.definition->kind == swf::CharacterKind::Button) return buttonHit(o, movie, p);
  const Point local = o.matrix.inverse().apply(p);
  if (o.editText) return inRect(o.editText->definition().bounds, local);
  if (o.sprite) return clipHit(*o.sprite, movie, local, nesting + 1, shownOnly);
  if (o.bitmap)  // a bitmap's shape is its whole rectangle
    return !o.bitmap->disposed() && local.x >= 0 && local.y >= 0 && local.x < o.bitmap->width() * 20.0f &&
           local.y < o.bitmap->height() * 20.0f;
  if (!o.definition) return false;
  switch (o.definition->kind) {
    case swf::CharacterKind::Shape: return shapeHit(movie.store, movie.shapes[o.definition->index], local);
    case swf::CharacterKind::Text: return inRect(movie.texts[o.definition->index].bounds, local);
    case swf::CharacterKind::Morph: return inRect(movie.morphs.bounds(o.definition->index, o.ratio), local);
    default: return false;
  }
}

}  // namespace

bool objectHit(const DisplayObject& o, const swf::Movie& movie, Point p, int nesting, bool shownOnly) {
  if (!o.visible || o.clipDepth || o.removed) return false;
  return pictureHit(o, movie, p, nesting, shownOnly);
}

bool maskedOut(const Clip& clip, const DisplayObject& o, const swf::Movie& movie, Point p, int nesting) {
  for (const DisplayObject& m : clip.objects()) {
    // Relies on objects() running in rising depth. A mask at depth 1 with clipDepth 5 covers
    // depths 2 to 5, and one such mask missing p is enough to hide the object. pictureHit() is
    // asked directly, since objectHit() turns masks away.
    if (m.depth >= o.depth) break;
    if (m.clipDepth && o.depth <= m.clipDepth && !m.removed && !pictureHit(m, movie, p, nesting, false)) return true;
  }
  return false;
}

bool clipHit(const Clip& clip, const swf::Movie& movie, Point p, int nesting, bool shownOnly) {
  if (nesting > ClipContext::kMaxNesting) return false;
  for (const DisplayObject& o : clip.objects())
    if (objectHit(o, movie, p, nesting, shownOnly) && !(shownOnly && maskedOut(clip, o, movie, p, nesting)))
      return true;
  // The drawing is in the clip's own space, so p needs no conversion.
  Drawing* d = clip.drawing();
  return d && !d->empty() && shapeHit(d->store(), d->shape(), p);
}

bool buttonHit(const DisplayObject& o, const swf::Movie& movie, Point p) {
  const Point local = o.matrix.inverse().apply(p);
  // Only records with the hit test state count; the point goes through the button's matrix first
  // and then the record's.
  for (const swf::ButtonRecord& r : movie.buttons[o.definition->index].records)
    if ((r.states & swf::button_state::HitTest) && characterHit(movie, r.character, r.matrix.inverse().apply(local)))
      return true;
  return false;
}

const Clip* clipAt(const Clip& clip, const swf::Movie& movie, Point p, ClipId skip, int nesting) {
  if (nesting > ClipContext::kMaxNesting) return nullptr;
  const auto& objects = clip.objects();
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    const DisplayObject& o = *it;
    if (o.sprite && !o.editText) {
      // The skipped clip is passed over with everything in it, so that what lies beneath can be
      // found.
      if (o.sprite->id() == skip || !o.visible || o.clipDepth || o.removed) continue;
      if (maskedOut(clip, o, movie, p, nesting)) continue;
      if (const Clip* inner = clipAt(*o.sprite, movie, o.matrix.inverse().apply(p), skip, nesting + 1)) return inner;
      // A sprite with nothing hit inside does not count for its parent either; the search goes on
      // below it.
      continue;
    }
    if (objectHit(o, movie, p, nesting, true) && !maskedOut(clip, o, movie, p, nesting)) return &clip;
  }
  // Tested last, because the drawing lies beneath the children.
  Drawing* d = clip.drawing();
  return d && !d->empty() && shapeHit(d->store(), d->shape(), p) ? &clip : nullptr;
}

}  // namespace engine
