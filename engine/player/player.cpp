/*
 * Loads a movie, runs it step by step and paints it into a caller's surface. load() builds the
 * movie, its sounds, the script stage and the root clip, joined by context_; until it succeeds the
 * playback and input calls find no root and do nothing. A tick, a jump or an input event changes
 * the clips, then frameChanged() starts the sounds asked for, rebuilds the flat draw list and adds
 * what changed to dirty_. render() repaints dirty_ alone, walking that list with a stack of masks
 * and a stack of group layers. Drawing into a script's bitmap borrows the same list and walk.
 */
#include "engine/player/player.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "engine/render/blend.h"
#include "engine/render/filters.h"
#include "engine/render/pixel_store.h"

#include "engine/swf/tags.h"

namespace engine {
namespace {

// The alpha of `c` is ignored and 255 put in its place, so the colour channels need no
// multiplying. Red 0x12, green 0x34, blue 0x56 gives 0xFF123456.
std::uint32_t premultipliedOpaque(Rgba c) {
  return static_cast<std::uint32_t>(c.b) | static_cast<std::uint32_t>(c.g) << 8 |
         static_cast<std::uint32_t>(c.r) << 16 | 0xFF000000u;
}

bool overlaps(const IntRect& a, const IntRect& b) { return !intersect(a, b).empty(); }

// A frame's background: sixteen pixels a step (the compiler's own loop
// stores four a step).
void fillRow(std::uint32_t* p, int n, std::uint32_t color) {
#if defined(__SSE2__) || defined(_M_X64)
  // Unaligned stores, because a row starts at the dirty area's left edge, which can be any pixel.
  const __m128i c = _mm_set1_epi32(static_cast<int>(color));
  for (; n >= 16; n -= 16, p += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 8), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 12), c);
  }
  // At most 15 pixels are left here and at most 3 after it: a row of 23 takes one step of sixteen,
  // one of four and three single stores.
  for (; n >= 4; n -= 4, p += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), c);
#endif
  for (; n > 0; --n) *p++ = color;
}

// Scales all four channels, alpha too, so a premultiplied pixel stays premultiplied. `by` runs
// from 0 to 255, and 255 changes nothing; adding 127 rounds to nearest: 200 by 128 is 25727 / 255,
// which gives 100.
std::uint32_t scalePixel(std::uint32_t p, int by) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= static_cast<std::uint32_t>((((p >> shift) & 0xFF) * static_cast<std::uint32_t>(by) + 127) / 255) << shift;
  return out;
}

}  // namespace

Player::~Player() { unload(); }

// The old movie goes before the new bytes are parsed, so a failed load leaves the player empty and
// not on the previous movie. The status and message are returned either way.
LoadResult Player::load(std::span<const std::uint8_t> bytes) {
  unload();
  swf::ParseResult parsed = swf::parseMovie(bytes);
  LoadResult result{parsed.status, parsed.message};
  if (!parsed.movie) return result;
  movie_ = std::move(parsed.movie);
  // Starts from a blank context so that no pointer of the last movie survives. It is filled in,
  // listener included, before the root clip is built, since the clip is constructed with it.
  context_ = ClipContext{};
  context_.movie = movie_.get();
  sounds_ = std::make_unique<MovieSounds>(*movie_, host_ ? host_->mp3Decoders() : nullptr);
  context_.sounds = sounds_.get();
  rootHolder_ = DisplayObject{};
  context_.rootHolder = &rootHolder_;
  context_.host = host_;
  context_.deviceFonts = &deviceFonts_;
  script_ = std::make_unique<ScriptStage>(*movie_, context_, host_, tick_, scriptLimits_);
  script_->setBitmaps(&bitmaps_);
  script_->setBitmapPainter([this](render::PixelStore& into, const Clip* clip, const render::PixelStore* bitmap,
                                   const ScriptStage::BitmapPaint& how) {
    paintIntoBitmap(into, clip, bitmap, how);
  });
  context_.listener = script_.get();
  root_ = std::make_unique<Clip>(context_, movie_->root, nullptr, 0, 0, ++tick_);
  // Scripts finish their part of the load before the flush, so sounds they ask for and those of
  // the first frame start together.
  script_->afterLoad();
  sounds_->flush();
  // The stage must be set before viewChanged(), which builds the first draw list through the
  // view's matrix.
  view_.setStage(movie_->header.stage);
  viewChanged();
  return result;
}

