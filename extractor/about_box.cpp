/*
 * Builds the about text, its lines parted by CRLF, and shows it in a system-modal information box.
 */
#include "extractor/about_box.h"

#include "platform/forms/message_box.h"

namespace harrowsifter {

std::string aboutText() {
  return "        Harrowsifter 1.0\r\n\r\n"
         "Tarnwick 制作\r\n\r\n"
         "从自播放的 Flash 程序中取回动画文件";
}

void showAbout() {
  namespace forms = platform::forms;
  forms::msgBox(aboutText(), forms::kInformation | forms::kSystemModal, "关于...");
}

}  // namespace harrowsifter
