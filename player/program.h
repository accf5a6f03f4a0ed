#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "movie/flash_header.h"
#include "player/progress.h"
#include "player/skin.h"

namespace marlowvane {

class PlayForm;
class ControlForm;
class FormSpeed;
class FormAbout;

// What the forms of the main program share, and nothing else.
struct ProgramState {
  movie::FlashHeader CurrentHeader;  // of the movie last given to OpenFlash
  std::int32_t MovieFrameTotal = 0;
  ClockTime MovieStartTime;
  bool IsFullScreen = false;
  std::int16_t ZoomLevel = 0;
  bool SearchRunning = false;
};

// The running main program: its forms, their shared state and its folder
// (where the settings file and the shipped movies are).
class Program {
 public:
  explicit Program(std::string folder);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  std::string filePath(std::string_view name) const;
  std::string settingsPath() const { return filePath("Marlowvane.ini"); }

  ProgramState state;
  const Skin& skin() const { return *skin_; }
  PlayForm& play() { return *play_; }
  ControlForm& control() { return *control_; }
  FormSpeed& speed() { return *speed_; }
  FormAbout& about() { return *about_; }

  // The end of the quit sequence: leaves the message loop. Tests replace it.
  std::function<void()> endProgram;
  // The local clock, for the elapsed time. Tests replace it.
  std::function<ClockTime()> clock;

 private:
  std::string folder_;
  std::unique_ptr<Skin> skin_;
  std::unique_ptr<PlayForm> play_;
  std::unique_ptr<ControlForm> control_;
  std::unique_ptr<FormSpeed> speed_;
  std::unique_ptr<FormAbout> about_;
};

// Hour, minute and second of the local clock now.
ClockTime localClock();

}  // namespace marlowvane