void Player::unload() {
  // Sounds stop first; the timelines then tell them they are gone.
  if (sounds_) sounds_->stopAll();
  // Detached before the root goes, so that tearing down the clips reports nothing to script_. The
  // sounds stay attached until after root_.reset(), for the reason above.
  context_.listener = nullptr;
  root_.reset();
  context_.sounds = nullptr;
  // MovieSounds holds a reference to the movie, so it has to go before movie_ does.
  sounds_.reset();
  script_.reset();
  pointer_.reset();
  movie_.reset();
  drawer_.reset();
  bitmaps_.reset();
  deviceFonts_.clear();
  items_.clear();
  previousItems_.clear();
  invalidate();
}

std::uint32_t Player::frameCount() const { return root_ ? std::max<std::uint32_t>(root_->frameCount(), 1) : 0; }
float Player::frameRate() const { return movie_ ? movie_->header.frameRate : 0; }
// Stage bounds are in twips, 20 to a pixel: a width of 11000 gives 550. The subtraction is done in
// 64 bits, as the difference of two extreme bounds can overflow an int.
int Player::stageWidth() const {
  return movie_ ? static_cast<int>((static_cast<std::int64_t>(movie_->header.stage.xMax) - movie_->header.stage.xMin) / 20) : 0;
}
int Player::stageHeight() const {
  return movie_ ? static_cast<int>((static_cast<std::int64_t>(movie_->header.stage.yMax) - movie_->header.stage.yMin) / 20) : 0;
}

// A colour set by the caller wins over the movie's own. unload() does not clear it, so it also
// holds for movies loaded later.
Rgba Player::backgroundColor() const {
  if (hasBackground_ || !movie_) return background_;
  return movie_->background;
}

void Player::setBackgroundColor(Rgba c) {
  background_ = c;
  hasBackground_ = true;
  invalidate();
}

// Pausing pauses the movie's sounds; playing on resumes them.
void Player::play() {
  if (root_) root_->setPlaying(true);
  if (sounds_) sounds_->setPaused(false);
}
void Player::stop() {
  if (root_) root_->setPlaying(false);
  if (sounds_) sounds_->setPaused(true);
}

void Player::gotoFrame(std::uint32_t frame) {
  if (!root_) return;
  // Each tick and each jump gets a fresh allowance of clip creations.
  context_.creationsLeft = ClipContext::kMaxCreationsPerStep;
  // A seek silences what played; the target frame starts its own sounds.
  sounds_->stopAll();
  root_->gotoFrame(frame, ++tick_);
  script_->afterJump();
  frameChanged();
}

// Stopping first leaves the mixer paused when the jump flushes its sounds, so stepping by hand is
// silent. On frame 0 this only stops.
void Player::back() {
  stop();
  if (root_ && root_->frame() > 0) gotoFrame(root_->frame() - 1);
}
void Player::forward() {
  stop();
  if (root_) gotoFrame(root_->frame() + 1);
}
void Player::rewind() {
  stop();
  gotoFrame(0);
}

std::uint32_t Player::currentFrame() const { return root_ ? root_->frame() : 0; }
bool Player::playing() const { return root_ && root_->playing(); }

void Player::setQuality(Quality q) {
  if (q == quality_) return;
  quality_ = q;
  // Timings taken under the old setting say nothing about the new one. An average of 0 tells
  // render() that nothing has been measured yet.
  autoHigh_ = false;
  averageMs_ = 0;
  invalidate();
}

void Player::zoom(int percent) {
  view_.zoom(percent);
  viewChanged();
}

