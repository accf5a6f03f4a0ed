/*
 * Makes names unique within a run by inserting the upper-cased form of each candidate into a set,
 * counting up from 2 until an insert succeeds. The prefix stays out of the comparison.
 */
#include "extractor/output_names.h"

#include <windows.h>

#include "extractor/folder_paths.h"
#include "platform/text/wide.h"

namespace extractor {

namespace {

std::wstring folded(const std::string& name) {
  std::wstring wide = platform::widen(name);
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return wide;
}

}  // namespace

std::string OutputNames::next(const std::string& executable) {
  std::string base = baseName(executable);
  std::string name = base + ".swf";
  for (int n = 2; !taken_.insert(folded(name)).second; ++n) {
    name = base + " (" + std::to_string(n) + ").swf";
  }
  return prefix_ + name;
}

}  // namespace extractor
