#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::forms {

enum : unsigned { kChecked = 1, kDisabled = 2, kHidden = 4 };

// One row of a form's menu table, as a menu editor lists it: nesting level
// (0 for the menu bar), name, caption ("-" is a separator, & marks the
// mnemonic), shortcut text ("Ctrl+O", "F3", "Shift+Del") and state flags.
struct MenuItem {
  int level;
  const char* name;
  const char* caption;
  const char* shortcut = nullptr;
  unsigned flags = 0;
};

class Menu;

class MenuEntry {
 public:
  std::function<void()> onClick;

  const std::string& name() const { return name_; }
  const std::string& caption() const { return caption_; }
  void setCaption(std::string_view s);
  bool checked() const { return flags_ & kChecked; }
  void setChecked(bool on) { setFlag(kChecked, on); }
  bool enabled() const { return !(flags_ & kDisabled); }
  void setEnabled(bool on) { setFlag(kDisabled, !on); }
  bool visible() const { return !(flags_ & kHidden); }
  void setVisible(bool on) { setFlag(kHidden, !on); }
  // The submenu, for an entry with items under it.
  HMENU submenu() const { return submenu_; }

 private:
  friend class Menu;
  void setFlag(unsigned f, bool on);

  Menu* menu_ = nullptr;
  int parent_ = -1;
  std::string name_, caption_;
  std::string shortcutText_;
  UINT key_ = 0;  // virtual key of the shortcut
  int keyShift_ = 0;
  unsigned flags_ = 0;
  HMENU submenu_ = nullptr;
};

// A form's menu tree, built from its table. Hidden entries are left out of
// the Win32 menus, which are rebuilt whenever an entry changes; the menu bar
// goes away while none of its entries is visible.
class Menu {
 public:
  Menu(HWND owner, const MenuItem* items, int count);
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;
  ~Menu();

  MenuEntry* find(std::string_view name);
  HMENU bar() const { return bar_; }
  // Pops the entry's submenu up at a screen point and runs the chosen
  // entry's click before returning.
  void popup(const MenuEntry& e, POINT at);

  // Called by the form's message handling; true when an entry took it.
  bool command(int id);
  bool shortcut(UINT key, int shift);
  bool mnemonic(wchar_t ch);

 private:
  friend class MenuEntry;
  void rebuild(int parent);
  static constexpr int kFirstId = 0x7000;

  HWND owner_;
  HMENU bar_;
  std::vector<MenuEntry> entries_;
};

// "Ctrl+O" -> 'O' with kCtrlMask; 0 for a text it does not know.
UINT parseShortcut(std::string_view text, int& shift);
// The upper-cased character after the first single & of a caption, or 0.
wchar_t mnemonicOf(std::string_view caption);
wchar_t upperChar(wchar_t c);

}  // namespace platform::forms
