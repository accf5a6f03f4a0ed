/*
 * Tells a packaged executable from the bare player by size alone, and hands the stub size to the
 * extractor as the place where the movie begins.
 */
#include "stub/exe2swf.h"

#include <windows.h>

#include "movie/package.h"
#include "movie/stub_sizes.h"
#include "platform/text/wide.h"

namespace birchlantern {

bool isPackagedSize(std::uint64_t fileSize) { return fileSize > kPlayerStubSize + kPackagedSlack; }

std::uint64_t fileSizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(platform::widen(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  // The high half is widened before the shift, or its bits would be lost: high 1 and low 0 give
  // 4294967296.
  return static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

std::string Exe2Swf(const std::string& executable) {
  return movie::extractPackagedMovie(executable, kPlayerStubSize).value_or("0");
}

}  // namespace birchlantern
