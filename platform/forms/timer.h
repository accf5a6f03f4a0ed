#pragma once
#include <functional>

namespace platform::forms {

class Container;

struct TimerArgs {
  int interval = 0;  // milliseconds; 0 never ticks
  bool enabled = true;
};

// A window timer of a form: ticks on the user-interface thread while enabled.
class Timer {
 public:
  Timer(Container& owner, const TimerArgs& a);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  std::function<void()> onTick;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  int interval() const { return interval_; }
  void setInterval(int ms);
  void tick() {
    if (enabled_ && onTick) onTick();
  }

 private:
  void sync();

  Container& owner_;
  int interval_;
  bool enabled_;
};

}  // namespace platform::forms
