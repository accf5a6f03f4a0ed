/*
 * Holds a bitmap's pixels premultiplied, row after row in one array. Plain colours are converted
 * by stored() on the way in and by unpremultiply() on the way out, while copies and blends work on
 * the premultiplied values directly. The factories reserve their pixels in a count shared by all
 * stores before they construct one, and dispose() or the destructor gives them back, so the
 * constructor relies on a reservation already made. Editing methods clip first, leave early when
 * nothing remains, and end in changed(), which stamps a new version.
 */
#include "engine/render/pixel_store.h"

#include <algorithm>
#include <atomic>

namespace engine::render {
namespace {

// Divides by 255 with shifts, on each byte separately so that none carries into the next. The ends
// are exact: by 255 returns the pixel unchanged and by 0 gives 0. In between, 255 by 128 is 32767
// after the 127 is added, then (32767 + 127) >> 8 = 128.
std::uint32_t scale(std::uint32_t premultiplied, std::uint32_t by) {  // all four channels times by/255
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    std::uint32_t c = (premultiplied >> shift & 0xFF) * by + 127;
    out |= ((c + (c >> 8)) >> 8 & 0xFF) << shift;
  }
  return out;
}

// Source-over for premultiplied pixels. The plain addition cannot carry between channels as long
// as no colour in top exceeds its alpha: 0x80800000 over 0xFF0000FF scales the lower pixel by 127
// and gives 0xFF80007F.
std::uint32_t over(std::uint32_t top, std::uint32_t below) {
  return top + scale(below, 255 - (top >> 24));
}

std::atomic<std::int64_t> live{0};
std::atomic<std::uint32_t> versions{0};

}  // namespace

std::int64_t PixelStore::livePixels() { return live.load(); }

// The counter is shared by all stores, so a new store's version also differs from those of the
// stores before it.
void PixelStore::changed() { version_ = ++versions; }

bool PixelStore::reserve(int width, int height, int maxSide) {
  if (width < 1 || height < 1 || width > maxSide || height > maxSide) return false;
  std::int64_t n = std::int64_t{width} * height;
  // Adds first and tests afterwards, so two threads cannot both pass on the same remaining room. A
  // refused request takes its own amount off again.
  if (live.fetch_add(n) + n > kMaxLivePixels) {
    live.fetch_sub(n);
    return false;
  }
  return true;
}

// After dispose() the array is empty, so this subtracts 0 and the pixels are not given back twice.
PixelStore::~PixelStore() { live.fetch_sub(static_cast<std::int64_t>(pixels_.size())); }

std::uint32_t PixelStore::premultiply(std::uint32_t argb) {
  std::uint32_t a = argb >> 24;
  return (scale(argb | 0xFF000000u, a) & 0x00FFFFFFu) | a << 24;
}

std::uint32_t PixelStore::unpremultiply(std::uint32_t p) {
  std::uint32_t a = p >> 24;
  // With alpha 0 the colour is already lost, and the division below would be by zero.
  if (a == 0) return 0;
  if (a == 255) return p;
  std::uint32_t out = a << 24;
  // Adding a / 2 rounds to nearest, and the cap holds a colour larger than its alpha to 255. For
  // 0x80800000, red is (128 * 255 + 64) / 128 = 255.
  for (int shift = 0; shift < 24; shift += 8)
    out |= std::min<std::uint32_t>(255, ((p >> shift & 0xFF) * 255 + a / 2) / a) << shift;
  return out;
}

PixelStore::PixelStore(int width, int height, bool transparent)
    : width_(width), height_(height), transparent_(transparent),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
  // Every way into an opaque bitmap's pixels keeps them opaque, so the
  // painter may copy them.
  surface_ = {pixels_.data(), width_, height_, width_, !transparent};
  changed();
}

std::shared_ptr<PixelStore> PixelStore::make(int width, int height, bool transparent, std::uint32_t argb) {
  if (!reserve(width, height)) return nullptr;
  std::shared_ptr<PixelStore> s(new PixelStore(width, height, transparent));
  std::fill(s->pixels_.begin(), s->pixels_.end(), s->stored(argb));
  return s;
}

