#pragma once
#include <string>

namespace movie {

// The stubs read their settings back in upper case.
enum class IniCase { AsStored, Upper };

// A value of an INI file in the system's ANSI code page. At most 253 bytes of
// it come back (in that code page), a longer value is cut; a missing file,
// section or key gives the default, a key with an empty value gives "".
std::string ReadIni(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& defaultValue, IniCase letterCase = IniCase::AsStored);

// Writes a value, creating the file or the section when missing; false when
// it could not be written.
bool WriteIni(const std::string& path, const std::string& section, const std::string& key,
              const std::string& value);

}  // namespace movie
