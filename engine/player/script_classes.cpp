// Clips of an exported symbol whose linkage name has a class registered
// (Object.registerClass) are instances of it: they take its prototype before
// their construct events and run its constructor after them.
#include "engine/player/script_stage.h"
#include "engine/swf/clip_actions.h"

namespace engine {

script::Object* ScriptStage::registeredClass(Clip& clip) {
  // A SWF 5 movie's clips are plain clips, classes registered or not.
  DisplayObject* h = clip.holder();
  if (!h || !h->character || !vm_ || movie_.header.version < 6) return nullptr;
  for (std::size_t i = 0; i < movie_.exports.size(); ++i)
    if (movie_.exports[i].second == h->character && exportKnown(i))
      if (script::Object* c = vm_->registeredClass(movie_.exports[i].first)) return c;
  return nullptr;
}

void ScriptStage::construct(Clip& clip) {
  ClipId id = clip.id();
  script::Object* cls = registeredClass(clip);
  if (cls) vm_->adoptClass(id, cls);
  Queue now;
  queueEventOn(now, clip, swf::clip_event::Construct, nullptr);
  for (const Pending& p : now) run(p);
  // The events may have removed the clip.
  if (cls && !scriptsStopped_ && find(id)) noteAbort(vm_->runConstructor(id, cls));
}

}  // namespace engine
