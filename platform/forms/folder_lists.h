#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/control.h"

namespace platform::forms {

struct FolderListArgs {
  Bounds at{};
  Font font{};
  bool visible = true;
  bool enabled = true;
  const char* name = nullptr;
};

// The drives of the machine in a drop-down list, each as "c:" and, for a
// fixed drive, its volume label in brackets.
class DriveList : public Control {
 public:
  DriveList(Container& parent, const FolderListArgs& a);

  std::function<void()> onChange;

  // "c:"; empty when none is chosen.
  std::string drive() const;
  void setDrive(std::string_view drive);
  void refresh();
  void command(int code) override;

 private:
  std::vector<char> letters_;
};

// A folder and its place in the tree: the folders from the drive root down
// to it, indented, then its subfolders. A double-click opens a folder.
class FolderList : public Control {
 public:
  FolderList(Container& parent, const FolderListArgs& a);

  std::function<void()> onChange;  // the path changed

  // The open folder, e.g. "C:\Movies" or "C:\".
  const std::string& path() const { return path_; }
  void setPath(std::string_view path);
  // The folder of the selected entry (the open one when nothing is selected).
  std::string selectedPath() const;
  int openIndex() const { return open_; }
  int count() const { return static_cast<int>(paths_.size()); }
  std::string item(int index) const;  // the shown, indented text
  void command(int code) override;

 private:
  std::string path_;
  std::vector<std::string> paths_;
  int open_ = -1;
};

}  // namespace platform::forms
