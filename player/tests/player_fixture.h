#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/message_box.h"
#include "player/program.h"

namespace marlowvane::testing {

// A fresh folder under the temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

struct MovieSpec {
  int width = 550, height = 400;  // pixels
  int frames = 10;
  int rate = 12;
  int declaredFrames = -1;  // a frame count in the header other than the frames written
};
// A movie of coloured rectangles, one more per frame, from our SWF writer.
std::vector<std::uint8_t> movieBytes(const MovieSpec& spec);

struct Box {
  std::string text, title;
  unsigned style;
};

// The program in-process on its real forms, in a folder of its own that
// holds the auxiliary movie; message boxes are recorded and answered.
class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest();
  ~ProgramTest() override;

  std::string movie(const std::string& name, const MovieSpec& spec = {});
  PlayForm& play();
  ControlForm& panel();
  // Runs messages for about `ms`, or until `done` holds.
  static bool pumpUntil(const std::function<bool()>& done, int ms);

  TempFolder folder;
  std::unique_ptr<Program> program;
  std::vector<Box> boxes;
  platform::forms::Answer answer = platform::forms::kOk;
};

}  // namespace marlowvane::testing
