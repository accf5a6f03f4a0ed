/*
 * Steps a caption through its cycle, with the caller's index as the only state.
 */
#include "stub/title_animation.h"

namespace birchlantern {

std::string nextTitle(std::int32_t& index) {
  static constexpr char kWord[] = "birchlantern";
  constexpr std::int32_t kLetters = sizeof kWord - 1;
  // 13 wraps to 1; 12 becomes 13, all lower case.
  if (index > kLetters) index = 0;
  ++index;
  std::string word = kWord;
  if (index <= kLetters) word[static_cast<size_t>(index - 1)] -= 'a' - 'A';
  return "ＱＺ：" + word;
}

}  // namespace birchlantern
