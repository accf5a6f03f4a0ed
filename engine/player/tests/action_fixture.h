#pragma once
#include <cstdint>
#include <vector>

#include "engine/script/tests/assembler.h"

// The tag a frame's script comes in.
constexpr std::uint16_t kDoAction = 12;

// A DoAction body: the assembled actions and the byte that ends them.
inline std::vector<std::uint8_t> code(const engine::script::test::Asm& a) {
  std::vector<std::uint8_t> b = a.bytes();
  b.push_back(0);
  return b;
}
