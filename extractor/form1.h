#pragma once
#include <string>

#include "platform/forms/buttons.h"
#include "platform/forms/folder_lists.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/text_box.h"

namespace harrowsifter {

namespace forms = platform::forms;

// Outer heights of the window, in twips: the folder choice alone, and with
// the file list below it.
inline constexpr int kShortHeight = 3540;
inline constexpr int kTallHeight = 6810;

// Harrowsifter's one window: choose a source and a target folder, search the
// source for executables, check some, write their movies into the target.
class Form1 : public forms::Form {
 public:
  Form1();

  forms::Label Label4;
  forms::OptionButton Option1[2];
  forms::DriveList Drive1;
  forms::FolderList Dir1;
  forms::Label Label3;
  forms::TextBox Text3;  // source folder
  forms::Label Label1;
  forms::TextBox Text1;  // target folder
  forms::CommandButton Command1, Command3, Command2, Command4, Command5;
  forms::Label Label2;
  forms::CheckListBox List1;
  forms::CommandButton Command8, Command7, Command6;

  // The conversion's stop flag.
  bool StopRequested = false;

  void showList(bool on);

 private:
  void folderChosen();
  void search();
  void searchTree(const std::string& startFolder);
  void stopSearch();
  void toggleList();
  void checkAll();
  void convert();
  void stopConversion();
  void leave();

  bool searching_ = false;
  bool searchStopped_ = false;
  bool leaving_ = false;
};

}  // namespace harrowsifter
