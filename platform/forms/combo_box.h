#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/forms/control.h"

namespace platform::forms {

struct ComboBoxArgs {
  Bounds at{};  // the height is that of the closed box; the list drops below
  bool editable = true;  // else a drop-down list the user can only choose from
  int dropHeight = 2400;  // twips of list below the box
  std::string_view text{};
  Font font{};
  Color foreColor = kDefaultColor;
  Color backColor = kDefaultColor;
  bool visible = true;
  bool enabled = true;
  std::string_view tooltip{};
  const char* name = nullptr;
};

class ComboBox : public Control {
 public:
  ComboBox(Container& parent, const ComboBoxArgs& a);

  std::function<void()> onClick;   // an entry was chosen from the list
  std::function<void()> onChange;  // the text was edited

  void addItem(std::string_view text, int index = -1);
  void removeItem(int index);
  void clear();
  int count() const;
  std::string item(int index) const;
  // Exact, case-sensitive search; -1 when absent.
  int find(std::string_view text) const;
  int selected() const;
  void select(int index);
  void showDropDown(bool on) { SendMessageW(hwnd_, CB_SHOWDROPDOWN, on, 0); }

  void command(int code) override;
};

}  // namespace platform::forms
