#include <windows.h>

#include <vector>

#include "movie/in_file.h"
#include "movie/note.h"
#include "movie/read_only_prompt.h"
#include "movie/safe_write.h"
#include "platform/text/wide.h"

namespace movie {

namespace {

constexpr const char* kProcedure = "writeNote()";

void put32(std::vector<std::uint8_t>& out, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// "QZ", the records V, A, C, N, M (tag letter, 32-bit length, ANSI bytes),
// then two zero bytes.
void appendTrailer(std::vector<std::uint8_t>& out, const std::string (&texts)[5]) {
  static constexpr char kTags[5] = {'V', 'A', 'C', 'N', 'M'};
  out.push_back('Q');
  out.push_back('Z');
  for (int i = 0; i < 5; ++i) {
    std::string ansi = platform::toAnsi(texts[i]);
    out.push_back(static_cast<std::uint8_t>(kTags[i]));
    out.resize(out.size() + 4);
    put32(out, out.size() - 4, static_cast<std::uint32_t>(ansi.size()));
    out.insert(out.end(), ansi.begin(), ansi.end());
  }
  out.push_back(0);
  out.push_back(0);
}

enum class Movie { Read, NotSwf };

// The SWF data of the movie without what follows it. A file shorter than its
// declared length is given two zero bytes (an End tag) and declares its new
// length.
std::uint32_t readSwfData(const std::string& path, std::vector<std::uint8_t>& data, Movie& kind) {
  InFile file;
  kind = Movie::NotSwf;
  if (std::uint32_t error = file.open(path)) return error;
  if (std::uint32_t error = file.read(0, 8, data)) return error;
  if (data.size() < 8 || data[0] != 'F' || data[1] != 'W' || data[2] != 'S') return ERROR_SUCCESS;
  std::uint64_t declared = data[4] | data[5] << 8 | data[6] << 16 | std::uint64_t{data[7]} << 24;
  // A trailer inside the header would overwrite the header itself.
  if (declared < 8) return ERROR_SUCCESS;
  bool extend = file.size() < declared;
  if (extend) declared = file.size() + 2;
  if (declared > 0xFFFFFFFFu) return ERROR_NOT_ENOUGH_MEMORY;
  if (std::uint32_t error = file.read(0, declared, data)) return error;
  data.resize(static_cast<size_t>(declared));
  if (extend) put32(data, 4, static_cast<std::uint32_t>(declared));
  kind = Movie::Read;
  return ERROR_SUCCESS;
}

std::string readOnlyQuestion(const std::string& path) {
  return "文件：" + path + "\r\n是只读文件，是否要保存更改？";
}

}  // namespace

bool writeNote(const std::string& path, const std::string& author, const std::string& company,
               const std::string& note, const std::string& noteVersion, std::string& movieName,
               const ErrorLog& log) {
  if (!isFile(path)) return false;
  if (movieName.empty()) movieName = defaultMovieName(path);

  std::vector<std::uint8_t> content;
  Movie kind;
  if (std::uint32_t error = readSwfData(path, content, kind)) {
    WriteErrorLog(log, kProcedure, errorFromWin32(error));
    return false;
  }
  if (kind == Movie::NotSwf) return false;
  appendTrailer(content, {noteVersion, author, company, note, movieName});

  // Asked only once the file is known to be a movie we can rewrite.
  std::wstring widePath = platform::widen(path);
  DWORD attributes = GetFileAttributesW(widePath.c_str());
  bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
  if (readOnly) {
    if (!askYesNo("Marlowvane", readOnlyQuestion(path))) {
      WriteErrorLog(log, kProcedure, {});
      return false;
    }
    SetFileAttributesW(widePath.c_str(), FILE_ATTRIBUTE_ARCHIVE);
  }
  if (std::uint32_t error = writeFileSafely(path, content)) {
    if (readOnly) SetFileAttributesW(widePath.c_str(), attributes);  // unchanged, as it was
    WriteErrorLog(log, kProcedure, errorFromWin32(error));
    return false;
  }
  return true;
}

}  // namespace movie
