#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/script/host.h"
#include "engine/swf/shape.h"

namespace engine {

// What a clip's script drew with lineStyle, beginFill, moveTo, lineTo,
// curveTo and endFill: kept as a shape of its own, drawn beneath the clip's
// children. Coordinates come in pixels and are kept in twips.
class Drawing {
 public:
  void apply(const script::DrawCommand& command);
  bool empty() const {
    return parts_.empty() && linesInFill_.empty() && fill_.segments.empty() && line_.segments.empty();
  }
  // The picture as a shape, a fill still open drawn as if ended there.
  const swf::ShapeStore& store() {
    rebuild();
    return store_;
  }
  const swf::Shape& shape() {
    rebuild();
    return shape_;
  }
  // Changes with every command that may change the picture.
  std::uint32_t version() const { return version_; }
  // The script bitmaps the store's bitmap fills name by index, and a number
  // that changes when their pixels do.
  const std::vector<std::shared_ptr<render::PixelStore>>& bitmaps() {
    rebuild();
    return bitmaps_;
  }
  std::uint32_t bitmapRevision();

 private:
  struct Segment {
    swf::TwipPoint from, control, to;
    bool curve = false;
  };
  struct Part {
    bool line = false;
    swf::FillStyle fill;
    swf::Gradient gradient;  // for a gradient fill; its stops follow
    std::vector<swf::GradientStop> stops;
    swf::BitmapFill bitmapFill;  // for a bitmap fill, of `bitmap`
    std::shared_ptr<render::PixelStore> bitmap;
    swf::LineStyle stroke;
    swf::TwipPoint start;  // a fill closes back to it
    std::vector<Segment> segments;
  };

  void segment(swf::TwipPoint to, const swf::TwipPoint* control);
  void endFill();
  void endLine();
  void rebuild();
  void addPath(const Part& part);
  void grow(const swf::TwipPoint& p, int margin);

  static constexpr std::size_t kMaxSegments = 1u << 20;

  std::vector<Part> parts_;        // in the order they were finished
  Part fill_, line_;               // open
  std::vector<Part> linesInFill_;  // finished while a fill is open: go above it
  bool filling_ = false, stroking_ = false;
  swf::TwipPoint pen_;
  std::size_t segments_ = 0;
  std::uint32_t version_ = 0;
  std::uint32_t built_ = ~0u;  // the version store_ holds
  swf::ShapeStore store_;
  swf::Shape shape_;
  std::vector<std::shared_ptr<render::PixelStore>> bitmaps_;
};

}  // namespace engine
