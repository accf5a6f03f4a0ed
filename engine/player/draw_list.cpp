#include "engine/player/draw_list.h"

#include "engine/player/bounds.h"
#include "engine/render/filters.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

bool sameMatrix(const Matrix& a, const Matrix& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool sameTransform(const ColorTransform& a, const ColorTransform& b) {
  return a.rMul == b.rMul && a.gMul == b.gMul && a.bMul == b.bMul && a.aMul == b.aMul &&
         a.rAdd == b.rAdd && a.gAdd == b.gAdd && a.bAdd == b.bAdd && a.aAdd == b.aAdd;
}

// Device bounds of a twip rectangle, grown by a pixel for anti-aliasing.
IntRect deviceBounds(const swf::TwipRect& r, const Matrix& m, int width, int height) {
#if defined(__SSE2__) || defined(_M_X64)
  // Every item of every frame has one: the four corners at once. Where a
  // corner is not a number, or the surface is beyond float's whole
  // numbers, the corners one by one below.
  if (width < (1 << 24) && height < (1 << 24)) {
    const float x0 = static_cast<float>(r.xMin), x1 = static_cast<float>(r.xMax);
    const float y0 = static_cast<float>(r.yMin), y1 = static_cast<float>(r.yMax);
    const __m128 px = _mm_setr_ps(x0, x1, x0, x1), py = _mm_setr_ps(y0, y0, y1, y1);
    const __m128 xs = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(m.a), px), _mm_mul_ps(_mm_set1_ps(m.c), py)),
                                 _mm_set1_ps(m.tx));
    const __m128 ys = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(m.b), px), _mm_mul_ps(_mm_set1_ps(m.d), py)),
                                 _mm_set1_ps(m.ty));
    if (!_mm_movemask_ps(_mm_or_ps(_mm_cmpunord_ps(xs, xs), _mm_cmpunord_ps(ys, ys)))) {
      // Lanes: least x, least y, greatest x, greatest y.
      __m128 lo = _mm_min_ps(_mm_unpacklo_ps(xs, ys), _mm_unpackhi_ps(xs, ys));
      __m128 hi = _mm_max_ps(_mm_unpacklo_ps(xs, ys), _mm_unpackhi_ps(xs, ys));
      lo = _mm_min_ps(lo, _mm_movehl_ps(lo, lo));
      hi = _mm_max_ps(hi, _mm_movehl_ps(hi, hi));
      const float whole = 1 << 24;  // beyond it all are whole, and clamp to the same
      __m128 v = _mm_min_ps(_mm_max_ps(_mm_movelh_ps(lo, hi), _mm_set1_ps(-whole)), _mm_set1_ps(whole));
      // floor for the least, ceil for the greatest; then a pixel more.
      const __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
      const __m128 low = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, 0));
      const __m128 down = _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(t, v), low), _mm_set1_ps(1));
      const __m128 up = _mm_andnot_ps(low, _mm_and_ps(_mm_cmplt_ps(t, v), _mm_set1_ps(1)));
      v = _mm_add_ps(_mm_add_ps(_mm_sub_ps(t, down), up), _mm_setr_ps(-1, -1, 1, 1));
      const __m128 most = _mm_setr_ps(static_cast<float>(width), static_cast<float>(height), static_cast<float>(width),
                                      static_cast<float>(height));
      alignas(16) std::int32_t out[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(out),
                      _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), most)));
      return {out[0], out[1], out[2], out[3]};
    }
  }
#endif
  Point corners[4] = {m.apply({static_cast<float>(r.xMin), static_cast<float>(r.yMin)}),
                      m.apply({static_cast<float>(r.xMax), static_cast<float>(r.yMin)}),
                      m.apply({static_cast<float>(r.xMin), static_cast<float>(r.yMax)}),
                      m.apply({static_cast<float>(r.xMax), static_cast<float>(r.yMax)})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Point& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  if (!(x0 == x0) || !(y0 == y0) || !(x1 == x1) || !(y1 == y1)) return {0, 0, width, height};
  auto clampX = [width](float v) { return static_cast<std::int32_t>(std::clamp(v, 0.0f, static_cast<float>(width))); };
  auto clampY = [height](float v) { return static_cast<std::int32_t>(std::clamp(v, 0.0f, static_cast<float>(height))); };
  return {clampX(std::floor(x0) - 1), clampY(std::floor(y0) - 1), clampX(std::ceil(x1) + 1),
          clampY(std::ceil(y1) + 1)};
}

