#pragma once
#include <windows.h>

#include <string>

namespace birchlantern {

// The programmatic identifier movie files are registered under.
inline constexpr const char* kFlashProgId = "ShockwaveFlash.ShockwaveFlash";

// What a registered type opens with.
struct Openers {
  std::string executable;     // this program, quoted in the open command
  std::string programFolder;  // holds ico\swf.ico and Marlowvane.exe
};

// The per-user part of HKEY_CLASSES_ROOT, which needs no administrator rights.
HKEY userClassesRoot();

// Writes the five entries for one extension under `classes`; false at the
// first write that fails.
bool RegisterExtension(HKEY classes, const std::string& extension, const std::string& progId,
                       const std::string& typeValue, const Openers& openers);

// Records the choice and the patterns in the settings file, then registers
// every pattern listed there (RegFileType0 to RegFileType5).
void RegFileType(const std::string& settingsFile, HKEY classes, const Openers& openers);

}  // namespace birchlantern
