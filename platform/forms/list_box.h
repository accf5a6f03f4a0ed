#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/forms/control.h"

namespace platform::forms {

struct ListBoxArgs {
  Bounds at{};
  bool sorted = false;
  bool border = true;
  Font font{};
  Color foreColor = kDefaultColor;
  Color backColor = kDefaultColor;
  bool visible = true;
  bool enabled = true;
  std::string_view tooltip{};
  const char* name = nullptr;
};

// Entries are addressed by their 0-based position; -1 means none.
class ListBox : public Control {
 public:
  ListBox(Container& parent, const ListBoxArgs& a);

  std::function<void()> onClick, onDblClick;  // click: the selection changed

  void addItem(std::string_view text, int index = -1);
  void removeItem(int index);
  void clear();
  int count() const;
  std::string item(int index) const;
  void setItem(int index, std::string_view text);
  int selected() const;
  // Selects an entry (-1 for none) and runs onClick, as the user's choice would.
  void select(int index);
  int topIndex() const;
  // The entry at a point in twips relative to the list, or -1 when the point
  // lies below the last entry or outside the list.
  int itemFromPoint(int x, int y) const;

  void command(int code) override;

 protected:
  ListBox(Container& parent, const ListBoxArgs& a, DWORD extraStyle);
};

// A list with a check box before every entry; Space or a click on the box
// toggles it.
class CheckListBox : public ListBox {
 public:
  CheckListBox(Container& parent, const ListBoxArgs& a);

  std::function<void(int index)> onItemCheck;

  bool checked(int index) const;
  void setChecked(int index, bool on);

  bool drawItem(const DRAWITEMSTRUCT& d) override;

 protected:
  LRESULT handleMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) override;
};

}  // namespace platform::forms