class Builder {
 public:
  Builder(const swf::Movie& movie, const Matrix& view, int width, int height, std::vector<DrawItem>& out)
      : movie_(movie), view_(view), width_(width), height_(height), out_(out) {}

  void clip(const Clip& c, const Matrix& m, const ColorTransform& cx, bool mask) {
    if (Drawing* d = c.drawing(); d && !d->empty() && !full()) {
      DrawItem item;
      item.kind = mask ? DrawItem::Kind::MaskShape : DrawItem::Kind::Shape;
      item.drawing = d;
      item.shape = d->version();
      item.revision = d->bitmapRevision();
      item.matrix = m;
      item.colorTransform = cx;
      item.bounds = deviceBounds(d->shape().bounds, m, width_, height_);
      out_.push_back(item);
    }
    list(c.objects(), m, cx, mask);
  }

 private:
  void list(const std::vector<DisplayObject>& objects, const Matrix& m, const ColorTransform& cx, bool mask) {
    std::int32_t open[64];  // clip depths of the masks in force at this level
    int openCount = 0;
    for (const DisplayObject& o : objects) {
      if ((!o.visible && !o.clipDepth) || o.removed) continue;
      while (openCount > 0 && o.depth > open[openCount - 1]) {
        --openCount;
        endMask();
      }
      Matrix world = m * o.matrix;
      ColorTransform worldCx = cx * o.colorTransform;
      if (o.clipDepth) {
        // Inside a mask only the union of shapes counts; nested masks and
        // masks deeper than a few levels (each costs a surface-sized
        // buffer) are left out.
        if (mask || openCount == 64 || maskDepth_ >= kMaxMaskDepth || full()) continue;
        ++maskDepth_;
        push(DrawItem::Kind::MaskBegin);
        object(o, world, worldCx, true);
        push(DrawItem::Kind::MaskApply);
        open[openCount++] = o.clipDepth;
        continue;
      }
      object(o, world, worldCx, mask);
    }
    while (openCount-- > 0) endMask();
  }

  void object(const DisplayObject& o, const Matrix& m, const ColorTransform& cx, bool mask) {
    // A blend mode other than normal draws the object apart, then blends it
    // in; inside a mask only the shapes count.
    bool blended = o.blendMode >= 2 && o.blendMode <= 14;
    bool filtered = o.filters && !o.filters->list.empty();
    if ((blended || filtered) && !mask && groupDepth_ < kMaxGroupDepth && !full()) {
      ++groupDepth_;
      std::size_t begin = out_.size();
      push(DrawItem::Kind::GroupBegin);
      out_.back().blend = blended ? o.blendMode : 0;
      drawUnblended(o, m, cx);
      if (filtered && maskedToNothing(begin)) {
        // Flash Player caches a filtered clip's picture within its mask;
        // with nothing to cache it draws the clip as it is, with neither
        // its filters nor its mask.
        out_.resize(begin);
        --groupDepth_;
        unmasked_ = true;
        drawUnblended(o, m, cx);
        unmasked_ = false;
        return;
      }
      if (filtered && !filterGroup(begin, *o.filters)) {
        out_.resize(begin);  // nothing of it on screen, nor of its filters
        --groupDepth_;
        return;
      }
      push(DrawItem::Kind::GroupEnd);
      DrawItem& end = out_.back();
      end = out_[begin];
      end.kind = DrawItem::Kind::GroupEnd;
      --groupDepth_;
      return;
    }
    drawUnblended(o, m, cx, mask);
  }

