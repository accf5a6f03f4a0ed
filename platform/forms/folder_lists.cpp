/*
 * Fills a combo box with drives and a list box with a folder's ancestors and subfolders. Each
 * class keeps a vector parallel to the rows of its window, so a selected row index leads straight
 * to a drive letter or full path. That holds because neither window has a sort style and rows are
 * added to both sides together. User choices arrive through command, while setDrive and setPath
 * make the same changes from code; both routes end in onChange.
 */
#include "platform/forms/folder_lists.h"

#include <algorithm>

#include "platform/text/wide.h"

namespace platform::forms {

DriveList::DriveList(Container& parent, const FolderListArgs& a) : Control(parent, a.name) {
  // A combo box's height includes its dropped list, hence the extra 3000 twips.
  create(L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
         0, {a.at.left, a.at.top, a.at.width, a.at.height + 3000}, {}, a.visible, a.enabled);
  setFont(a.font);
  refresh();
  wchar_t cwd[MAX_PATH];
  // refresh must have filled letters_ by now, since setDrive searches it. For a network path
  // starting with a backslash nothing matches, and no drive is selected.
  if (GetCurrentDirectoryW(MAX_PATH, cwd)) setDrive(narrow(std::wstring_view(cwd, 2)));
}

void DriveList::refresh() {
  SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
  letters_.clear();
  DWORD mask = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    // Bit 0 stands for drive A, so a mask of binary 1100 yields rows 0 and 1 for c and d.
    if (!(mask & (1u << i))) continue;
    char letter = static_cast<char>('a' + i);
    std::wstring root = {static_cast<wchar_t>('A' + i), L':', L'\\'};
    std::wstring text = {static_cast<wchar_t>(letter), L':'};
    wchar_t label[MAX_PATH + 1] = L"";
    // Removable drives are not asked for a label: that would spin them up.
    if (GetDriveTypeW(root.c_str()) == DRIVE_FIXED &&
        GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0) &&
        label[0])
      text += std::wstring(L" [") + label + L"]";
    SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    letters_.push_back(letter);
  }
}

std::string DriveList::drive() const {
  LRESULT i = SendMessageW(hwnd_, CB_GETCURSEL, 0, 0);
  if (i < 0 || static_cast<size_t>(i) >= letters_.size()) return {};
  return {letters_[static_cast<size_t>(i)], ':'};
}

void DriveList::setDrive(std::string_view drive) {
  if (drive.empty()) return;
  char letter = static_cast<char>(drive[0] | 0x20);
  auto it = std::find(letters_.begin(), letters_.end(), letter);
  if (it == letters_.end()) return;
  // CB_SETCURSEL sends no CBN_SELCHANGE, so onChange is called by hand, even if the drive was
  // already selected.
  SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(it - letters_.begin()), 0);
  if (onChange) onChange();
}

void DriveList::command(int code) {
  if (code == CBN_SELCHANGE && onChange) onChange();
}

FolderList::FolderList(Container& parent, const FolderListArgs& a) : Control(parent, a.name) {
  create(L"LISTBOX", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS,
         WS_EX_CLIENTEDGE, a.at, {}, a.visible, a.enabled);
  setFont(a.font);
  wchar_t cwd[MAX_PATH];
  if (GetCurrentDirectoryW(MAX_PATH, cwd)) setPath(narrow(cwd));
}

static std::string withoutSlash(std::string p) {
  // A root such as "C:\" has three characters and keeps its backslash; "C:\Movies\" loses it.
  if (p.size() > 3 && p.back() == '\\') p.pop_back();
  return p;
}

void FolderList::setPath(std::string_view path) {
  std::string p = withoutSlash(std::string(path));
  // A bare "C:" would mean the current folder of that drive, not its root.
  if (p.size() == 2 && p[1] == ':') p += '\\';
  DWORD attr = GetFileAttributesW(widen(p).c_str());
  if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY)) return;
  // Compared before path_ is overwritten. Setting the same path again still rereads the folder but
  // doesn't call onChange.
  bool changed = p != path_;
  path_ = p;
  paths_.clear();
  SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
  auto add = [&](const std::string& full, std::string_view shown, int depth) {
    std::wstring w(static_cast<size_t>(depth) * 2, L' ');
    w += widen(shown);
    SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
    paths_.push_back(full);
  };
  // The chain from the root: "C:\", then each folder down to the open one.
  int depth = 0;
  add(path_.substr(0, 3), path_.substr(0, 3), depth++);
  // For "C:\Movies\Old" the rows are "C:\", "Movies" and "Old", indented by 0, 2 and 4 spaces.
  // depth ends at 3, so open_ is 2 and the subfolders get 6 spaces. For a plain root the loop
  // doesn't run and open_ is 0.
  for (size_t pos = 3; pos < path_.size();) {
    size_t end = path_.find('\\', pos);
    if (end == std::string::npos) end = path_.size();
    add(path_.substr(0, end), std::string_view(path_).substr(pos, end - pos), depth++);
    pos = end + 1;
  }
  open_ = depth - 1;
  std::vector<std::string> subs;
  WIN32_FIND_DATAW fd;
  std::string base = path_.back() == '\\' ? path_ : path_ + "\\";
  HANDLE h = FindFirstFileW(widen(base + "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      // The test on the first character drops "." and "..", and with them any folder whose name
      // starts with a dot.
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && fd.cFileName[0] != L'.')
        subs.push_back(narrow(fd.cFileName));
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  std::sort(subs.begin(), subs.end(), [](const std::string& a, const std::string& b) {
    return lstrcmpiW(widen(a).c_str(), widen(b).c_str()) < 0;
  });
  for (const std::string& s : subs) add(base + s, s, depth);
  SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(open_), 0);
  SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd_, nullptr, TRUE);
  // Called last, so that a handler finds the rows, the selection and open_ already up to date.
  if (changed && onChange) onChange();
}

std::string FolderList::selectedPath() const {
  LRESULT i = SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
  if (i < 0 || static_cast<size_t>(i) >= paths_.size()) return path_;
  return paths_[static_cast<size_t>(i)];
}

std::string FolderList::item(int index) const {
  LRESULT n = SendMessageW(hwnd_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n == LB_ERR) return {};
  // LB_GETTEXTLEN leaves out the terminating null that LB_GETTEXT writes, so the buffer has one
  // more place, cut off again below.
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  n = SendMessageW(hwnd_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(w.data()));
  w.resize(n == LB_ERR ? 0 : static_cast<size_t>(n));
  return narrow(w);
}

void FolderList::command(int code) {
  if (code == LBN_DBLCLK) setPath(selectedPath());
}

}  // namespace platform::forms
