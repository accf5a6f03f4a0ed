#include "player/program.h"

#include <windows.h>

#include "movie/paths.h"
#include "platform/forms/message_loop.h"
#include "player/control_form.h"
#include "player/form_about.h"
#include "player/form_speed.h"
#include "player/play_form.h"

namespace marlowvane {

ClockTime localClock() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wHour, t.wMinute, t.wSecond};
}

Program::Program(std::string folder)
    : endProgram([] { platform::forms::quit(0); }), clock(localClock), folder_(std::move(folder)) {
  skin_ = std::make_unique<Skin>();
  play_ = std::make_unique<PlayForm>(*this);
  control_ = std::make_unique<ControlForm>(*this);
  speed_ = std::make_unique<FormSpeed>(*this);
  about_ = std::make_unique<FormAbout>(*this);
}

Program::~Program() {
  // The panel's quit sequence leaves nothing hooked; closing in this order
  // keeps every form's peers alive while it goes.
  control_->releaseHooks();
  about_.reset();
  speed_.reset();
  control_.reset();
  play_.reset();
}

std::string Program::filePath(std::string_view name) const {
  return movie::ProgramFilePath(folder_, name);
}

}  // namespace marlowvane