std::shared_ptr<PixelStore> PixelStore::makePicture(int width, int height, bool transparent) {
  // The area is tested before reserve(), so a picture that is too large leaves the count
  // untouched. 8192 x 4096 just fits; 8192 x 8192 does not.
  if (std::int64_t{width} * height > kMaxPicturePixels || !reserve(width, height, kMaxPictureSide)) return nullptr;
  return std::shared_ptr<PixelStore>(new PixelStore(width, height, transparent));
}

std::shared_ptr<PixelStore> PixelStore::copyOf(const Surface& from, bool transparent) {
  std::shared_ptr<PixelStore> s = make(from.width, from.height, transparent, 0);
  if (!s || !from.pixels) return nullptr;
  for (int y = 0; y < from.height; ++y) {
    // Source rows are stride apart and may be padded; the copy's rows are packed at exactly its
    // width.
    const std::uint32_t* row = from.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(from.stride);
    std::uint32_t* to = s->pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(from.width);
    for (int x = 0; x < from.width; ++x) to[x] = transparent ? row[x] : row[x] | 0xFF000000u;
  }
  return s;
}

std::uint32_t PixelStore::stored(std::uint32_t argb) const {
  return transparent_ ? premultiply(argb) : argb | 0xFF000000u;
}

std::uint32_t PixelStore::pixel32(int x, int y) const {
  if (disposed() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return unpremultiply(pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)]);
}

void PixelStore::setPixel32(int x, int y, std::uint32_t argb) {
  if (disposed() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = stored(argb);
  changed();
}

void PixelStore::setPixel(int x, int y, std::uint32_t rgb) {
  // On a pixel with alpha 0 the new colour does not survive, since premultiplying by 0 stores 0.
  std::uint32_t a = pixel32(x, y) & 0xFF000000u;
  setPixel32(x, y, a | (rgb & 0x00FFFFFFu));
}

void PixelStore::fillRect(IntRect r, std::uint32_t argb) {
  if (disposed()) return;
  r = {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width_), std::min(r.y1, height_)};
  if (r.empty()) return;
  std::uint32_t p = stored(argb);
  for (int y = r.y0; y < r.y1; ++y) {
    std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    std::fill(row + r.x0, row + r.x1, p);
  }
  changed();
}

void PixelStore::copyPixels(const PixelStore& from, IntRect r, int dx, int dy, const PixelStore* alpha, int ax,
                            int ay, bool merge) {
  if (disposed() || from.disposed() || (alpha && alpha->disposed())) return;
  // Clip in 64 bits: a script's points may be anywhere in the int range.
  std::int64_t x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
  // Both offsets are taken from the area's unclipped corner, so they must be worked out before x0
  // and y0 move.
  std::int64_t offX = std::int64_t{dx} - x0, offY = std::int64_t{dy} - y0;    // source to here
  std::int64_t alphaX = std::int64_t{ax} - x0, alphaY = std::int64_t{ay} - y0;  // source to the alpha bitmap
  // Clips to the source and the target together, in source coordinates. With x0 = 0 and dx = -3,
  // offX is -3 and x0 becomes 3, so source column 3 lands in column 0.
  x0 = std::max<std::int64_t>({x0, 0, -offX});
  y0 = std::max<std::int64_t>({y0, 0, -offY});
  x1 = std::min<std::int64_t>({x1, from.width_, width_ - offX});
  y1 = std::min<std::int64_t>({y1, from.height_, height_ - offY});
  if (x1 <= x0 || y1 <= y0) return;
  std::size_t w = static_cast<std::size_t>(x1 - x0);
  std::vector<std::uint32_t> row(w);  // a row at a time, so a copy onto itself reads the old pixels
  // When a bitmap is copied downwards onto itself, rows go from the bottom up, or a row would be
  // overwritten before it is read. Moving rows 0..2 down by one takes them as 2, 1, 0.
  auto rowOrder = [&](std::int64_t i) { return offY > 0 && &from == this ? y1 - 1 - (i - y0) : i; };
  for (std::int64_t i = y0; i < y1; ++i) {
    std::int64_t y = rowOrder(i);
    const std::uint32_t* src = from.pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(from.width_) +
                               static_cast<std::size_t>(x0);
    std::copy(src, src + w, row.begin());
    if (alpha) {
      for (std::size_t k = 0; k < w; ++k) {
        std::int64_t px = x0 + static_cast<std::int64_t>(k) + alphaX, py = y + alphaY;
        // Pixels beyond the alpha bitmap count as alpha 0: a merge leaves the target as it was
        // there, while a replacing copy clears it.
        bool inside = px >= 0 && py >= 0 && px < alpha->width_ && py < alpha->height_;
        std::uint32_t a = inside ? alpha->pixels_[static_cast<std::size_t>(py) * static_cast<std::size_t>(alpha->width_) +
                                                   static_cast<std::size_t>(px)] >> 24
                                 : 0;
        row[k] = scale(row[k], a);
      }
    }
    std::uint32_t* to = pixels_.data() + static_cast<std::size_t>(y + offY) * static_cast<std::size_t>(width_) +
                        static_cast<std::size_t>(x0 + offX);
    for (std::size_t k = 0; k < w; ++k) {
      // An opaque bitmap has no alpha to replace: the copy always blends in.
      std::uint32_t p = merge || !transparent_ ? over(row[k], to[k]) : row[k];
      to[k] = transparent_ ? p : p | 0xFF000000u;
    }
  }
  changed();
}