void Player::setViewSize(int width, int height) {
  // render() calls this every time; without the early return each call would mark the whole view
  // dirty and partial repainting would be lost.
  if (width == view_.width() && height == view_.height()) return;
  view_.setSize(width, height);
  viewChanged();
}

void Player::advance() {
  if (!root_) return;
  context_.creationsLeft = ClipContext::kMaxCreationsPerStep;
  script_->frame(++tick_, loop_);
  frameChanged();
}

void Player::mouseMove(float x, float y) {
  if (!root_) return;
  // The view's matrix takes stage coordinates to view pixels; its inverse brings the pointer back
  // to the stage, where the clips are tested. Input uses the current tick_ and does not begin a
  // new one.
  Point at = view_.matrix().inverse().apply({x, y});
  pointer_.move(*root_, *movie_, *script_, at, tick_);
  frameChanged();
}
// No position is passed with a press or a release: mouseMove() is the one call here that hands
// pointer_ a place.
void Player::mouseDown() {
  if (!root_) return;
  pointer_.press(*root_, *movie_, *script_, tick_);
  frameChanged();
}
void Player::mouseUp() {
  if (!root_) return;
  pointer_.release(*root_, *movie_, *script_, tick_);
  frameChanged();
}
void Player::mouseLeave() {
  if (!root_) return;
  pointer_.leave(*root_, *movie_, *script_, tick_);
  frameChanged();
}
void Player::mouseCancel() {
  if (!root_) return;
  pointer_.cancel(*script_, tick_);
  frameChanged();
}
void Player::keyDown(int keyCode, int ascii) {
  if (!root_) return;
  script_->keyEvent(true, keyCode, ascii);
  frameChanged();
}
void Player::keyUp(int keyCode) {
  if (!root_) return;
  script_->keyEvent(false, keyCode, 0);
  frameChanged();
}

// Tells whether the file defines event sounds or a stream, not whether anything is playing.
bool Player::hasSound() const {
  if (!movie_) return false;
  const auto& used = movie_->tagsUsed;
  return used[swf::tag::DefineSound] || used[swf::tag::SoundStreamHead] || used[swf::tag::SoundStreamHead2];
}

// `out` must have room for two samples a frame. With no movie loaded it is filled with silence, so
// the caller's audio can keep running.
void Player::mixAudio(std::int16_t* out, std::size_t frames) {
  if (sounds_)
    sounds_->mix(out, frames);
  else
    std::fill_n(out, 2 * frames, std::int16_t{0});
}

// The root clip's address is the key its stream is filed under. A stopped root gives -1, the same
// answer as having no stream.
int Player::streamFramesDue(std::uint64_t lag) const {
  if (!sounds_ || !root_ || !root_->playing()) return -1;
  return sounds_->framesDue(root_.get(), root_->frame(), lag);
}

// A new matrix can move every pixel, so the whole view is invalidated and the old list is not
// compared with the new one.
void Player::viewChanged() {
  invalidate();
  if (root_) buildDrawList(*root_, *movie_, view_.matrix(), view_.width(), view_.height(), items_);
  updateFocusFrame();
}

// Every step (a tick, a jump, input a script answered) ends here: the
// sounds its frames asked for start now.
void Player::frameChanged() {
  // Needs a loaded movie: the callers test root_ first, and sounds_ exists whenever it does.
  sounds_->flush();
  // The swap keeps the last list for comparison and reuses the older one's storage. The difference
  // is added to dirty_, not assigned, because several steps may pass between two renders.
  previousItems_.swap(items_);
  buildDrawList(*root_, *movie_, view_.matrix(), view_.width(), view_.height(), items_);
  dirty_ = unite(dirty_, changedArea(previousItems_, items_));
  updateFocusFrame();
}

