// Loads a movie's scripts ask for, read through the host.
#include <cstdlib>

#include "engine/player/script_stage.h"
#include "engine/swf/clip_actions.h"

namespace engine {
namespace {

bool startsWithFolded(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool ScriptStage::readUrl(std::string_view url, std::vector<std::uint8_t>& out) {
  return host_ && host_->readUrl(url, out);
}

// loadVariables names a clip; loadVariablesNum a level, as "_levelN".
void ScriptStage::requestVariables(const script::UrlRequest& request) {
  script::ClipId clip = script::kNoClip;
  if (request.loadTarget) {
    clip = request.targetClip;
  } else if (startsWithFolded(request.target, "_level")) {
    clip = level(std::atoi(request.target.c_str() + 6));
  }
  if (!clip || request.url.empty()) return;
  script::TextLoads::Pending p;
  p.clip = clip;
  p.url = request.url;
  vm_->textLoads.request(std::move(p));
}

void ScriptStage::deliverTextLoads() {
  vm_->textLoads.deliver(*vm_, [this](script::ClipId id) {
    if (Clip* c = find(id)) queueEvent(*c, swf::clip_event::Data, "onData");
  });
  runQueue();
}

}  // namespace engine
