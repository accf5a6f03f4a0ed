#include <gtest/gtest.h>

#include "platform/text/wide.h"
#include <windows.h>

using namespace platform;

TEST(Text, Utf16RoundTripKeepsChinese) {
  const std::string s = "未知《sky》";
  EXPECT_EQ(widen(s), L"未知《sky》");
  EXPECT_EQ(narrow(widen(s)), s);
}

// The tests run with GBK as the ANSI code page: two bytes per Chinese character.
TEST(Text, AnsiIsTheSystemCodePage) {
  EXPECT_EQ(GetACP(), 936u);
  const std::string ansi = toAnsi("未知");
  EXPECT_EQ(ansi, "\xCE\xB4\xD6\xAA");
  EXPECT_EQ(fromAnsi(ansi), "未知");
  EXPECT_EQ(toAnsi("abc"), "abc");
  EXPECT_EQ(toAnsi(""), "");
}