void Player::updateFocusFrame() {
  // Left at its default when nothing has focus, so losing focus also counts as a change and the
  // old frame is painted over.
  FocusFrame now;
  Bounds box;
  if (script_ && script_->focusBox(box)) {
    box = box.transformed(view_.matrix());
    now = {box.x0, box.y0, box.x1, box.y1, true};
  }
  if (now == focusFrame_) return;
  // Both places need repainting: the old one to erase the frame, the new one to show it.
  dirty_ = unite(dirty_, unite(focusFrame_.area(), now.area()));
  focusFrame_ = now;
}

void Player::render(render::Surface& target) {
  // Comes before dirty_ is read, since a changed size makes everything dirty.
  setViewSize(target.width, target.height);
  IntRect area = intersect(dirty_, {0, 0, target.width, target.height});
  // Cleared before drawing, so that the invalidate() at the end of this method lasts until the
  // next render.
  dirty_ = {};
  if (area.empty() || !target.pixels) return;
  double start = host_ ? host_->nowMs() : 0;
  bool high = quality_ == Quality::High || (quality_ == Quality::AutoLow && autoHigh_);
  rasterizer_.setQuality(high ? render::Quality::High : render::Quality::Low);
  std::uint32_t bg = premultipliedOpaque(backgroundColor());
  for (int y = area.y0; y < area.y1; ++y)
    fillRow(target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride + area.x0, area.x1 - area.x0, bg);
  rasterizer_.setClip(area);
  rasterizer_.setMask(nullptr);
  if (movie_) renderItems(target, area);
  rasterizer_.setMask(nullptr);
  // The focus frame lies over the movie, so no mask of the movie may cut it.
  drawFocusFrame(target, focusFrame_, area);
  if (quality_ == Quality::AutoLow && host_ && frameRate() > 0) {
    // Goes high while frames take well under their time, back low when
    // they no longer fit; the gap between the two keeps it from flickering.
    double ms = host_->nowMs() - start, budget = 1000.0 / frameRate();
    // A running average in which the newest frame weighs a fifth: 10 ms followed by 20 ms gives
    // 12. At 25 frames a second the budget is 40 ms, so quality rises below 16 ms and falls again
    // at 32 ms.
    averageMs_ = averageMs_ == 0 ? ms : averageMs_ * 0.8 + ms * 0.2;
    bool want = autoHigh_ ? averageMs_ < budget * 0.8 : averageMs_ < budget * 0.4;
    if (want != autoHigh_) {
      autoHigh_ = want;
      // A partial repaint would leave old and new quality side by side in one picture.
      invalidate();
    }
  }
}

// BitmapData.draw: the clip's own draw list, or the bitmap's rectangle,
// rendered over the bitmap's pixels, in high quality as Flash Player does;
// in a blend mode other than normal, into a layer first, then combined.
void Player::paintIntoBitmap(render::PixelStore& into, const Clip* clip, const render::PixelStore* bitmap,
                             const ScriptStage::BitmapPaint& how) {
  // A clip takes precedence when both sources are given; the bitmap is needed only without one.
  if (into.disposed() || !movie_ || (!clip && (!bitmap || bitmap->disposed()))) return;
  std::shared_ptr<render::PixelStore> own;
  if (bitmap == &into) {  // reads must not see what the draw writes
    own = into.clone();
    if (!own) return;
    bitmap = own.get();
  }
  render::Surface& pixels = into.surfaceForDrawing();
  const IntRect area = intersect(IntRect{0, 0, pixels.width, pixels.height}, how.within);
  if (area.empty()) return;
  // Modes 0 to 2 draw straight into the bitmap. From 3 on, a transparent layer of the bitmap's
  // full size is used, so the same coordinates serve for both.
  const bool layered = how.blendMode > 2;
  std::vector<std::uint32_t> layer(layered ? static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) : 0);
  render::Surface target = layered ? render::Surface{layer.data(), pixels.width, pixels.height, pixels.width} : pixels;
  const Matrix& toPixels = how.toPixels;
  const ColorTransform& cx = how.cx;
  const render::Quality quality = rasterizer_.quality();
  rasterizer_.setQuality(render::Quality::High);
  rasterizer_.setClip(area);
  rasterizer_.setMask(nullptr);
  if (clip) {
    std::vector<DrawItem> list;
    // Clips measure in twips and `toPixels` in pixels, hence the scale of 1/20: 200 twips become
    // 10 pixels before `toPixels` applies.
    buildDrawList(*clip, *movie_, toPixels * Matrix{0.05f, 0, 0, 0.05f, 0, 0}, target.width, target.height, list);
    for (DrawItem& item : list) item.colorTransform = cx * item.colorTransform;
    // renderItems() reads items_, so the temporary list takes its place for the call. The screen's
    // list must come back, because the next step is compared with it.
    std::swap(items_, list);
    renderItems(target, area);
    std::swap(items_, list);
  } else {
    drawer_.drawBitmap(target, bitmap->surface(), toPixels, cx, how.smooth);
  }
  rasterizer_.setMask(nullptr);
  // The rasterizer is shared with render(). The clip needs no restoring, as render() sets its own.
  rasterizer_.setQuality(quality);
  if (layered) render::blendLayer(target, pixels, area, static_cast<render::BlendMode>(how.blendMode));
  // A transparent bitmap stays premultiplied; an opaque one keeps its alpha.
  if (!into.transparent())
    for (int y = 0; y < pixels.height; ++y)
      for (int x = 0; x < pixels.width; ++x) pixels.pixels[static_cast<std::ptrdiff_t>(y) * pixels.stride + x] |= 0xFF000000u;
}

