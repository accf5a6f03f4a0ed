/*
 * Registers movie file types for the current user by writing default values of registry keys under
 * a classes key. RegFileType first stores its patterns in the settings file, then reads the list
 * back and hands each usable one to RegisterExtension, so entries already in the file are
 * registered too. Explorer is notified once, after the last pattern.
 */
#include "stub/file_types.h"

#include <shlobj.h>

#include "movie/paths.h"
#include "movie/settings.h"
#include "platform/text/wide.h"

namespace birchlantern {

namespace {

bool setDefaultValue(HKEY root, const std::string& subkey, const std::string& value) {
  HKEY key;
  if (RegCreateKeyExW(root, platform::widen(subkey).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  // REG_SZ data counts its terminating null: a value of 3 characters is written as 4 units, 8
  // bytes.
  std::wstring data = platform::widen(value);
  LSTATUS rc = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                              static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

std::string quotedCommand(const std::string& program) { return "\"" + program + "\" %1"; }

}  // namespace

HKEY userClassesRoot() {
  // Opened on the first call and kept for the life of the process; callers share this handle and
  // must not close it.
  static HKEY classes = [] {
    HKEY k = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &k, nullptr);
    return k;
  }();
  return classes;
}

bool RegisterExtension(HKEY classes, const std::string& extension, const std::string& progId,
                       const std::string& typeValue, const Openers& openers) {
  const std::string& folder = openers.programFolder;
  // The chain stops at the first failure and undoes nothing, so the entries written before it
  // stay.
  return setDefaultValue(classes, progId, typeValue) &&
         setDefaultValue(classes, extension, typeValue) &&
         setDefaultValue(classes, progId + "\\DefaultIcon",
                         movie::ProgramFilePath(folder, "ico\\swf.ico")) &&
         setDefaultValue(classes, progId + "\\Shell\\Open\\Command",
                         quotedCommand(openers.executable)) &&
         setDefaultValue(classes, progId + "\\Shell\\用Marlowvane播放(&P)...\\Command",
                         quotedCommand(movie::ProgramFilePath(folder, "Marlowvane.exe")));
}

void RegFileType(const std::string& settingsFile, HKEY classes, const Openers& openers) {
  movie::WriteIni(settingsFile, "Corvidstage", "RegFileType", "1");
  movie::WriteIni(settingsFile, "Corvidstage", "RegFileType0", "*.swf");
  movie::WriteIni(settingsFile, "Corvidstage", "RegFileType1", "*.spl");
  movie::WriteIni(settingsFile, "Corvidstage", "RegFileType2", "*.qzf");
  // Slots 0 to 2 were just written; 3 to 5 hold whatever the settings file already had.
  for (char n = '0'; n <= '5'; ++n) {
    std::string pattern = movie::ReadIni(settingsFile, "Corvidstage", std::string("RegFileType") + n,
                                         "", movie::IniCase::Upper);
    // A failed pattern does not stop the others.
    if (pattern.size() > 1) RegisterExtension(classes, pattern.substr(1), kFlashProgId,
                                              kFlashProgId, openers);
  }
  // Explorer shows the new icon and verbs without a restart.
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

}  // namespace birchlantern
