#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/geom/geometry.h"

namespace engine::swf {

// The states a button record shows in.
namespace button_state {
enum : std::uint8_t { Up = 0x01, Over = 0x02, Down = 0x04, HitTest = 0x08 };
}

// The transitions a DefineButton2 action answers, as its condition word
// holds them (first byte in the high half).
namespace button_condition {
enum : std::uint16_t {
  IdleToOverDown = 0x8000, OutDownToIdle = 0x4000, OutDownToOverDown = 0x2000, OverDownToOutDown = 0x1000,
  OverDownToOverUp = 0x0800, OverUpToOverDown = 0x0400, OverUpToIdle = 0x0200, IdleToOverUp = 0x0100,
  OverDownToIdle = 0x0001,
};
inline std::uint8_t keyCode(std::uint16_t conditions) { return static_cast<std::uint8_t>((conditions >> 1) & 0x7F); }
}  // namespace button_condition

struct ButtonRecord {
  std::uint8_t states = 0;
  std::uint16_t character = 0;
  std::uint16_t depth = 0;
  Matrix matrix;
  ColorTransform colorTransform;
};

// Bytes of the movie's data, by place: the data is copied into the movie
// while it is read, so no pointer into what was read survives.
struct ByteRange {
  std::uint32_t offset = 0, length = 0;
};

struct ButtonAction {
  std::uint16_t conditions = 0;
  ByteRange actions;
};

struct Button {
  std::vector<ButtonRecord> records;
  std::vector<ButtonAction> actions;
  bool trackAsMenu = false;
  // DefineButtonSound: the sound character for over-up-to-idle, idle-to-over-up,
  // over-up-to-over-down and over-down-to-over-up (0 none), and each one's
  // SOUNDINFO bytes.
  std::array<std::uint16_t, 4> sounds{};
  std::array<ByteRange, 4> soundInfo{};
};

// DefineButton (version 1) or DefineButton2 (2), the body after the id,
// which starts at `offset` in the movie's data. False when nothing usable
// could be read.
bool parseButton(std::span<const std::uint8_t> body, std::uint32_t offset, int version, Button& out);
// DefineButtonCxform: one colour transform for every record of a button.
void applyButtonCxform(std::span<const std::uint8_t> body, Button& button);
// DefineButtonSound, the body after the id.
void parseButtonSounds(std::span<const std::uint8_t> body, std::uint32_t offset, Button& button);

}  // namespace engine::swf