// Levels count from 1. A layer is reused with its old pixels, so the caller clears the part it
// will use. The surface is set anew each time because an equal pixel count can hide another shape,
// such as 200 by 100 after 100 by 200.
render::Surface& Player::groupLayer(int level, const render::Surface& target) {
  if (groups_.size() < static_cast<std::size_t>(level)) groups_.resize(static_cast<std::size_t>(level));
  Group& g = groups_[static_cast<std::size_t>(level - 1)];
  std::size_t size = static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height);
  if (g.pixels.size() != size) g.pixels.assign(size, 0);
  g.surface = {g.pixels.data(), target.width, target.height, target.width};
  return g.surface;
}

// Levels index directly, and renderItems() starts at 1. A reused mask still holds old coverage
// until MaskBegin clears it.
std::uint8_t* Player::maskLevel(int level, std::size_t size) {
  if (masks_.size() <= static_cast<std::size_t>(level)) masks_.resize(static_cast<std::size_t>(level) + 1);
  if (masks_[static_cast<std::size_t>(level)].size() != size) masks_[static_cast<std::size_t>(level)].assign(size, 0);
  return masks_[static_cast<std::size_t>(level)].data();
}

// Runs a group's filters over what it drew into `layer` within `drawn`,
// and leaves the result in the layer within `into`.
void Player::filterLayer(render::Surface& layer, const IntRect& drawn, const IntRect& into, const DrawItem& item) {
  // `into` has to lie within `drawn`, since the result is read back relative to it. GroupBegin
  // ensures this by growing the same clip by the filters' reach, provided both items carry the
  // same bounds.
  if (drawn.empty() || into.empty()) return;
  const int fw = drawn.x1 - drawn.x0, fh = drawn.y1 - drawn.y0;
  std::size_t size = static_cast<std::size_t>(fw) * static_cast<std::size_t>(fh);
  // The buffer only grows; rows are packed `fw` apart, so a large one also serves a small group.
  if (filterPixels_.size() < size) filterPixels_.resize(size);
  for (int y = 0; y < fh; ++y)
    std::copy_n(layer.pixels + static_cast<std::ptrdiff_t>(y + drawn.y0) * layer.stride + drawn.x0, fw,
                filterPixels_.data() + static_cast<std::ptrdiff_t>(y) * fw);
  render::Surface image{filterPixels_.data(), fw, fh, fw};
  render::applyFilters(image, drawn.x0, drawn.y0, item.filterBox, item.filters->list, item.filterScale, filterScratch_);
  // With `drawn` starting at x 90 and `into` at 100, copying starts 10 pixels into each filtered
  // row.
  for (int y = into.y0; y < into.y1; ++y)
    std::copy_n(filterPixels_.data() + static_cast<std::ptrdiff_t>(y - drawn.y0) * fw + (into.x0 - drawn.x0),
                into.x1 - into.x0, layer.pixels + static_cast<std::ptrdiff_t>(y) * layer.stride + into.x0);
}

