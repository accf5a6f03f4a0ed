#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "extractor/movie_extractor.h"

namespace extractor {

// One entry of the file list as the conversion found it when it started.
struct ListEntry {
  std::string path;
  bool checked = false;
};

// What the conversion tells the window while it runs on the window's thread.
struct ConversionEvents {
  std::function<void(std::size_t index)> selectEntry;           // highlight, scroll into view
  std::function<void(const std::string& caption)> showCaption;  // the file in hand
  std::function<void()> runPendingEvents;                       // keeps the window usable
};

// A checked file that did not become a movie file for a reason the user
// should hear of: its movie could not be written, or the file not read.
struct FileFailure {
  std::string source;
  std::string output;  // empty when the source was unreadable
  ExtractStatus status = ExtractStatus::WriteFailed;
  std::uint32_t error = 0;
};

struct ConversionResult {
  std::uint32_t converted = 0;  // movie files written
  std::vector<FileFailure> failures;
  std::string logFailure;  // the log's path when a line could not be added to it
  bool stopped = false;
};

// Converts the checked entries in order into targetFolder: each movie goes to
// the entry's base name with ".swf", and its line to "Harrowsifter.log" there.
// A name already written in this run gets " (2)", " (3)"... so that two
// programs of one name from different folders both keep their movies; a file
// left by an earlier run is replaced. Pending window events run after each
// entry; when they set stop, the conversion ends there (after the file in
// hand) and clears it.
ConversionResult convertFiles(const std::vector<ListEntry>& entries,
                              const std::string& targetFolder, bool& stop,
                              const ConversionEvents& events);

}  // namespace extractor
