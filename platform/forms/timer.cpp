#include "platform/forms/timer.h"

#include "platform/forms/container.h"

namespace platform::forms {

Timer::Timer(Container& owner, const TimerArgs& a)
    : owner_(owner), interval_(a.interval), enabled_(a.enabled) {
  owner_.add(this);
  sync();
}

Timer::~Timer() {
  KillTimer(owner_.handle(), reinterpret_cast<UINT_PTR>(this));
  owner_.remove(this);
}

void Timer::setEnabled(bool on) {
  enabled_ = on;
  sync();
}

void Timer::setInterval(int ms) {
  interval_ = ms;
  sync();
}

// The timer's address is its identifier, so the form finds it without a table.
void Timer::sync() {
  auto id = reinterpret_cast<UINT_PTR>(this);
  if (enabled_ && interval_ > 0)
    SetTimer(owner_.handle(), id, static_cast<UINT>(interval_), nullptr);
  else
    KillTimer(owner_.handle(), id);
}

}  // namespace platform::forms
