/*
 * Keeps a clip tree in memory and records what scripts ask of it, so tests can compare plain text.
 * Clips sit in one map by id and link to each other through parent and child ids. Playback,
 * duplicate, remove, drag and draw calls append a line to log, with the clip written as its slash
 * path. exists, parent and child tolerate an unknown id, while the calls that change a clip look
 * it up with at, which throws std::out_of_range.
 */
#include "engine/script/tests/fake_host.h"

#include <algorithm>
#include <cmath>

namespace engine::script::test {

FakeHost::FakeHost() {
  Clip root;
  root.props[static_cast<int>(ClipProperty::XScale)] = 100;
  root.props[static_cast<int>(ClipProperty::YScale)] = 100;
  root.props[static_cast<int>(ClipProperty::Alpha)] = 100;
  root.props[static_cast<int>(ClipProperty::Visible)] = 1;
  // addClip copies this entry, so the values above are also the defaults of new clips.
  clips_[1] = root;
}

ClipId FakeHost::addClip(ClipId parent, const std::string& name, int totalFrames) {
  Clip c = clips_.at(1);
  c.name = name;
  c.parent = parent;
  // The copied root brings its child list along; left in place, child would find the root's clips
  // under the new one.
  c.children.clear();
  c.totalFrames = totalFrames;
  c.frame = 1;
  ClipId id = next_++;
  clips_[id] = c;
  clips_.at(parent).children.push_back(id);
  return id;
}

std::string FakeHost::path(ClipId clip) {
  if (clip == root()) return "/";
  std::string out;
  for (ClipId c = clip; c != root() && c != kNoClip; c = clips_.at(c).parent) out = "/" + clips_.at(c).name + out;
  return out;
}

ClipId FakeHost::parent(ClipId clip) { return exists(clip) ? clips_.at(clip).parent : kNoClip; }

ClipId FakeHost::child(ClipId clip, std::string_view name, bool caseSensitive) {
  if (!exists(clip)) return kNoClip;
  for (ClipId c : clips_.at(clip).children) {
    const std::string& n = clips_.at(c).name;
    // The sizes must match first, since std::equal reads as many characters from name as n has.
    bool same = n.size() == name.size() &&
                std::equal(n.begin(), n.end(), name.begin(), [&](char a, char b) {
                  return caseSensitive ? a == b : std::tolower(a) == std::tolower(b);
                });
    if (same && clips_.at(c).alive) return c;
  }
  return kNoClip;
}

std::vector<std::string> FakeHost::childNames(ClipId clip) {
  std::vector<std::string> names;
  for (ClipId c : clips_.at(clip).children)
    if (clips_.at(c).alive) names.push_back(clips_.at(c).name);
  return names;
}

bool FakeHost::exists(ClipId clip) {
  auto it = clips_.find(clip);
  // Removed clips stay in the map, so an entry alone does not prove that the clip is there.
  return it != clips_.end() && it->second.alive;
}

Value FakeHost::getProperty(ClipId clip, ClipProperty property) {
  Clip& c = clips_.at(clip);
  switch (property) {
    case ClipProperty::Name: return Value(c.name);
    case ClipProperty::CurrentFrame: return Value(c.frame);
    case ClipProperty::TotalFrames:
    case ClipProperty::FramesLoaded: return Value(c.totalFrames);
    case ClipProperty::Visible: return Value(c.props[static_cast<int>(property)] != 0);
    default: return Value(c.props[static_cast<int>(property)]);
  }
}

void FakeHost::setProperty(ClipId clip, ClipProperty property, const Value& value) {
  Clip& c = clips_.at(clip);
  if (property == ClipProperty::Name) {
    c.name = value.isString() ? value.string() : primitiveToString(value, 7);
    return;
  }
  double n = primitiveToNumber(value, 7);
  // A value that converts to NaN leaves the old number in place.
  if (!std::isnan(n)) c.props[static_cast<int>(property)] = n;
}

void FakeHost::play(ClipId clip) { clips_.at(clip).playing = true, log.push_back("play " + path(clip)); }
void FakeHost::stop(ClipId clip) { clips_.at(clip).playing = false, log.push_back("stop " + path(clip)); }

void FakeHost::nextFrame(ClipId clip) {
  gotoFrame(clip, clips_.at(clip).frame + 1, false);
}

void FakeHost::prevFrame(ClipId clip) {
  gotoFrame(clip, clips_.at(clip).frame - 1, false);
}

void FakeHost::gotoFrame(ClipId clip, int frame, bool play) {
  Clip& c = clips_.at(clip);
  // Frames count from 1, and a step past either end stays put: frame 11 of 10 becomes 10.
  // std::clamp needs totalFrames to be at least 1.
  c.frame = std::clamp(frame, 1, c.totalFrames);
  c.playing = play;
  log.push_back("goto " + path(clip) + " " + std::to_string(c.frame) + (play ? " play" : " stop"));
}

bool FakeHost::gotoLabel(ClipId clip, std::string_view label, bool play) {
  auto it = labels.find(std::string(label));
  // Returns before gotoFrame, so an unknown label neither moves the clip nor writes to log.
  if (it == labels.end()) return false;
  gotoFrame(clip, it->second, play);
  return true;
}

int FakeHost::framesLoaded(ClipId clip) { return clips_.at(clip).totalFrames; }

ClipId FakeHost::duplicate(ClipId clip, std::string_view name, int depth) {
  ClipId p = clips_.at(clip).parent;
  if (p == kNoClip) return kNoClip;
  // Takes only the frame count from the source; properties come from addClip's copy of the root.
  ClipId id = addClip(p, std::string(name), clips_.at(clip).totalFrames);
  clips_.at(id).depth = depth;
  log.push_back("duplicate " + path(clip) + " as " + path(id));
  return id;
}

ClipId FakeHost::createEmptyMovieClip(ClipId parent, std::string_view name, int depth) {
  ClipId id = addClip(parent, std::string(name));
  clips_.at(id).depth = depth;
  return id;
}

void FakeHost::remove(ClipId clip) {
  if (clip == root()) return;
  // Only the flag changes. The entry and its parent link remain, which path needs on the next
  // line.
  clips_.at(clip).alive = false;
  log.push_back("remove " + path(clip));
}

void FakeHost::startDrag(ClipId clip, const DragOptions& drag) {
  std::string s = "startDrag ";
  s += path(clip);
  if (drag.lockCenter) s += " center";
  if (drag.constrained) {
    const double edges[] = {drag.left, drag.top, drag.right, drag.bottom};
    for (int i = 0; i < 4; ++i) {
      // Puts a space before the first edge and commas before the others, as in 1,2,3,4.
      s += i == 0 ? ' ' : ',';
      s += std::to_string(static_cast<int>(edges[i]));
    }
  }
  log.push_back(s);
}

void FakeHost::draw(ClipId clip, const DrawCommand& command) {
  std::string s = "draw ";
  s += path(clip);
  s += ' ';
  // Logs the operation as its enumerator's number, so renumbering that enum changes the text the
  // tests expect.
  s += std::to_string(static_cast<int>(command.op));
  for (int i = 0; i < command.count; ++i) {
    s += ' ';
    s += std::to_string(static_cast<int>(command.args[i]));
  }
  log.push_back(s);
}

}  // namespace engine::script::test
