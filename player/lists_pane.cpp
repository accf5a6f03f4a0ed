/*
 * Runs the panel's play, favourites and search lists and feeds chosen files to the playback
 * window. Each list is a pair in List: an even index holds the shown names and the next one the
 * full paths, and a row must have the same position in both. Folder scans and renumbering pump
 * messages while they work, so other handlers can run in the middle; SearchRunning both marks a
 * scan and stops it. fileTick takes over files that another start of the program left in the
 * settings file.
 */
#include <windows.h>

#include "movie/paths.h"
#include "movie/settings.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/forms/message_box.h"
#include "platform/forms/message_loop.h"
#include "platform/shell/window_helpers.h"
#include "platform/text/wide.h"
#include "player/command_line.h"
#include "player/control_form.h"
#include "player/movie_copy.h"
#include "player/play_form.h"
#include "player/program.h"

namespace marlowvane {

using namespace platform;
using namespace platform::forms;

static const char* kListNames[3] = {"播放列表", "收藏夹", "搜索列表"};

void ControlForm::wireLists() {
  // Steps by two to reach just the shown lists 0, 2 and 4; the path lists get no handlers.
  for (int k = 0; k < 6; k += 2) {
    ListBox& list = *List[k];
    list.onMouseDown = [this, k](const Mouse& m) { listMouse(k, m, true); };
    list.onMouseMove = [this, k](const Mouse& m) { listMouse(k, m, false); };
    list.onMouseUp = [this, k](const Mouse& m) {
      if (m.button == kRightButton) listRightRelease(k);
    };
    list.onKeyDown = [this, k](int& key, int) {
      // The keyboard's menu key opens the same popup as a right click.
      if (key == VK_APPS) listRightRelease(k);
    };
    list.onDblClick = [this, k] { playEntry(k); };
  }
  ComboAddr->onClick = [this] {
    int i = ComboAddr->selected();
    // A picked item wins over typed text; the text is used when nothing is selected.
    std::string text = i >= 0 ? ComboAddr->item(i) : ComboAddr->text();
    if (!text.empty()) program_.play().OpenFlash(text);
  };
  ComboAddr->onKeyPress = [this](int& ch) {
    ComboAddr->showDropDown(true);
    if (ch == '\r' && !ComboAddr->text().empty()) {
      ch = 0;
      program_.play().OpenFlash(ComboAddr->text());
    }
  };
}

void ControlForm::listMouse(int k, const Mouse& m, bool down) {
  ListBox& list = *List[k];
  if (list.selected() < 0) return;
  int at = list.itemFromPoint(m.x, m.y);
  if (down) {
    // Selecting on press, with either button, makes a right click's popup act on the entry under
    // the pointer.
    if (at >= 0) list.select(at);
  } else {
    // The shown row has only a number and a file name, so the tooltip supplies the full path from
    // the paired list.
    list.setTooltip(at >= 0 ? List[k + 1]->item(at) : "");
  }
}

void ControlForm::listRightRelease(int k) {
  if (k == 0) PopUpPlayMenu(true);
  else if (k == 2) popupMenu("FavoritesPopup");
  else popupMenu("SearchPopup");
}

// Resets all three buttons and lists before marking number i, so the previous choice need not be
// known. The status frame returns only for the search list during a running scan.
void ControlForm::selectList(int i) {
  for (int j = 0; j < 3; ++j) {
    ListButton[j]->setBackColor(kWhite);
    ListButton[j]->setForeColor(kBlack);
    List[2 * j]->setVisible(false);
  }
  ListButton[i]->setBackColor(kBlack);
  ListButton[i]->setForeColor(kWhite);
  List[2 * i]->setVisible(true);
  StatusFrame->setVisible(false);
  Label2[1]->setCaption(kListNames[i]);
  if (i == 2 && program_.state.SearchRunning) StatusFrame->setVisible(true);
}

void ControlForm::OpenFile() {
  std::string path = FileDialog::ShowOpen(handle(), "Flash Movie", "*.swf;*.spl", "打开...", "");
  if (!path.empty()) program_.play().OpenFlash(path);
}

// pathList is the odd index of a pair. Adding to both lists together keeps their rows aligned;
// with two entries present, the new one is shown with "[3]" before its file name.
void ControlForm::addEntry(int pathList, const std::string& path) {
  int n = List[pathList]->count() + 1;
  List[pathList - 1]->addItem("[" + std::to_string(n) + "]" + movie::FileNameOf(path));
  List[pathList]->addItem(path);
}

void ControlForm::addToPlayList(const std::string& path) { addEntry(1, path); }

void ControlForm::playEntry(int k) {
  int i = List[k]->selected();
  if (i < 0) return;
  PlayForm& play = program_.play();
  play.ShockwaveFlash1.Stop();
  // The row number is looked up in the path list, since the shown text is not a path.
  play.OpenFlash(List[k + 1]->item(i));
  play.ShockwaveFlash1.Play();
  SpeedTimer->setEnabled(false);
}

void ControlForm::preparePlayListMenu(bool fromList) {
  bool selected = List[0]->selected() >= 0;
  // Called with fromList false, the menu drops the two entries that act on a chosen movie but
  // keeps those for adding and deleting.
  for (const char* name : {"Mplay", "Add2Favorites"}) menu(name).setVisible(fromList);
  menu("Mplay").setEnabled(selected);
  menu("DelOne").setEnabled(selected);
  menu("DelAll").setEnabled(List[0]->count() > 0);
}

void ControlForm::PopUpPlayMenu(bool fromList) {
  preparePlayListMenu(fromList);
  popupMenu("PlaylistPopup");
}

void ControlForm::delOne() {
  ListBox& shown = *List[0];
  int a = shown.selected();
  if (a < 0) return;
  // Both halves lose the same row, or every later name would play its neighbour's file.
  List[1]->removeItem(a);
  shown.removeItem(a);
  // The selection stays at position a, or moves to the new last row: deleting index 2 of three
  // entries selects index 1.
  if (a < shown.count())
    shown.select(a);
  else if (shown.count() > 0)
    shown.select(a - 1);
  for (int i = 0; i < shown.count(); ++i) {
    std::string text = shown.item(i);
    // The first bracket ends the number, so one in the file name survives: "[3]a]b.swf" becomes
    // "[2]a]b.swf".
    size_t close = text.find(']');
    std::string rest = close == std::string::npos ? text : text.substr(close + 1);
    // Replacing an item can drop its selection, so it is noted before and restored after.
    int selected = shown.selected();
    shown.setItem(i, "[" + std::to_string(i + 1) + "]" + rest);
    if (selected == i) shown.select(i);
    // Handlers run here may change the list, which is why the loop asks for count() on each pass.
    doEvents();
  }
}

void ControlForm::delAll() {
  List[0]->clear();
  List[1]->clear();
}

void ControlForm::addFiles() {
  for (const std::string& path :
       FileDialog::ShowOpenMulti(handle(), "Flash Movie", "*.swf;*.spl;*.qzf", "选择文件..."))
    addToPlayList(path);
}

void ControlForm::addFolder() {
  std::string folder = FileDialog::BrowseFolder(handle(), "添加目录(包含子目录)");
  if (folder.empty()) return;
  if (folder.size() > 3) folder += "\\";
  AddFolderMovies(folder);
}

void ControlForm::AddFolderMovies(const std::string& folder) {
  bool& running = program_.state.SearchRunning;
  // A second call during a scan cancels it: the flag is cleared here, and the outer call, still on
  // the stack, sees that after its next doEvents and unwinds.
  if (running) {
    running = false;
    StatusFrame->setVisible(false);
    return;
  }
  List[4]->clear();
  List[5]->clear();
  StatusFrame->setVisible(true);
  running = true;
  scanFolder(folder, "正在添加：", 1);
  running = false;
  StatusFrame->setVisible(false);
}

// Depth first, files before subfolders; each level closes its enumeration
// before it descends.
void ControlForm::scanFolder(const std::string& folder, const std::string& prefix, int pathList) {
  // Lets a cancelling click through before the flag is tested; without it a scan could not be
  // stopped.
  doEvents();
  if (!program_.state.SearchRunning) return;
  std::vector<std::string> subfolders;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(widen(folder + "*.*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      // Skipping names with a leading dot drops "." and "..", which would recurse without end,
      // along with folders such as ".git". continue jumps to the loop condition, so the search
      // still advances.
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || data.cFileName[0] == L'.')
        continue;
      subfolders.push_back(narrow(data.cFileName));
      StatusLabel->setCaption(prefix + folder);
      StatusLabel->setTooltip(folder);
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  listFolderMovies(folder, pathList);
  for (const std::string& name : subfolders) scanFolder(folder + name + "\\", prefix, pathList);
}

void ControlForm::listFolderMovies(const std::string& folder, int pathList) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(widen(folder + "*.swf").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    doEvents();
    // Leaves by break, not return, so that the search handle is closed.
    if (!program_.state.SearchRunning) break;
    // A folder may itself be named like "x.swf" and match the pattern.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    addEntry(pathList, folder + narrow(data.cFileName));
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

void ControlForm::copyTo() {
  PlayForm& play = program_.play();
  const std::string& source = play.ShockwaveFlash1.Movie();
  if (source.empty()) {
    msgBox("没有打开的电影，无法另存。", kExclamation, "另存为");
    return;
  }
  std::string target = FileDialog::ShowSave(play.handle(), "Flash Movie", "*.swf", "保存文件...",
                                            "swf", source);
  if (target.empty()) return;
  // copyMovie reports failure as text; an empty result means success.
  std::string problem = copyMovie(source, target);
  if (!problem.empty()) msgBox(problem, kExclamation, "另存为");
}

void ControlForm::fileTick() {
  const std::string ini = program_.settingsPath();
  std::string path = upperCase(movie::ReadIni(ini, "OpenFile", "FileName", ""));
  // Fewer than four characters, including the empty value written below, counts as no request.
  if (path.size() < 4) return;
  // A failure box runs its own message loop, in which this timer would take
  // the same request again and again: it rests until the request is served.
  FileTimer->setEnabled(false);
  PlayForm& play = program_.play();
  play.OpenFlash(path);
  show();
  setWindowState(WindowState::Normal);
  shell::bringToFront(handle());
  if (play.hasMovie()) {
    play.setWindowState(WindowState::Normal);
    shell::bringToFront(play.handle());
  }
  // Emptied before the timer restarts, or the next tick would open the same file again.
  movie::WriteIni(ini, "OpenFile", "FileName", "");
  FileTimer->setEnabled(true);
}

}  // namespace marlowvane
