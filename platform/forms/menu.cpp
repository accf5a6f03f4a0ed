/*
 * Turns a flat table into a tree of Win32 menus and runs the handlers of chosen entries. The
 * constructor resolves levels to parent indices and creates the submenus; rebuild then fills one
 * Win32 menu from the entries, and caption and flag changes go through it again. An entry's index
 * plus kFirstId is its command ID, which leads command back to the entry. find hands out addresses
 * into entries_, so the vector must not be resized after construction.
 */
#include "platform/forms/menu.h"

#include "platform/forms/units.h"
#include "platform/text/wide.h"

namespace platform::forms {

static bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  return true;
}

// Strips modifiers from the front until the key name is left: "Ctrl+Shift+F5" sets two masks and
// returns VK_F1 + 5 - 1. On an unknown key shift may already hold masks, so callers must test the
// result, not shift.
UINT parseShortcut(std::string_view text, int& shift) {
  shift = 0;
  for (;;) {
    size_t plus = text.find('+');
    // A plus at the very end is the key, not a separator; "Ctrl++" leaves "+", which then gives 0.
    if (plus == std::string_view::npos || plus + 1 == text.size()) break;
    std::string_view mod = text.substr(0, plus);
    if (equalsNoCase(mod, "ctrl")) shift |= kCtrlMask;
    else if (equalsNoCase(mod, "shift")) shift |= kShiftMask;
    else if (equalsNoCase(mod, "alt")) shift |= kAltMask;
    else return 0;
    text.remove_prefix(plus + 1);
  }
  if (text.size() == 1) {
    char c = text[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    // The virtual keys of letters and digits equal their upper-case ASCII codes.
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<UINT>(c);
    return 0;
  }
  if ((text[0] == 'F' || text[0] == 'f') && text.size() <= 3) {
    int n = 0;
    for (char c : text.substr(1)) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 24 ? static_cast<UINT>(VK_F1 + n - 1) : 0;
  }
  static const struct { const char* name; UINT key; } named[] = {
      {"Del", VK_DELETE}, {"Ins", VK_INSERT}, {"Home", VK_HOME}, {"End", VK_END},
      {"PgUp", VK_PRIOR}, {"PgDn", VK_NEXT},  {"Bksp", VK_BACK}, {"Enter", VK_RETURN}};
  for (const auto& n : named)
    if (equalsNoCase(text, n.name)) return n.key;
  return 0;
}

wchar_t upperChar(wchar_t c) {
  // CharUpperW takes a value with a zero high part as a single character instead of a pointer and
  // returns the result the same way.
  return static_cast<wchar_t>(
      reinterpret_cast<UINT_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(c)))));
}

wchar_t mnemonicOf(std::string_view caption) {
  std::wstring w = widen(caption);
  for (size_t i = 0; i + 1 < w.size(); ++i) {
    if (w[i] != L'&') continue;
    if (w[i + 1] != L'&') return upperChar(w[i + 1]);
    // Skips the second & of a literal pair, so "Save && E&xit" gives 'X' and not a blank.
    ++i;
  }
  return 0;
}

Menu::Menu(HWND owner, const MenuItem* items, int count) : owner_(owner), bar_(CreateMenu()) {
  entries_.resize(static_cast<size_t>(count));
  std::vector<int> openAtLevel;  // index of the latest entry per level
  for (int i = 0; i < count; ++i) {
    const MenuItem& it = items[i];
    MenuEntry& e = entries_[static_cast<size_t>(i)];
    e.menu_ = this;
    e.name_ = it.name ? it.name : "";
    e.caption_ = it.caption ? it.caption : "";
    e.flags_ = it.flags;
    if (it.shortcut) {
      e.shortcutText_ = it.shortcut;
      e.key_ = parseShortcut(it.shortcut, e.keyShift_);
    }
    int level = it.level < 0 ? 0 : it.level;
    if (level > static_cast<int>(openAtLevel.size())) level = static_cast<int>(openAtLevel.size());
    // Cutting the list to the entry's level leaves its parent at the back. Levels 0, 1, 1, 0 give
    // the parents -1, 0, 0, -1. A level that jumps too deep is clamped above to one below the
    // previous entry.
    openAtLevel.resize(static_cast<size_t>(level));
    e.parent_ = level ? openAtLevel.back() : -1;
    openAtLevel.push_back(i);
    if (e.parent_ >= 0) {
      MenuEntry& p = entries_[static_cast<size_t>(e.parent_)];
      if (!p.submenu_) p.submenu_ = CreatePopupMenu();
    }
  }
  // The filling waits until the whole table is read, because rebuild needs to know which entries
  // have a submenu. Index -1 is the bar.
  for (int i = -1; i < count; ++i)
    if (i < 0 || entries_[static_cast<size_t>(i)].submenu_) rebuild(i);
}

