/*
 * Wraps the common file dialogs and the folder browser, taking and returning narrow strings. Each
 * file dialog builds a Request, adjusts its flags and extension, and passes its record to Windows,
 * which writes the choice into the Request's buffer. A single choice is read up to the first NUL,
 * while a multiple one goes through SplitSelection. Cancelling and failing both end in an empty
 * result.
 */
#include "platform/dialogs/file_dialog.h"

#include <commdlg.h>
#include <shlobj.h>

#include "platform/text/wide.h"

namespace platform::FileDialog {

// Enough for one path; a multiple selection gets far more, as a selection
// that does not fit would otherwise come back as a silent cancel.
constexpr size_t kPathChars = 1024;
constexpr size_t kSelectionChars = 64 * 1024;

namespace {
// record points into the strings beside it, so they must live, and not be reallocated, until the
// dialog returns. A copy of a Request would still point at the strings of the first one.
struct Request {
  std::wstring filter, title, defaultExtension, initialFolder;
  std::wstring buffer;
  OPENFILENAMEW record{};

  Request(HWND owner, std::string_view description, std::string_view pattern,
          std::string_view titleText, size_t chars) {
    // The filter is a list of NUL-ended pairs closed by one more NUL, so the NULs are added one by
    // one; inside a plain literal they would end the text early.
    filter = widen(description) + L'\0' + widen(pattern) + L'\0' + L'\0';
    title = widen(titleText);
    buffer.assign(chars + 2, L'\0');
    record.lStructSize = sizeof record;
    record.hwndOwner = owner;
    record.lpstrFilter = filter.c_str();
    record.nFilterIndex = 1;
    record.lpstrFile = buffer.data();
    record.nMaxFile = static_cast<DWORD>(buffer.size());
    record.lpstrTitle = title.c_str();
  }
  void setDefaultExtension(std::string_view ext) {
    defaultExtension = widen(ext);
    // A null pointer means that no extension is added to a name typed without one.
    record.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
  }
  // Everything before the first NUL.
  std::string path() const { return narrow(buffer.c_str()); }
};
}  // namespace

std::string ShowOpen(HWND owner, std::string_view description, std::string_view pattern,
                     std::string_view title, std::string_view initialFolder) {
  Request r(owner, description, pattern, title, kPathChars);
  r.setDefaultExtension("swf");
  r.initialFolder = widen(initialFolder);
  if (!r.initialFolder.empty()) r.record.lpstrInitialDir = r.initialFolder.c_str();
  // OFN_NODEREFERENCELINKS returns a chosen shortcut itself, not the file it points to.
  r.record.Flags = OFN_EXPLORER | OFN_LONGNAMES | OFN_NODEREFERENCELINKS | OFN_FILEMUSTEXIST;
  return GetOpenFileNameW(&r.record) ? r.path() : std::string();
}

std::vector<std::string> ShowOpenMulti(HWND owner, std::string_view description,
                                       std::string_view pattern, std::string_view title) {
  Request r(owner, description, pattern, title, kSelectionChars);
  r.setDefaultExtension("swf");
  r.record.Flags = OFN_EXPLORER | OFN_LONGNAMES | OFN_NODEREFERENCELINKS | OFN_FILEMUSTEXIST |
                   OFN_ALLOWMULTISELECT;
  if (!GetOpenFileNameW(&r.record)) return {};
  // Hands over the whole buffer, as path() would stop at the first NUL and give only the folder.
  return SplitSelection(r.buffer);
}

std::string ShowSave(HWND owner, std::string_view description, std::string_view pattern,
                     std::string_view title, std::string_view defaultExtension,
                     std::string_view initialName) {
  std::wstring name = widen(initialName);
  // Room for the suggested name comes on top of the usual size, so the copy below fits however
  // long the name is, and the zeros after it end the text.
  Request r(owner, description, pattern, title, name.size() + kPathChars);
  name.copy(r.buffer.data(), name.size());
  r.setDefaultExtension(defaultExtension);
  r.record.Flags = OFN_EXPLORER | OFN_LONGNAMES | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  return GetSaveFileNameW(&r.record) ? r.path() : std::string();
}

std::string BrowseFolder(HWND owner, std::string_view prompt) {
  std::wstring title = widen(prompt);
  BROWSEINFOW bi{};
  bi.hwndOwner = owner;
  bi.lpszTitle = title.c_str();
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  // The folder tree of the dialog is a shell view, which wants COM on this thread.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  PIDLIST_ABSOLUTE items = SHBrowseForFolderW(&bi);
  std::string result;
  if (items) {
    wchar_t path[MAX_PATH + 1] = {};
    // Fails for an item with no file system path, leaving the result empty.
    if (SHGetPathFromIDListW(items, path)) result = narrow(path);
    // The caller owns the returned item list, even when no path came of it.
    CoTaskMemFree(items);
  }
  // Every successful CoInitializeEx needs its own CoUninitialize, including S_FALSE for a thread
  // already set up. If it failed because the thread uses another mode, there is nothing to undo.
  if (SUCCEEDED(com)) CoUninitialize();
  return result;
}

std::string TakeToken(std::string& text, std::string_view separator) {
  size_t at = text.find(separator);
  // An empty separator would match at 0 and never shorten text, so it counts as not found. With
  // "|", "a|b|c" gives "a" and leaves "b|c"; "|b" gives "" but still loses its separator.
  if (separator.empty() || at == std::string::npos) return {};
  std::string token = text.substr(0, at);
  text.erase(0, at + separator.size());
  return token;
}

// Splits on NULs up to the empty entry that ends the list. A drive root as
// folder already ends with a backslash and gets no second one.
std::vector<std::string> SplitSelection(std::wstring_view buffer) {
  std::vector<std::string> parts;
  while (!buffer.empty() && buffer.front() != L'\0') {
    size_t end = buffer.find(L'\0');
    if (end == std::wstring_view::npos) end = buffer.size();
    parts.push_back(narrow(buffer.substr(0, end)));
    // Steps over the NUL as well, unless the buffer ended without one.
    buffer.remove_prefix(end == buffer.size() ? end : end + 1);
  }
  // A single entry is already a full path. With more, the first is the folder: C:\movies, a.swf
  // and b.swf give C:\movies\a.swf and C:\movies\b.swf.
  if (parts.size() <= 1) return parts;
  std::string folder = parts.front();
  if (folder.back() != '\\') folder += '\\';
  std::vector<std::string> paths;
  for (size_t i = 1; i < parts.size(); ++i) paths.push_back(folder + parts[i]);
  return paths;
}

}  // namespace platform::FileDialog
