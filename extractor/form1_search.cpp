/*
 * Fills the list with the executables found below the source folder. The walk runs on the window's
 * own thread and pumps events, so a click on stop or exit arrives in the middle of searchTree and
 * acts through searchStopped_, which the walk reads by reference.
 */
#include "extractor/captions.h"
#include "extractor/folder_paths.h"
#include "extractor/folder_search.h"
#include "extractor/form1.h"
#include "platform/forms/message_box.h"
#include "platform/forms/message_loop.h"

namespace harrowsifter {

void Form1::search() {
  // The search itself needs only the source, but the target is demanded here as well.
  if (Text1.text().empty() || Text3.text().empty()) {
    forms::msgBox("请选择文件夹！", forms::kInformation, "请选择文件夹");
    Text3.setFocus();
    return;
  }
  Command1.setEnabled(false);
  Command3.setEnabled(true);
  List1.clear();
  // searchFolderTree joins names straight onto its folder, so the closing backslash must be there.
  searchTree(extractor::folderPrefix(Text3.text()));
  if (leaving_) return;
  setCaption(extractor::kIdleCaption);
  Command1.setEnabled(true);
  Command3.setEnabled(false);
  showList(true);
}

// A second search started while one is still winding down after its stop
// only ends the first.
void Form1::searchTree(const std::string& startFolder) {
  if (searching_) {
    searchStopped_ = true;
    return;
  }
  searching_ = true;
  // Cleared at the start rather than the end: after a stop the flag stays set until the next
  // search.
  searchStopped_ = false;
  extractor::searchFolderTree(
      startFolder, searchStopped_,
      {.enteringFolder =
           [this](const std::string& f) { setCaption(extractor::searchingCaption(f)); },
       .found = [this](const std::string& path) { List1.addItem(path); },
       .runPendingEvents = [] { forms::doEvents(); }});
  searching_ = false;
  setCaption(extractor::searchDoneCaption(static_cast<std::size_t>(List1.count())));
}

void Form1::stopSearch() {
  searchStopped_ = true;
  Command1.setEnabled(true);
  Command3.setEnabled(false);
}

}  // namespace harrowsifter
