#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/player/image_decoder.h"
#include "engine/render/surface.h"
#include "engine/swf/bitmap_pixels.h"
#include "engine/swf/movie.h"

namespace engine {

// The movie's bitmaps, decoded when first drawn and kept while they fit a
// budget; beyond it the longest unused go first and are decoded again when
// drawn again.
class BitmapCache {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{256} << 20;  // bytes of pixels

  void setDecoder(ImageDecoder* decoder) { decoder_ = decoder; }
  ImageDecoder* decoder() const { return decoder_; }
  void setBudget(std::size_t bytes) { budget_ = bytes; }
  // Forgets the last movie's bitmaps.
  void reset();

  // The bitmap character's premultiplied pixels; nullptr when the id is not
  // a bitmap or its data cannot be decoded (Flash then draws nothing). Good
  // until the next call.
  const render::Surface* get(const swf::Movie& movie, std::uint16_t id);

  std::size_t bytes() const { return bytes_; }

 private:
  enum class State : std::uint8_t { Unknown, Ready, Failed };
  struct Slot {
    State state = State::Unknown;
    swf::BitmapPixels image;
    render::Surface surface;
    std::uint64_t lastUse = 0;
  };
  bool decode(const swf::Movie& movie, const swf::BitmapDef& def, swf::BitmapPixels& out);
  void makeRoom(std::size_t bytes, std::size_t keep);

  ImageDecoder* decoder_ = nullptr;
  std::size_t budget_ = kDefaultBudget, bytes_ = 0;
  std::uint64_t uses_ = 0;
  std::vector<Slot> slots_;  // per movie bitmap
};

}  // namespace engine
