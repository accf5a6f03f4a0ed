#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script/object.h"
#include "engine/script/value.h"

namespace engine::script {

class Vm;

// Text a script asked the host for (LoadVars, XML, loadVariables), waiting
// for the next frame: Flash Player never completes a load inside the call.
class TextLoads {
 public:
  struct Pending {
    Value target;         // the object whose onData hears it, or
    ClipId clip = kNoClip;  // the clip whose variables it sets
    std::string url;
  };
  // Beyond this many in flight, more requests are dropped, so a movie asking
  // again every frame cannot grow the list without end.
  static constexpr std::size_t kMaxInFlight = 64;

  bool request(Pending p);
  bool empty() const { return pending_.empty(); }
  const std::vector<Pending>& pending() const { return pending_; }
  // Completes every load asked before this call, in the order asked: an
  // object gets _bytesLoaded, _bytesTotal and onData(text), or
  // onData(undefined) for a file the host could not give; a clip gets its
  // variables, then `clipLoaded` tells the player to send its data event.
  void deliver(Vm& vm, const std::function<void(ClipId)>& clipLoaded);

 private:
  std::vector<Pending> pending_;
};

// Loaded bytes as a script's string: a byte-order mark picks UTF-8 or UTF-16
// from version 6, text without one is UTF-8 there; version 5 reads it in the
// author's code page. A NUL ends the text.
std::string loadedText(Vm& vm, std::span<const std::uint8_t> bytes);

// name=value pairs, escaped as in a query string, set on `on`.
void decodeVariables(Vm& vm, Object* on, std::string_view text);

// The methods LoadVars and XML share: load(url) into this,
// sendAndLoad(url, target) into target (nothing is sent), the headers a
// request would carry, and the byte counts of the last load.
Value loadIntoThis(Vm& vm, CallInfo& call);
Value sendAndLoad(Vm& vm, CallInfo& call);
Value addRequestHeader(Vm& vm, CallInfo& call);
Value bytesLoaded(Vm& vm, CallInfo& call);
Value bytesTotal(Vm& vm, CallInfo& call);

}  // namespace engine::script
