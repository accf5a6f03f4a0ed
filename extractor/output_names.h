#pragma once
#include <set>
#include <string>

namespace extractor {

// Gives each executable of a run its own movie file name in the target
// folder: prefix, base name, ".swf", with " (2)", " (3)"... for a name that
// an earlier entry of the run already took (compared as Windows compares
// file names, ignoring case).
class OutputNames {
 public:
  explicit OutputNames(std::string prefix) : prefix_(std::move(prefix)) {}

  std::string next(const std::string& executable);

 private:
  std::string prefix_;
  std::set<std::wstring> taken_;
};

}  // namespace extractor
