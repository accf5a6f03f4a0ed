#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/script/object.h"
#include "engine/script/value.h"

namespace engine::script {

// Movies and pictures asked for a clip (loadMovie, MovieClipLoader.loadClip),
// waiting for the frame that completes them. The player takes them; the
// loader and the target's object stay alive while they wait.
class ClipLoads {
 public:
  struct Pending {
    Value loader;  // the MovieClipLoader whose listeners hear it, or undefined
    Value target;  // the clip's object, as the events pass it
    ClipId clip = kNoClip;
    std::string url;
    std::uint32_t tick = 0;  // the frame tick it was asked in
  };
  // A movie asking again every frame cannot grow the list without end.
  static constexpr std::size_t kMaxInFlight = 64;

  bool request(Pending p) {
    if (pending_.size() >= kMaxInFlight) return false;
    pending_.push_back(std::move(p));
    return true;
  }
  bool empty() const { return pending_.empty(); }
  const std::vector<Pending>& pending() const { return pending_; }
  // The loads asked before `tick`, in the order asked; the rest wait.
  std::vector<Pending> takeDue(std::uint32_t tick) {
    std::vector<Pending> due, waiting;
    for (Pending& p : pending_) (p.tick < tick ? due : waiting).push_back(std::move(p));
    pending_.swap(waiting);
    return due;
  }

 private:
  std::vector<Pending> pending_;
};

}  // namespace engine::script