// Walks the list once, with `level` as the depth of nested masks and `group` as that of nested
// layers. A mask goes through begin, its shapes, apply, the masked content and end; begin and end
// items must pair up.
void Player::renderItems(render::Surface& target, const IntRect& area) {
  // Groups with a blend mode are drawn into layers of their own; `out` is
  // where drawing goes now.
  render::Surface* out = &target;
  int group = 0;
  const std::size_t size = static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height);
  const int w = target.width;
  const float viewScale = view_.matrix().a;
  int level = 0;
  std::uint8_t* mask = nullptr;
  // Where drawing may go now: the area, or within a filtered group as much
  // around it as the filters read; one entry a group level.
  IntRect clips[kMaxGroups + 1];
  // The mask in force outside each filtered group, kept until its end; unfiltered groups do not
  // read their entry.
  std::uint8_t* groupMasks[kMaxGroups + 1] = {};
  clips[0] = area;
  const IntRect screen{0, 0, target.width, target.height};
  for (const DrawItem& item : items_) {
    // Bound to the level in force before the item acts: in GroupEnd it is still the inner group's
    // clip, and in GroupBegin the outer one's.
    const IntRect& clip = clips[group];
    switch (item.kind) {
      case DrawItem::Kind::Shape:
        if (overlaps(item.bounds, clip) && item.drawing) {
          // A scripted drawing brings its own bitmaps. They are taken away again after the draw,
          // so later shapes from the movie do not look their fills up there.
          drawer_.setScriptBitmaps(&item.drawing->bitmaps());
          drawer_.draw(*out, *movie_, item.drawing->store(), item.drawing->shape(), item.matrix, item.colorTransform,
                       viewScale);
          drawer_.setScriptBitmaps(nullptr);
        }
        else if (overlaps(item.bounds, clip) && item.morph)
          drawer_.draw(*out, *movie_, movie_->morphs.store(item.shape), movie_->morphs.at(item.shape, item.ratio),
                       item.matrix, item.colorTransform, viewScale);
        else if (overlaps(item.bounds, clip))
          drawer_.draw(*out, *movie_, movie_->shapes[item.shape], item.matrix, item.colorTransform, viewScale);
        break;
      case DrawItem::Kind::MaskBegin:
        mask = maskLevel(++level, size);
        for (int y = clip.y0; y < clip.y1; ++y) std::memset(mask + y * w + clip.x0, 0, static_cast<std::size_t>(clip.x1 - clip.x0));
        // Mask shapes are drawn without the outer mask; MaskApply brings it in afterwards.
        rasterizer_.setMask(nullptr);
        break;
      case DrawItem::Kind::MaskShape:
        if (mask && overlaps(item.bounds, clip) && item.drawing)
          drawer_.drawMask(mask, target.width, target.height, item.drawing->store(), item.drawing->shape(), item.matrix);
        else if (mask && overlaps(item.bounds, clip) && item.morph)
          drawer_.drawMask(mask, target.width, target.height, movie_->morphs.store(item.shape),
                           movie_->morphs.at(item.shape, item.ratio), item.matrix);
        else if (mask && overlaps(item.bounds, clip))
          drawer_.drawMask(mask, target.width, target.height, *movie_, movie_->shapes[item.shape], item.matrix);
        break;
      case DrawItem::Kind::MaskApply:
        // The outer mask already includes those around it, so one multiplication is enough.
        // Coverage 128 within 128 gives 16511 / 255, or 64.
        if (level > 1) {
          const std::uint8_t* outer = masks_[static_cast<std::size_t>(level - 1)].data();
          for (int y = clip.y0; y < clip.y1; ++y)
            for (int x = clip.x0; x < clip.x1; ++x) {
              std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
              mask[i] = static_cast<std::uint8_t>((mask[i] * outer[i] + 127) / 255);
            }
        }
        rasterizer_.setMask(mask);
        break;
      case DrawItem::Kind::GroupBegin: {
        if (group == kMaxGroups) break;
        IntRect inner = clip;
        if (item.filters) {
          // The filters read around each pixel they give: draw that much more.
          IntRect reads = render::grow(clip, render::filterReach(item.filters->list, item.filterScale));
          // Reach 8 turns a clip from 100 to 200 into 92 to 208. It is then cut to the screen,
          // which is as large as the layer, and to the group's bounds.
          inner = intersect(intersect(reads, screen), item.bounds);
          groupMasks[group + 1] = mask;
          rasterizer_.setMask(nullptr);  // the mask applies to the filtered whole
        }
        render::Surface& layer = groupLayer(++group, target);
        clips[group] = inner;
        for (int y = inner.y0; y < inner.y1; ++y)
          std::fill_n(layer.pixels + static_cast<std::ptrdiff_t>(y) * layer.stride + inner.x0, inner.x1 - inner.x0, 0u);
        out = &layer;
        rasterizer_.setClip(inner);
        break;
      }
      case DrawItem::Kind::GroupEnd: {
        if (group == 0) break;
        // Found again by index, because opening deeper groups may have resized groups_ and moved
        // its entries. Group 1 lies on the target, group 2 on the first layer.
        render::Surface& under = group > 1 ? groups_[static_cast<std::size_t>(group - 2)].surface : target;
        IntRect into = clips[group - 1];
        if (item.filters) {
          into = intersect(into, item.bounds);
          filterLayer(*out, clip, into, item);
          if (const std::uint8_t* outer = groupMasks[group]) {
            for (int y = into.y0; y < into.y1; ++y)
              for (int x = into.x0; x < into.x1; ++x) {
                std::uint32_t& p = out->pixels[static_cast<std::ptrdiff_t>(y) * out->stride + x];
                // Masking after the filters cuts their result as well, so a blur does not soften
                // the mask's edge.
                int m = outer[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
                p = scalePixel(p, m);
              }
          }
          rasterizer_.setMask(groupMasks[group]);
        }
        // 0 and 1 both mean normal; from 2 on, the number is used as it is.
        std::uint8_t blend = item.blend >= 2 ? item.blend : static_cast<std::uint8_t>(render::BlendMode::Normal);
        render::blendLayer(*out, under, into, static_cast<render::BlendMode>(blend));
        // The level, the output and the clip go back together; otherwise later items would draw
        // into the closed layer or outside the outer clip.
        --group;
        out = &under;
        rasterizer_.setClip(clips[group]);
        break;
      }
      case DrawItem::Kind::Text:
        if (overlaps(item.bounds, clip))
          textDrawer_.drawStatic(*out, *movie_, movie_->texts[item.shape], item.matrix, item.colorTransform);
        break;
      case DrawItem::Kind::EditText:
        if (overlaps(item.bounds, clip))
          textDrawer_.drawEdit(*out, *item.editText, item.editText->layout(), item.matrix,
                               item.colorTransform, clip, viewScale);
        break;
      case DrawItem::Kind::Bitmap:
        if (overlaps(item.bounds, clip))
          drawer_.drawBitmap(*out, item.bitmap->surface(), item.matrix, item.colorTransform, item.smooth);
        break;
      case DrawItem::Kind::MaskEnd:
        --level;
        // The enclosing mask was combined at its own MaskApply and is unchanged since, so it can
        // simply be put back.
        mask = level > 0 ? masks_[static_cast<std::size_t>(level)].data() : nullptr;
        rasterizer_.setMask(mask);
        break;
    }
  }
}

}  // namespace engine