void PixelStore::colorTransform(IntRect r, const ColorTransform& cx) {
  if (disposed()) return;
  r = {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width_), std::min(r.y1, height_)};
  if (r.empty()) return;
  for (int y = r.y0; y < r.y1; ++y) {
    std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    for (int x = r.x0; x < r.x1; ++x) {
      // The transform needs plain colours, so each pixel is unpremultiplied and stored() again; a
      // pixel with alpha 0 enters as all zeros.
      std::uint32_t p = unpremultiply(row[x]);
      Rgba c = cx.apply({static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                         static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
      row[x] = stored(static_cast<std::uint32_t>(c.a) << 24 | static_cast<std::uint32_t>(c.r) << 16 |
                      static_cast<std::uint32_t>(c.g) << 8 | c.b);
    }
  }
  changed();
}

void PixelStore::floodFill(int x, int y, std::uint32_t argb) {
  if (disposed() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t w = static_cast<std::size_t>(width_), size = pixels_.size();
  std::size_t start = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
  const std::uint32_t from = pixels_[start], to = stored(argb);
  // Needed for the loop to end: if the colours were equal, painted pixels would still match and be
  // queued again without limit.
  if (from == to) return;
  // A pixel is painted as it is queued, so each is queued once at most.
  std::vector<std::size_t> todo{start};
  pixels_[start] = to;
  while (!todo.empty()) {
    std::size_t i = todo.back();
    todo.pop_back();
    std::size_t col = i % w;
    auto visit = [&](std::size_t j) {
      if (pixels_[j] != from) return;
      pixels_[j] = to;
      todo.push_back(j);
    };
    // The column tests keep the fill from wrapping from one row's end to the next row's start; the
    // two index tests below them stop it at the top and bottom rows.
    if (col > 0) visit(i - 1);
    if (col + 1 < w) visit(i + 1);
    if (i >= w) visit(i - w);
    if (i + w < size) visit(i + w);
  }
  changed();
}

std::shared_ptr<PixelStore> PixelStore::clone() const {
  // The clone is a full store of its own, so it needs its own reservation, within the same side
  // limit as make().
  if (disposed() || !reserve(width_, height_)) return nullptr;
  std::shared_ptr<PixelStore> s(new PixelStore(width_, height_, transparent_));
  s->pixels_ = pixels_;
  // Points the surface at the clone's own array after the assignment, which the language allows to
  // reallocate.
  s->surface_.pixels = s->pixels_.data();
  return s;
}

void PixelStore::dispose() {
  // Must come before the swap, which sets the size to 0. The swap frees the memory, where clear()
  // would keep the capacity. A second call subtracts 0.
  live.fetch_sub(static_cast<std::int64_t>(pixels_.size()));
  std::vector<std::uint32_t>().swap(pixels_);
  width_ = height_ = 0;
  surface_ = {};
  changed();
}

}  // namespace engine::render
