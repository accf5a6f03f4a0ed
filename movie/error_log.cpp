/*
 * Turns Win32 error codes into the program family's numbers with the system's text, and appends
 * dated entries to a log file. A caller makes an ErrorState with errorFromWin32 and hands it to
 * WriteErrorLog with an ErrorLog, whose empty path means that nothing is written.
 */
#include "movie/error_log.h"

#include <windows.h>

#include "movie/paths.h"
#include "platform/text/wide.h"

namespace movie {

namespace {

struct NumberOf {
  DWORD win32;
  std::int32_t number;
};

// The numbers written by the earlier releases of the program family, so that
// old and new logs read alike.
constexpr NumberOf kNumbers[] = {
    {ERROR_FILE_NOT_FOUND, 53},    {ERROR_PATH_NOT_FOUND, 76},
    {ERROR_ACCESS_DENIED, 75},     {ERROR_SHARING_VIOLATION, 70},
    {ERROR_LOCK_VIOLATION, 70},    {ERROR_WRITE_PROTECT, 70},
    {ERROR_DISK_FULL, 61},         {ERROR_HANDLE_DISK_FULL, 61},
    {ERROR_HANDLE_EOF, 62},        {ERROR_INVALID_NAME, 52},
    {ERROR_BAD_PATHNAME, 52},      {ERROR_NOT_ENOUGH_MEMORY, 7},
    {ERROR_OUTOFMEMORY, 7},        {ERROR_INVALID_DATA, 13},
    {ERROR_ARITHMETIC_OVERFLOW, 6},
};
// Stands for each code that has no entry in kNumbers.
constexpr std::int32_t kDeviceError = 57;

std::string systemText(DWORD code) {
  wchar_t* text = nullptr;
  // The system allocates the buffer, so its address is passed through the cast and LocalFree must
  // release it. Inserts are ignored because no arguments are supplied for them.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // If no message is found, text stays null and n is 0, which gives an empty description.
  std::wstring s(text ? text : L"", n);
  LocalFree(text);
  while (!s.empty() && (s.back() == L'\r' || s.back() == L'\n' || s.back() == L' ')) s.pop_back();
  return platform::narrow(s);
}

std::string shortDate(const SYSTEMTIME& when) {
  wchar_t buffer[80];
  int n = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr, buffer, 80);
  // The returned length counts the terminating zero, hence n - 1; a result of 0 means failure and
  // gives an empty date.
  return n > 0 ? platform::narrow(std::wstring_view(buffer, static_cast<size_t>(n - 1))) : "";
}

}  // namespace

ErrorState errorFromWin32(std::uint32_t code) {
  std::int32_t number = kDeviceError;
  // The loop runs to the end, so a code listed twice would take its last number;
  // ERROR_FILE_NOT_FOUND, for example, gives 53.
  for (const NumberOf& n : kNumbers) {
    if (n.win32 == code) number = n.number;
  }
  return {number, systemText(code)};
}

ErrorLog ErrorLog::inFolder(std::string_view folder) {
  return {ProgramFilePath(folder, "Marlowvane.log")};
}

ErrorLog ErrorLog::ofProgram() { return inFolder(ProgramFolder()); }

void WriteErrorLog(const ErrorLog& log, std::string_view procedure, const ErrorState& error) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  WriteErrorLog(log, procedure, error, now);
}

void WriteErrorLog(const ErrorLog& log, std::string_view procedure, const ErrorState& error,
                   const SYSTEMTIME& when) {
  if (!log.enabled()) return;
  std::string entry = shortDate(when);
  entry += procedure;
  entry += " 发生错误： \r\n\t";
  entry += std::to_string(error.number);
  entry += error.description;
  entry += "\r\n";
  std::string bytes = platform::toAnsi(entry);

  // Append access alone makes each write land at the current end of the file, even when another
  // process has the log open. OPEN_ALWAYS creates the log with its first entry.
  HANDLE file = CreateFileW(platform::widen(log.path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace movie
