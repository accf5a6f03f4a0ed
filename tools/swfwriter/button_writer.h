#pragma once
#include <cstdint>
#include <vector>

#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/timeline_writer.h"

namespace swfwriter {

// What a button shows: a character in some of its states.
struct ButtonPart {
  std::uint8_t states = 0x0F;  // 1 up, 2 over, 4 down, 8 hit area
  std::uint16_t character = 0;
  std::uint16_t depth = 1;
  Matrix matrix;
  ColorTransform colorTransform;
};

// Actions run on a transition; conditions as DefineButton2 writes them
// (0x0800: released over the button, 0x0400: pressed, 0x0100: rolled over).
struct ButtonActions {
  std::uint16_t conditions = 0x0800;
  std::vector<std::uint8_t> actions;  // action bytes, their End included
};

// Defines a DefineButton2 in the movie and returns its character id.
std::uint16_t defineButton2(MovieWriter& movie, const std::vector<ButtonPart>& parts,
                            const std::vector<ButtonActions>& actions, bool trackAsMenu = false);

}  // namespace swfwriter
