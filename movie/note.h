#pragma once
#include <string>

#include "movie/reader_rules.h"

namespace movie {

// The description a movie file may carry behind its SWF data.
struct MovieNote {
  std::string Author;
  std::string Company;
  std::string MovieName;
  std::string Note;
  std::string NoteVersion;
};

// "《" + the file name without its extension + "》" (the saver's rules drop
// the last four characters of the file name instead).
std::string defaultMovieName(const std::string& path, const ReaderRules& rules = mainReader());

// Never fails: problems are told in Note ("找不到文件" + path, "不是SWF文件",
// "抱歉,发生错误!"), and errors are logged as "getNote()".
MovieNote getNote(const std::string& path, const ReaderRules& rules = mainReader());

// Replaces the trailer of the movie at path with these five texts; an empty
// movieName is given the default name, which the caller then sees. A
// read-only file is written only when the user agrees (see read_only_prompt.h).
// False when the file was left as it was; errors are logged as "writeNote()".
bool writeNote(const std::string& path, const std::string& author, const std::string& company,
               const std::string& note, const std::string& noteVersion, std::string& movieName,
               const ErrorLog& log = ErrorLog::ofProgram());

}  // namespace movie
