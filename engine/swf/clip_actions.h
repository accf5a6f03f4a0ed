#pragma once
#include <cstdint>
#include <span>

namespace engine::swf {

// The events a clip action of PlaceObject2/3 answers (CLIPEVENTFLAGS, as
// the 32-bit form of SWF 6 and later lays them out; the 16-bit form of
// SWF 5 is its upper half).
namespace clip_event {
enum : std::uint32_t {
  KeyUp = 1u << 31, KeyDown = 1u << 30, MouseUp = 1u << 29, MouseDown = 1u << 28,
  MouseMove = 1u << 27, Unload = 1u << 26, EnterFrame = 1u << 25, Load = 1u << 24,
  DragOver = 1u << 23, RollOut = 1u << 22, RollOver = 1u << 21, ReleaseOutside = 1u << 20,
  Release = 1u << 19, Press = 1u << 18, Initialize = 1u << 17, Data = 1u << 16,
  Construct = 1u << 10, KeyPress = 1u << 9, DragOut = 1u << 8,
};
}

struct ClipAction {
  std::uint32_t events = 0;
  std::uint8_t keyCode = 0;  // for KeyPress
  std::span<const std::uint8_t> actions;
};

// Walks the CLIPACTIONS record of a placement one action at a time.
class ClipActionReader {
 public:
  ClipActionReader(std::span<const std::uint8_t> record, int swfVersion);
  // False at the end or on a malformed record.
  bool next(ClipAction& out);
  // Every event some action answers.
  std::uint32_t allEvents() const { return all_; }

 private:
  std::uint32_t readFlags();
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool wide_;
  std::uint32_t all_ = 0;
};

}  // namespace engine::swf
