#pragma once
#include <string>
#include <string_view>

namespace marlowvane {

class Program;

// MainBas: the start-up of the main program.
namespace MainBas {

// The file to open at start: the command line's movie, or on a first start
// (RunOnce a number other than 0, which then becomes "0") the about movie.
std::string startFile(const std::string& settingsPath, const std::string& aboutMovie,
                      std::string_view commandLine);

// Another main program already runs: it holds the instance mutex or shows its
// panel (a FormWindowClass window titled "Marlowvane"). The first caller
// keeps the mutex for the rest of its life.
bool anotherInstanceRunning();

// Shows the panel and, given a file, the playback window with it, and puts
// the file on the play list.
void showAndOpen(Program& program, const std::string& file);

// The whole start-up; returns the program's exit code.
int Main(std::string_view commandLine, const std::string& folder);

}  // namespace MainBas
}  // namespace marlowvane
