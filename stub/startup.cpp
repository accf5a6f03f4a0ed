/*
 * Chooses how a run begins and opens its first movie. The size of the own file decides the mode: a
 * packaged file has its movie cut out and that path replaces the argument, while a plain one may
 * pass its argument to a running instance and end, or ask about registration. Both modes then meet
 * at OpenFlash, or at the open dialog when there is no usable argument. The outcome is kept in the
 * shared program state.
 */
#include "stub/startup.h"

#include "movie/settings.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/forms/message_box.h"
#include "platform/text/wide.h"
#include "stub/captions.h"
#include "stub/exe2swf.h"
#include "stub/file_types.h"
#include "stub/hand_over.h"
#include "stub/play_menu.h"
#include "stub/program.h"

namespace birchlantern {

namespace forms = platform::forms;

namespace {

// Counts wide characters, not the bytes of the narrow string, so Chinese paths are measured by
// character.
size_t lengthOf(const std::string& s) { return platform::widen(s).size(); }

// Expects quotes round the whole line: any quote makes it drop the first and last character, so a
// quoted D:\m.swf shrinks from 10 characters to 8.
std::string unquoted(std::string line) {
  if (line.find('"') == std::string::npos) return line;
  std::wstring w = platform::widen(line);
  return w.size() < 2 ? std::string() : platform::narrow(w.substr(1, w.size() - 2));
}

// Packaged mode: the movie cut out into a temporary file, or false after the
// damage message.
bool extractOwnMovie(Program& p) {
  ProgramState& s = p.state;
  std::string movie = Exe2Swf(s.PackedMoviePath);
  // "0" is the failure answer of Exe2Swf, not a path.
  if (movie == "0") {
    forms::msgBox(std::string(kCrLf) + "        文件已经被破坏！    " + kCrLf, forms::kOkOnly,
                  "Corvidstage 1.0 Tarnwick");
    return false;
  }
  s.PackedMoviePath = movie;
  s.IsPackaged = true;
  p.form1.OpenFileTimer.setEnabled(false);
  forms::MenuEntry& back = p.form2.item("ReturnPlay");
  back.setEnabled(true);
  back.setCaption(kReturnPlayCaption);
  return true;
}

void offerRegistration(Program& p) {
  const ProgramState& s = p.state;
  std::string done =
      movie::ReadIni(s.settingsFile(), "Corvidstage", "RegFileType", "0", movie::IniCase::Upper);
  // An absent entry reads as "0", so the question returns at each plain start until something else
  // is stored.
  if (done != "0") return;
  if (forms::msgBox("是否将Marlowvane注册为*.swf;*.spl文件的默认打开程序?",
                    forms::kYesNo | forms::kQuestion, "Marlowvane") == forms::kYes)
    RegFileType(s.settingsFile(), userClassesRoot(), {s.start.ownPath, s.start.programFolder});
}

bool openFromDialog(Program& p) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string path = platform::FileDialog::ShowOpen(p.form1.handle(), "Flash Movie",
                                                      "*.swf;*.spl;*.qzf",
                                                      "--==Birchlantern==--       打开...", "");
    // A cancelled dialog uses up one of the three attempts, as does a file that leaves the player
    // without a movie.
    if (path.empty()) continue;
    p.form1.OpenFlash(path);
    if (!p.form1.ShockwaveFlash1.Movie().empty()) return true;
  }
  return false;
}

}  // namespace

bool startUp(Program& p) {
  ProgramState& s = p.state;
  // Set back to the own file because an earlier run of this sequence may have left a temporary
  // movie here.
  s.PackedMoviePath = s.start.ownPath;
  s.IsPackaged = false;
  std::string line = s.start.commandLine;
  if (isPackagedSize(fileSizeOf(s.PackedMoviePath))) {
    if (!extractOwnMovie(p)) return false;
    line = s.PackedMoviePath;
  }
  line = unquoted(line);

  if (!s.IsPackaged) {
    // Made once and kept: on a repeated start, a second lock on the same file would take this very
    // process for another instance.
    if (!p.instance) p.instance = std::make_unique<InstanceLock>(s.start.ownPath);
    // Up to 3 characters are not handed over, which matches the receiver, who leaves such short
    // values in the slot.
    if (lengthOf(line) > 3 && (marlowvaneRunning() || p.instance->anotherInstanceRuns())) {
      handOver(s.settingsFile(), line);
      return false;
    }
    offerRegistration(p);
  }

  if (lengthOf(line) < 3) return openFromDialog(p);
  p.form1.OpenFlash(line);
  // A file that does not play leaves the empty window at its design size,
  // whose right-click menu can still open another or quit.
  if (p.form1.ShockwaveFlash1.Movie().empty()) p.form1.show();
  return true;
}

}  // namespace birchlantern
