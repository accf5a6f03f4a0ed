/*
 * Boxes in twips are worked out down the tree of clips and matrices up it. contentBounds joins a
 * clip's drawing with the box of each object in it, and objectBounds asks contentBounds again for
 * an object that holds a sprite, so each level adds one matrix.
 */
#include "engine/player/bounds.h"

#include <algorithm>

#include "engine/render/pixel_store.h"

namespace engine {

// An empty box still has zeros in its fields, so it must stay out of the minimum and maximum, or
// the union would stretch to the origin.
void Bounds::add(const Bounds& b) {
  if (b.empty) return;
  if (empty) {
    *this = b;
    return;
  }
  x0 = std::min(x0, b.x0);
  y0 = std::min(y0, b.y0);
  x1 = std::max(x1, b.x1);
  y1 = std::max(y1, b.y1);
}

Bounds Bounds::transformed(const Matrix& m) const {
  if (empty) return *this;
  // All four corners are needed once `m` turns or skews: a quarter turn of (0,0)-(10,20) sends
  // them to x from -20 to 0 and y from 0 to 10.
  Point corners[4] = {m.apply({x0, y0}), m.apply({x1, y0}), m.apply({x0, y1}), m.apply({x1, y1})};
  Bounds out{corners[0].x, corners[0].y, corners[0].x, corners[0].y, false};
  for (const Point& p : corners) {
    out.x0 = std::min(out.x0, p.x);
    out.y0 = std::min(out.y0, p.y);
    out.x1 = std::max(out.x1, p.x);
    out.y1 = std::max(out.y1, p.y);
  }
  return out;
}

Matrix worldMatrix(Clip& clip) {
  Matrix m;
  // Each parent's matrix goes on the left, so the innermost one is applied first.
  for (Clip* c = &clip; c; c = c->parent())
    if (DisplayObject* h = c->holder()) m = h->matrix * m;
  return m;
}

Bounds objectBounds(const DisplayObject& o, const swf::Movie& movie) {
  Bounds local;
  // Fields are tested before sprites because a field also owns an empty clip, whose contents would
  // give an empty box.
  if (o.editText || (o.definition && o.definition->kind == swf::CharacterKind::Text)) {
    const swf::TwipRect& r = o.editText ? o.editText->definition().bounds : movie.texts[o.definition->index].bounds;
    local = {static_cast<float>(r.xMin), static_cast<float>(r.yMin), static_cast<float>(r.xMax),
             static_cast<float>(r.yMax), false};
  } else if (o.sprite) {
    local = contentBounds(*o.sprite, movie);
  } else if (o.bitmap && !o.bitmap->disposed()) {
    // Twenty twips to a pixel: a bitmap 100 pixels wide spans 2000.
    local = {0, 0, o.bitmap->width() * 20.0f, o.bitmap->height() * 20.0f, false};
  } else if (o.definition && o.definition->kind == swf::CharacterKind::Shape) {
    const swf::TwipRect& r = movie.shapes.bounds(o.definition->index);
    local = {static_cast<float>(r.xMin), static_cast<float>(r.yMin), static_cast<float>(r.xMax),
             static_cast<float>(r.yMax), false};
  } else if (o.definition && o.definition->kind == swf::CharacterKind::Morph) {
    swf::TwipRect r = movie.morphs.bounds(o.definition->index, o.ratio);
    local = {static_cast<float>(r.xMin), static_cast<float>(r.yMin), static_cast<float>(r.xMax),
             static_cast<float>(r.yMax), false};
  }
  return local.transformed(o.matrix);
}

Bounds contentBounds(const Clip& clip, const swf::Movie& movie) {
  Bounds all;
  if (Drawing* d = clip.drawing(); d && !d->empty()) {
    const swf::TwipRect& r = d->shape().bounds;
    all.add({static_cast<float>(r.xMin), static_cast<float>(r.yMin), static_cast<float>(r.xMax),
             static_cast<float>(r.yMax), false});
  }
  for (const DisplayObject& o : clip.objects()) all.add(objectBounds(o, movie));
  return all;
}

}  // namespace engine
