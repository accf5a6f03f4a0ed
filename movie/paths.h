#pragma once
#include <string>
#include <string_view>

namespace movie {

// The folder of the running program, from GetModuleFileNameW.
std::string ProgramFolder();

// A file in a program folder: folder, backslash, name; a folder that already
// ends with a backslash (a drive root such as D:\) gets no second one.
std::string ProgramFilePath(std::string_view folder, std::string_view name);
std::string ProgramFilePath(std::string_view name);

// The part of a path after its last backslash; the whole text when it has none.
std::string FileNameOf(std::string_view path);

// The part of a path before its last backslash; empty when it has none.
std::string FolderOf(std::string_view path);

}  // namespace movie
