/*
 * Walks a clip's action records in one forward pass: the constructor takes the union of events,
 * then each call to next yields one record whose actions are a view into the caller's bytes, which
 * must outlive it.
 */
#include "engine/swf/clip_actions.h"

namespace engine::swf {

ClipActionReader::ClipActionReader(std::span<const std::uint8_t> record, int swfVersion)
    : data_(record), wide_(swfVersion >= 6) {
  // Reserved u16, then the union of all events.
  pos_ = 2;
  all_ = readFlags();
}

std::uint32_t ClipActionReader::readFlags() {
  std::size_t n = wide_ ? 4 : 2;
  // Truncated flags read as 0, which next takes for the end of the list.
  if (pos_ + n > data_.size()) {
    pos_ = data_.size();
    return 0;
  }
  // Bytes in file order: the first byte holds the highest flags.
  std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) << 24 | static_cast<std::uint32_t>(data_[pos_ + 1]) << 16;
  // Narrow flags stay in the upper half, 0x12 0x34 giving 0x12340000, so both widths share the
  // same masks.
  if (wide_) v |= static_cast<std::uint32_t>(data_[pos_ + 2]) << 8 | data_[pos_ + 3];
  pos_ += n;
  return v;
}

bool ClipActionReader::next(ClipAction& out) {
  std::uint32_t events = readFlags();
  if (events == 0 || pos_ + 4 > data_.size()) return false;
  std::uint32_t size = static_cast<std::uint32_t>(data_[pos_]) | static_cast<std::uint32_t>(data_[pos_ + 1]) << 8 |
                       static_cast<std::uint32_t>(data_[pos_ + 2]) << 16 | static_cast<std::uint32_t>(data_[pos_ + 3]) << 24;
  pos_ += 4;
  if (size > data_.size() - pos_) return false;
  out.events = events;
  out.keyCode = 0;
  std::size_t start = pos_;
  if (events & clip_event::KeyPress && size > 0) {
    out.keyCode = data_[pos_];
    // The key code is counted in `size`: 10 leaves 9 bytes of actions.
    ++start;
  }
  out.actions = data_.subspan(start, pos_ + size - start);
  pos_ += size;
  return true;
}

}  // namespace engine::swf
