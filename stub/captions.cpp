/*
 * Builds the texts for a movie's progress items and its about box from plain values, without
 * touching a window.
 */
#include "stub/captions.h"

#include "platform/text/wide.h"

namespace birchlantern {

// Integer arithmetic keeps ties exact: 1 of 16 gives 62 tenths with remainder 8, a tie that stays
// at the even 62, while 3 of 16 goes from 187 to 188. The 64-bit product cannot overflow.
std::string percentText(std::int32_t frame, std::int32_t frameTotal) {
  std::int64_t tenths = 0;
  if (frameTotal > 0) {
    std::int64_t scaled = std::int64_t{frame} * 1000;
    tenths = scaled / frameTotal;
    std::int64_t twice = 2 * (scaled % frameTotal);
    if (twice > frameTotal || (twice == frameTotal && tenths % 2)) ++tenths;
  }
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10) text += "." + std::to_string(tenths % 10);
  text += "%";
  while (text.size() < 5) text += ' ';
  return text;
}

std::string progressCaption(const std::string& percent) { return "进度：" + percent; }

std::string playedCaption(const std::string& percent, std::int32_t frame) {
  return "完成:" + percent + "  播放到第:" + std::to_string(frame + 1) + "帧";
}

std::string movieAboutText(const movie::MovieNote& note) {
  constexpr size_t kLine = 80;
  // The added blanks fill up the last line, and the loop drops the rest: 100 characters become
  // 180, giving two lines of 80. Cutting the wide text keeps multi-byte characters whole.
  std::wstring memo = platform::widen(note.Note) + std::wstring(kLine, L' ');
  std::string text = "名    称：" + note.MovieName + kCrLf + "作    者：" + note.Author + kCrLf +
                     "发布公司：" + note.Company + kCrLf;
  for (size_t at = 0; at + kLine <= memo.size(); at += kLine)
    text += kCrLf + platform::narrow(memo.substr(at, kLine));
  return text;
}

std::string movieAboutTitle() { return "关于Flash Movie..." + std::string(kCrLf) + std::string(59, ' '); }

}  // namespace birchlantern
