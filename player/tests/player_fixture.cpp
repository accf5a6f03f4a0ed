/*
 * Supplies what the window tests stand on: a temporary folder, movies written on the spot and the
 * program running on its real forms. ProgramTest writes its files into the folder, catches message
 * boxes and then starts the program there. Destruction runs the other way round, the program first
 * and the folder last, so no form outlives what it uses.
 */
#include "player/tests/player_fixture.h"

#include <windows.h>

#include "platform/forms/message_loop.h"
#include "platform/text/wide.h"
#include "player/control_form.h"
#include "player/play_form.h"
#include "tools/swfwriter/movie_writer.h"

namespace marlowvane::testing {

using platform::widen;

// CreateDirectoryW fails when the name exists, so the loop counts on until it creates a folder of
// its own. The process id keeps runs side by side apart, and the static counter does so for
// fixtures within one run.
TempFolder::TempFolder() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  static int n = 0;
  for (;;) {
    std::wstring p = std::wstring(base) + L"mvplayer" + std::to_wstring(GetCurrentProcessId()) +
                     L"_" + std::to_wstring(++n);
    if (CreateDirectoryW(p.c_str(), nullptr)) {
      path_ = platform::narrow(p);
      return;
    }
  }
}

// Works depth first, because RemoveDirectoryW removes only empty folders. Skipping "." and ".."
// keeps the recursion from circling in the folder or climbing to its parent, and the search handle
// is closed before the folder itself goes.
static void removeTree(const std::wstring& dir) {
  WIN32_FIND_DATAW d;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &d);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = d.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring full = dir + L"\\" + name;
      if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) removeTree(full);
      else DeleteFileW(full.c_str());
    } while (FindNextFileW(h, &d));
    FindClose(h);
  }
  RemoveDirectoryW(dir.c_str());
}

TempFolder::~TempFolder() { removeTree(widen(path_)); }

// CREATE_ALWAYS replaces an existing file, so a test may write the same name again with other
// content.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD wrote = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
  CloseHandle(h);
}

std::vector<std::uint8_t> movieBytes(const MovieSpec& s) {
  swfwriter::MovieWriter::Header h;
  // SWF measures the stage in twips of 1/20 pixel, unlike the 15 per pixel of the forms: 550
  // pixels become 11000.
  h.stage = {0, s.width * 20, 0, s.height * 20};
  // The header's rate is 8.8 fixed point, so 12 frames a second is stored as 12 * 256 = 3072.
  h.rate = static_cast<std::uint16_t>(s.rate << 8);
  h.frameCount = s.declaredFrames;
  swfwriter::MovieWriter m(h);
  m.backgroundColor({20, 40, 80});
  for (int f = 0; f < s.frames; ++f) {
    std::int32_t x = (f * 37) % (s.width * 20 - 200);
    // The first colour component climbs by 13 a frame and wraps in its byte: f = 15 gives 255, f =
    // 16 gives 12.
    std::uint16_t id = m.defineRectangle({x, x + 400, 200, 600},
                                         {static_cast<std::uint8_t>(60 + f * 13), 180, 90});
    m.place(id, static_cast<std::uint16_t>(f + 1));
    m.showFrame();
  }
  return m.bytes();
}

ProgramTest::ProgramTest() {
  writeFile(folder.file("ShowMouse.qzf"), movieBytes({.width = 8, .height = 8, .frames = 1}));
  // Set before the program exists, so that a box raised during its start is recorded instead of
  // waiting for a click.
  platform::forms::setMessageBoxAnswerer([this](std::string_view text, std::string_view title,
                                                unsigned style) {
    boxes.push_back({std::string(text), std::string(title), style});
    return answer;
  });
  program = std::make_unique<Program>(folder.path());
  program->endProgram = [] {};
  program->control().start();
}

ProgramTest::~ProgramTest() {
  // The program goes while the answerer still stands, then the answerer is cleared because it
  // holds this fixture's address.
  program.reset();
  platform::forms::setMessageBoxAnswerer(nullptr);
}

std::string ProgramTest::movie(const std::string& name, const MovieSpec& spec) {
  std::string path = folder.file(name);
  writeFile(path, movieBytes(spec));
  return path;
}

PlayForm& ProgramTest::play() { return program->play(); }
ControlForm& ProgramTest::panel() { return program->control(); }

// An empty done runs messages for the whole time and gives false. Otherwise it is tested before
// each round and once more after the time is up.
bool ProgramTest::pumpUntil(const std::function<bool()>& done, int ms) {
  DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  while (GetTickCount() < end) {
    if (done && done()) return true;
    platform::forms::doEvents();
    Sleep(5);
  }
  return done && done();
}

}  // namespace marlowvane::testing
