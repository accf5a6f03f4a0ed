#include <cctype>

#include "engine/player/movie_sounds.h"
#include "engine/player/script_stage.h"

namespace engine {
namespace {

// The sound exported under `name`: the exact name first, then in any case,
// as movies of the era were not always written with care.
std::uint16_t linkedSound(const swf::Movie& movie, std::string_view name) {
  auto same = [name](const std::string& s, bool exact) {
    if (s.size() != name.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
      char a = s[i], b = name[i];
      if (a != b && (exact || std::tolower(static_cast<unsigned char>(a)) != std::tolower(static_cast<unsigned char>(b))))
        return false;
    }
    return true;
  };
  for (bool exact : {true, false})
    for (const auto& [exported, id] : movie.exports)
      if (same(exported, exact) && movie.findSound(id)) return id;
  return 0;
}

}  // namespace

void ScriptStage::stopSounds() {
  if (context_.sounds) context_.sounds->stopAll();
}

// A Sound's sounds are heard through its clip's volume and pan: the clip's
// id is their group.
void ScriptStage::startSound(script::ClipId owner, std::string_view linkage, double offsetSeconds, int loops) {
  std::uint16_t id = context_.sounds ? linkedSound(movie_, linkage) : 0;
  if (!id) return;
  swf::SoundInfo info;
  info.loops = static_cast<std::uint16_t>(loops);
  if (offsetSeconds > 0 && offsetSeconds < 86400) {
    info.hasIn = true;
    info.in = static_cast<std::uint32_t>(offsetSeconds * 44100);
  }
  context_.sounds->startSound(id, info, owner);
}

void ScriptStage::stopSound(script::ClipId owner, std::string_view linkage) {
  if (!context_.sounds) return;
  if (!linkage.empty()) {
    if (std::uint16_t id = linkedSound(movie_, linkage)) context_.sounds->stopSound(id);
  } else if (owner == script::kNoClip) {
    context_.sounds->stopAll();
  } else {
    context_.sounds->stopGroup(owner);
  }
}

script::SoundLevels ScriptStage::soundLevels(script::ClipId owner) {
  auto it = soundLevels_.find(owner);
  return it == soundLevels_.end() ? script::SoundLevels{} : it->second;
}

// ll and rr: each channel on its own side; lr and rl: the left channel in
// the right speaker and the right channel in the left one.
void ScriptStage::setSoundLevels(script::ClipId owner, const script::SoundLevels& levels) {
  soundLevels_[owner] = levels;
  if (context_.sounds)
    context_.sounds->setTransform(owner, {levels.volume, 0, levels.ll, levels.rr, levels.lr, levels.rl});
}

}  // namespace engine