  void drawUnblended(const DisplayObject& o, const Matrix& m, const ColorTransform& cx, bool mask = false) {
    if (o.sprite) {
      if (o.sprite->maskUsers() > 0 && !mask) return;  // drawn only as a mask
      Clip* by = mask || unmasked_ ? nullptr : o.sprite->maskedBy();
      unmasked_ = false;
      if (by && maskDepth_ < kMaxMaskDepth && !full()) {
        ++maskDepth_;
        push(DrawItem::Kind::MaskBegin);
        clip(*by, view_ * worldMatrix(*by), ColorTransform{}, true);
        push(DrawItem::Kind::MaskApply);
        text(o, m, cx, false);
        clip(*o.sprite, m, cx, false);
        endMask();
        return;
      }
      // A script's field is a clip of its own, with no children.
      text(o, m, cx, mask);
      clip(*o.sprite, m, cx, mask);
      return;
    }
    if (o.editText || (o.definition && o.definition->kind == swf::CharacterKind::Text)) {
      text(o, m, cx, mask);
      return;
    }
    if (o.bitmap) {
      bitmap(o, m, cx, mask);
      return;
    }
    if (!o.parts.empty()) {
      if (++buttonNesting_ < 4) list(o.parts, m, cx, mask);
      --buttonNesting_;
      return;
    }
    if (!o.definition || full()) return;
    bool morph = o.definition->kind == swf::CharacterKind::Morph;
    if (o.definition->kind != swf::CharacterKind::Shape && !morph) return;
    DrawItem item;
    item.kind = mask ? DrawItem::Kind::MaskShape : DrawItem::Kind::Shape;
    item.shape = o.definition->index;
    item.morph = morph;
    item.ratio = morph ? o.ratio : 0;
    item.matrix = m;
    item.colorTransform = cx;
    // Bounds known from loading: a shape becomes paths only once drawn.
    item.bounds = deviceBounds(morph ? movie_.morphs.bounds(item.shape, item.ratio) : movie_.shapes.bounds(item.shape),
                               m, width_, height_);
    out_.push_back(item);
  }

  // Bitmaps take no part in masks yet, as text does not.
  void bitmap(const DisplayObject& o, const Matrix& m, const ColorTransform& cx, bool mask) {
    const render::PixelStore& pixels = *o.bitmap;
    if (mask || full() || pixels.disposed()) return;
    DrawItem item;
    item.kind = DrawItem::Kind::Bitmap;
    item.bitmap = &pixels;
    item.revision = pixels.version();
    item.smooth = o.smoothBitmap;
    item.matrix = m * Matrix{20, 0, 0, 20, 0, 0};
    item.colorTransform = cx;
    item.bounds = deviceBounds({0, pixels.width() * 20, 0, pixels.height() * 20}, m, width_, height_);
    out_.push_back(item);
  }

  // Text takes no part in masks yet: a mask of it hides what it masks.
  void text(const DisplayObject& o, const Matrix& m, const ColorTransform& cx, bool mask) {
    if (mask || full() || (!o.editText && (!o.definition || o.definition->kind != swf::CharacterKind::Text))) return;
    DrawItem item;
    item.matrix = m;
    item.colorTransform = cx;
    if (o.editText) {
      item.kind = DrawItem::Kind::EditText;
      item.editText = o.editText.get();
      item.revision = o.editText->revision();
      item.bounds = deviceBounds(o.editText->definition().bounds, m, width_, height_);
    } else {
      item.kind = DrawItem::Kind::Text;
      item.shape = o.definition->index;
      item.bounds = deviceBounds(movie_.texts[item.shape].bounds, m, width_, height_);
    }
    out_.push_back(item);
  }

  // Sets up the group opened at `begin` to be filtered: its box is what its
  // items cover (their bounds, less the pixel of anti-aliasing they add on
  // the left and top), and each item's bounds grow by the filters' reach so
  // that a change in it repaints what the filters spread it to. False when
  // the group shows nothing.
  // Whether the group opened at `begin` is a clip under a script mask that
  // covers none of what it draws.
  bool maskedToNothing(std::size_t begin) const {
    if (begin + 1 >= out_.size() || out_[begin + 1].kind != DrawItem::Kind::MaskBegin) return false;
    IntRect masks, drawn;
    bool inMask = false;
    int level = 0;
    for (std::size_t i = begin + 1; i < out_.size(); ++i) {
      const DrawItem& item = out_[i];
      if (item.kind == DrawItem::Kind::MaskBegin && ++level == 1) inMask = true;
      if (item.kind == DrawItem::Kind::MaskApply && level == 1) inMask = false;
      if (item.kind == DrawItem::Kind::MaskEnd) --level;
      if (level >= 1 && item.kind == DrawItem::Kind::MaskShape && inMask) masks = unite(masks, item.bounds);
      if (!inMask && item.kind != DrawItem::Kind::MaskShape) drawn = unite(drawn, item.bounds);
      if (level == 0) break;
    }
    return !drawn.empty() && intersect(masks, drawn).empty();
  }

