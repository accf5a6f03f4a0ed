/*
 * Connects the window to the conversion: hands over the list and the target folder, shows progress
 * through callbacks, and reports the outcome in a message box at the end.
 */
#include "extractor/captions.h"
#include "extractor/conversion.h"
#include "extractor/form1.h"
#include "platform/forms/message_box.h"
#include "platform/forms/message_loop.h"

namespace harrowsifter {

void Form1::convert() {
  StopRequested = false;
  Command6.setEnabled(true);
  Command7.setEnabled(false);
  // Copied up front, since events handled during the conversion may change the list or its check
  // marks.
  std::vector<extractor::ListEntry> entries;
  for (int i = 0; i < List1.count(); ++i) entries.push_back({List1.item(i), List1.checked(i)});
  extractor::ConversionResult result = extractor::convertFiles(
      entries, Text1.text(), StopRequested,
      {.selectEntry = [this](std::size_t n) { List1.select(static_cast<int>(n)); },
       .showCaption = [this](const std::string& caption) { setCaption(caption); },
       .runPendingEvents = [] { forms::doEvents(); }});
  if (leaving_) return;
  setCaption(extractor::kIdleCaption);
  Command7.setEnabled(true);
  Command6.setEnabled(false);
  forms::msgBox(extractor::conversionSummary(result), forms::kInformation, "Tarnwick");
}

void Form1::stopConversion() {
  Command7.setEnabled(true);
  Command6.setEnabled(false);
  // The click is handled inside runPendingEvents, and convertFiles reads the flag right after that
  // call.
  StopRequested = true;
}

}  // namespace harrowsifter
