#include <gtest/gtest.h>

#include <string>

#include "platform/forms/message_box.h"
#include "platform/text/wide.h"
#include "ui_driver.h"

using namespace platform;
using namespace platform::forms;

// The real box: its title, text and buttons, answered by a click on "No".
TEST(MessageBoxes, RealBoxShowsTextAndReturnsTheButton) {
  std::wstring title, texts;
  uidriver::WhenShown user(L"#32770", [&](HWND box) {
    title = uidriver::windowText(box);
    texts = uidriver::dialogTexts(box);
    PostMessageW(box, WM_COMMAND, IDNO, 0);
  });
  Answer a = msgBox("找不到文件   \r\nC:\\影片\\a.swf", kYesNo | kQuestion, "Tarnwick");
  EXPECT_EQ(a, kNo);
  EXPECT_EQ(title, L"Tarnwick");
  EXPECT_NE(texts.find(L"找不到文件   \r\nC:\\影片\\a.swf"), std::wstring::npos);
}

TEST(MessageBoxes, AnswererStandsInForThePerson) {
  std::string asked;
  setMessageBoxAnswerer([&](std::string_view text, std::string_view title, unsigned style) {
    asked = std::string(title) + "|" + std::string(text) + "|" + std::to_string(style);
    return kYes;
  });
  EXPECT_EQ(msgBox("请选择文件夹！", kInformation, "请选择文件夹"), kYes);
  EXPECT_EQ(asked, "请选择文件夹|请选择文件夹！|64");
  // The answerer stays set until it is cleared, and its lambda refers to the local variable asked.
  setMessageBoxAnswerer(nullptr);
  uidriver::WhenShown user(L"#32770", [](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); });
  EXPECT_EQ(msgBox("未知错误！  ", kCritical, "Tarnwick"), kOk);
  EXPECT_TRUE(user.done());  // without an answerer the real box shows again
}