Menu::~Menu() {
  if (GetMenu(owner_) == bar_) SetMenu(owner_, nullptr);
  // DestroyMenu also destroys attached submenus. Everything is detached first, or the loop below
  // would destroy some handles twice.
  for (auto& e : entries_)
    if (e.submenu_) {
      while (GetMenuItemCount(e.submenu_) > 0) RemoveMenu(e.submenu_, 0, MF_BYPOSITION);
    }
  while (GetMenuItemCount(bar_) > 0) RemoveMenu(bar_, 0, MF_BYPOSITION);
  for (auto& e : entries_)
    if (e.submenu_) DestroyMenu(e.submenu_);
  DestroyMenu(bar_);
}

MenuEntry* Menu::find(std::string_view name) {
  for (auto& e : entries_)
    if (e.name_ == name) return &e;
  return nullptr;
}

// Empties and refills the menu under one parent. RemoveMenu only detaches submenus, where
// DeleteMenu would destroy handles that the entries still hold.
void Menu::rebuild(int parent) {
  HMENU h = parent < 0 ? bar_ : entries_[static_cast<size_t>(parent)].submenu_;
  while (GetMenuItemCount(h) > 0) RemoveMenu(h, 0, MF_BYPOSITION);
  bool any = false;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const MenuEntry& e = entries_[i];
    if (e.parent_ != parent || !e.visible()) continue;
    any = true;
    if (e.caption_ == "-") {
      AppendMenuW(h, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::string text = e.caption_;
    if (!e.shortcutText_.empty()) text += "\t" + e.shortcutText_;
    UINT flags = (e.submenu_ ? MF_POPUP : MF_STRING) | (e.checked() ? MF_CHECKED : 0) |
                 (e.enabled() ? 0 : MF_GRAYED);
    // With MF_POPUP this argument carries the submenu handle. Other IDs come from the position in
    // entries_, hidden entries included, so they stay the same across rebuilds.
    UINT_PTR id = e.submenu_ ? reinterpret_cast<UINT_PTR>(e.submenu_) : kFirstId + i;
    AppendMenuW(h, flags, id, widen(text).c_str());
  }
  // A child window cannot have a menu bar.
  if (parent < 0 && owner_ && (GetWindowLongW(owner_, GWL_STYLE) & WS_CHILD) == 0) {
    SetMenu(owner_, any ? bar_ : nullptr);
    DrawMenuBar(owner_);
  }
}

void MenuEntry::setCaption(std::string_view s) {
  caption_ = s;
  if (menu_) menu_->rebuild(parent_);
}

void MenuEntry::setFlag(unsigned f, bool on) {
  unsigned next = on ? flags_ | f : flags_ & ~f;
  if (next == flags_) return;
  flags_ = next;
  if (menu_) menu_->rebuild(parent_);
}

void Menu::popup(const MenuEntry& e, POINT at) {
  if (!e.submenu_) return;
  // Without the foreground a popup opened from the tray does not close when
  // the user clicks elsewhere. Only then: activating the owner would raise
  // it over the window the user clicked in.
  DWORD process = 0;
  GetWindowThreadProcessId(GetForegroundWindow(), &process);
  if (process != GetCurrentProcessId()) SetForegroundWindow(owner_);
  // TPM_RETURNCMD returns the chosen ID instead of sending WM_COMMAND; 0 means the menu was
  // dismissed.
  int id = static_cast<int>(TrackPopupMenuEx(e.submenu_, TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                             at.x, at.y, owner_, nullptr));
  // Posting a message after tracking makes the owner's thread switch properly, so that the next
  // popup does not vanish at once.
  PostMessageW(owner_, WM_NULL, 0, 0);
  if (id) command(id);
}

bool Menu::command(int id) {
  size_t i = static_cast<size_t>(id - kFirstId);
  if (id < kFirstId || i >= entries_.size()) return false;
  MenuEntry& e = entries_[i];
  if (e.enabled() && e.onClick) e.onClick();
  // True says that the ID belongs to this menu, even if the entry is disabled or has no handler.
  return true;
}

// A shortcut works while its entry is visible and enabled, also inside a
// menu that is itself only ever shown as a popup.
bool Menu::shortcut(UINT key, int shift) {
  for (MenuEntry& e : entries_) {
    if (!e.key_ || e.key_ != key || e.keyShift_ != (shift & (kCtrlMask | kShiftMask | kAltMask)))
      continue;
    // A hidden or disabled match does not end the search, so another entry with the same shortcut
    // can still take the key.
    if (!e.visible() || !e.enabled()) continue;
    if (e.onClick) e.onClick();
    return true;
  }
  return false;
}

// Alt and the mnemonic of a menu-bar entry without items runs it; the bar
// may be cut off by the window region, so this does not rely on its drawing.
bool Menu::mnemonic(wchar_t ch) {
  if (GetMenu(owner_) != bar_) return false;
  for (MenuEntry& e : entries_) {
    if (e.parent_ != -1 || !e.visible() || !e.enabled() || e.submenu_) continue;
    if (mnemonicOf(e.caption_) != ch) continue;
    if (e.onClick) e.onClick();
    return true;
  }
  return false;
}

}  // namespace platform::forms
