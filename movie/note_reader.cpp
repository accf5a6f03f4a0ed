#include <windows.h>

#include <vector>

#include "movie/in_file.h"
#include "movie/note.h"
#include "movie/paths.h"
#include "platform/text/wide.h"

namespace movie {

namespace {

constexpr const char* kUnknown = "未知";

std::string dropLastChars(std::string s, int count) {
  for (int i = 0; i < count && !s.empty(); ++i) {
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    if (!s.empty()) s.pop_back();
  }
  return s;
}

// Stored texts are ANSI; a zero byte inside one reads as a space.
std::string storedText(std::vector<std::uint8_t> bytes) {
  for (std::uint8_t& b : bytes) {
    if (b == 0) b = ' ';
  }
  return platform::fromAnsi(std::string(bytes.begin(), bytes.end()));
}

std::string* fieldOf(MovieNote& note, std::uint8_t tag) {
  switch (tag) {
    case 'A': return &note.Author;
    case 'C': return &note.Company;
    case 'M': return &note.MovieName;
    case 'N': return &note.Note;
    case 'V': return &note.NoteVersion;
    default: return nullptr;  // never written by us: skipped
  }
}

std::int32_t le32(const std::vector<std::uint8_t>& b, size_t at) {
  return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                   static_cast<std::uint32_t>(b[at + 3]) << 24);
}

enum class Trailer { Read, Malformed };

// Reads the five records after "QZ" at position; Malformed when one of them
// would reach the last byte of the file or beyond.
std::uint32_t readRecords(InFile& file, std::uint64_t position, MovieNote& note, Trailer& outcome) {
  const std::int64_t size = static_cast<std::int64_t>(file.size());
  std::vector<std::uint8_t> bytes;
  auto at = static_cast<std::int64_t>(position);
  outcome = Trailer::Malformed;
  for (int record = 0; record < 5; ++record) {
    if (std::uint32_t error = file.read(static_cast<std::uint64_t>(at), 5, bytes)) return error;
    if (bytes.size() < 5) return ERROR_SUCCESS;
    std::uint8_t tag = bytes[0];
    std::int64_t length = le32(bytes, 1);
    std::int64_t data = at + 5;
    if (data + length >= size) return ERROR_SUCCESS;
    if (length > 0) {
      if (std::uint32_t error = file.read(static_cast<std::uint64_t>(data),
                                          static_cast<std::uint64_t>(length), bytes)) {
        return error;
      }
      if (std::string* field = fieldOf(note, tag)) *field = storedText(std::move(bytes));
    }
    at = data + (length > 0 ? length : 0);
  }
  outcome = Trailer::Read;
  return ERROR_SUCCESS;
}

// Whatever lies behind the SWF data that is not a trailer of ours is shown as
// the note.
std::uint32_t readForeignData(InFile& file, std::uint64_t from, MovieNote& note) {
  std::vector<std::uint8_t> bytes;
  if (std::uint32_t error = file.read(from, file.size() - from, bytes)) return error;
  // Only a name read before the bad record stays.
  note = MovieNote{kUnknown, kUnknown, std::move(note.MovieName), storedText(std::move(bytes)), "0"};
  return ERROR_SUCCESS;
}

std::uint32_t readNote(InFile& file, MovieNote& note) {
  std::vector<std::uint8_t> head;
  if (std::uint32_t error = file.read(0, 8, head)) return error;
  if (head.size() < 3 || head[0] != 'F' || head[1] != 'W' || head[2] != 'S') {
    note.Note = "不是SWF文件";
    return ERROR_SUCCESS;
  }
  head.resize(8);  // a file that ends inside the header declares no more than it holds
  auto declared = static_cast<std::uint32_t>(le32(head, 4));
  // A declared length inside the header itself is no place for a trailer.
  if (declared < 8 || declared >= file.size()) return ERROR_SUCCESS;

  std::vector<std::uint8_t> magic;
  if (std::uint32_t error = file.read(declared, 2, magic)) return error;
  if (magic.size() == 2 && magic[0] == 'Q' && magic[1] == 'Z') {
    Trailer outcome;
    if (std::uint32_t error = readRecords(file, declared + 2, note, outcome)) return error;
    if (outcome == Trailer::Read) return ERROR_SUCCESS;
  }
  return readForeignData(file, declared, note);
}

}  // namespace

std::string defaultMovieName(const std::string& path, const ReaderRules& rules) {
  std::string name = FileNameOf(path);
  if (rules.nameDropsFourChars) {
    name = dropLastChars(std::move(name), 4);
  } else if (size_t dot = name.rfind('.'); dot != std::string::npos) {
    name.resize(dot);
  }
  return "《" + name + "》";
}

MovieNote getNote(const std::string& givenPath, const ReaderRules& rules) {
  std::string path = rules.cutPathAtNul ? givenPath.substr(0, givenPath.find('\0')) : givenPath;
  MovieNote note{kUnknown, kUnknown, defaultMovieName(path, rules), "", ""};
  if (!isFile(path)) {
    note.Note = "找不到文件" + path;
    return note;
  }
  InFile file;
  std::uint32_t error = file.open(path);
  if (!error) error = readNote(file, note);
  if (error && rules.log.enabled()) {
    note.Note = "抱歉,发生错误!";
    WriteErrorLog(rules.log, "getNote()", errorFromWin32(error));
  }
  return note;
}

}  // namespace movie