  bool filterGroup(std::size_t begin, const swf::FilterStack& filters) {
    IntRect box;
    for (std::size_t i = begin + 1; i < out_.size(); ++i)
      if (out_[i].kind != DrawItem::Kind::MaskShape) box = unite(box, out_[i].bounds);
    if (box.empty()) return false;
    if (box.x0 > 0) ++box.x0;
    if (box.y0 > 0) ++box.y0;
    // Filter sizes are stage pixels: they follow the view's zoom, not the
    // object's own scale. The view maps twips.
    const float zoom = std::sqrt(std::abs(view_.a * view_.d - view_.b * view_.c)) * 20;
    const float scale = zoom > 0 && zoom < 1000 ? zoom : 1;
    const IntRect screen{0, 0, width_, height_};
    render::FilterMargins reach = render::filterReach(filters.list, scale);
    for (std::size_t i = begin + 1; i < out_.size(); ++i)
      if (!out_[i].bounds.empty()) out_[i].bounds = intersect(render::grow(out_[i].bounds, reach), screen);
    DrawItem& group = out_[begin];
    group.filters = &filters;
    group.filterSerial = filters.serial;
    group.filterBox = box;
    group.filterScale = scale;
    group.bounds = intersect(render::grow(box, render::filterGrowth(filters.list, scale)), screen);
    return true;
  }

  static constexpr int kMaxMaskDepth = 8;
  // Far beyond any real movie's frame; a hostile one draws this much only.
  static constexpr std::size_t kMaxItems = 100000;
  bool full() const { return out_.size() >= kMaxItems; }

  void endMask() {
    --maskDepth_;
    push(DrawItem::Kind::MaskEnd);
  }

  void push(DrawItem::Kind kind) {
    DrawItem item;
    item.kind = kind;
    out_.push_back(item);
  }

  const swf::Movie& movie_;
  Matrix view_;
  int width_, height_;
  std::vector<DrawItem>& out_;
  int maskDepth_ = 0;
  int buttonNesting_ = 0;
  static constexpr int kMaxGroupDepth = 4;
  int groupDepth_ = 0;
  bool unmasked_ = false;  // the next clip drawn leaves its script mask out
};

}  // namespace

bool DrawItem::operator==(const DrawItem& o) const {
  if (filterSerial != o.filterSerial || filterScale != o.filterScale || filterBox.x0 != o.filterBox.x0 ||
      filterBox.y0 != o.filterBox.y0 || filterBox.x1 != o.filterBox.x1 || filterBox.y1 != o.filterBox.y1)
    return false;
  return kind == o.kind && shape == o.shape && morph == o.morph && drawing == o.drawing && blend == o.blend && ratio == o.ratio && sameMatrix(matrix, o.matrix) &&
         sameTransform(colorTransform, o.colorTransform) && editText == o.editText && revision == o.revision &&
         bitmap == o.bitmap && smooth == o.smooth;
}

void buildDrawList(const Clip& root, const swf::Movie& movie, const Matrix& view, int width,
                   int height, std::vector<DrawItem>& out) {
  out.clear();
  Builder(movie, view, width, height, out).clip(root, view, ColorTransform{}, false);
}

IntRect unite(const IntRect& a, const IntRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

IntRect intersect(const IntRect& a, const IntRect& b) {
  IntRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.empty() ? IntRect{} : r;
}

IntRect changedArea(const std::vector<DrawItem>& before, const std::vector<DrawItem>& after) {
  IntRect area;
  std::size_t n = std::max(before.size(), after.size());
  for (std::size_t i = 0; i < n; ++i) {
    bool inBefore = i < before.size(), inAfter = i < after.size();
    if (inBefore && inAfter && before[i] == after[i]) continue;
    if (inBefore) area = unite(area, before[i].bounds);
    if (inAfter) area = unite(area, after[i].bounds);
  }
  return area;
}

}  // namespace engine
