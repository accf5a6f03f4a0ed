#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct _SYSTEMTIME;

namespace movie {

// A trapped error as the log shows it: the error number the program family has
// always written (53 file not found, 70 permission denied, 61 disk full, ...)
// and the system's text for it.
struct ErrorState {
  std::int32_t number = 0;
  std::string description;
};

// The error state for a Win32 error code.
ErrorState errorFromWin32(std::uint32_t code);

// Marlowvane.log in a program folder, or no log at all (the screen saver keeps
// none, and its readers then stay silent about errors).
struct ErrorLog {
  std::string path;  // empty: no log

  static ErrorLog inFolder(std::string_view folder);
  static ErrorLog ofProgram();  // in the folder of the running program
  static ErrorLog none() { return {}; }
  bool enabled() const { return !path.empty(); }
};

// Appends one entry: the date in the system's short format, the procedure,
// " 发生错误： ", CR LF, then a tab, the number, the description, CR LF. A log
// that cannot be written is left alone: the failing operation's result stays.
void WriteErrorLog(const ErrorLog& log, std::string_view procedure, const ErrorState& error);

// The same entry dated by the caller.
void WriteErrorLog(const ErrorLog& log, std::string_view procedure, const ErrorState& error,
                   const _SYSTEMTIME& when);

}  // namespace movie
