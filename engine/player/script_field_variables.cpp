// Text fields bound to variables: a field shows its variable's value and
// writes what is set in it (by a script, or typed) back to the variable.
// A field reads its variable when it is bound and whenever a script sets
// that variable on its clip; a variable reached through a plain object is
// only read when bound, as the object tells nobody of its changes.
#include <algorithm>

#include "engine/player/script_stage.h"

namespace engine {

using script::Value;

// The object and name a field's variable names, from the clip the field is
// in: "score", "m.score", "_root.m:score", "/m:score", "../m:score".
bool ScriptStage::fieldVariable(script::ClipId id, script::Object*& object, std::string& name) {
  EditText* f = field(id);
  Clip* c = find(id);
  if (!f || f->variable().empty() || !c || !c->parent() || !vm_) return false;
  std::string_view path = f->variable();
  std::size_t cut = path.find_last_of(".:");
  std::string_view var = cut == std::string_view::npos ? path : path.substr(cut + 1);
  std::string_view prefix = cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
  script::Object* cur = vm_->clipObject(c->parent()->id());
  std::size_t i = 0;
  if (!prefix.empty() && prefix[0] == '/') {
    cur = vm_->get(Value(cur), "_root").object();
    i = 1;
  }
  for (int hops = 0; cur && i < prefix.size() && hops < 64; ++hops) {
    std::size_t j = prefix.find_first_of("./:", i);
    if (j == std::string_view::npos) j = prefix.size();
    std::string_view n = prefix.substr(i, j - i);
    if (n == "..") n = "_parent";
    if (!n.empty() && n != "this") cur = vm_->get(Value(cur), n).object();
    i = j + 1;
  }
  if (!cur || var.empty()) return false;
  object = cur;
  name = std::string(var);
  return true;
}

// A field of the movie with a variable not there yet gives it its text; a
// script's binding only reads.
void ScriptStage::bindField(script::ClipId id, bool fromMovie) {
  if (std::find(boundFields_.begin(), boundFields_.end(), id) == boundFields_.end()) boundFields_.push_back(id);
  script::Object* o;
  std::string name;
  if (!fieldVariable(id, o, name)) return;
  if (vm_->has(o, name) && !vm_->get(Value(o), name).isUndefined()) showFieldVariable(id);
  else if (fromMovie) storeFieldVariable(id);
}

void ScriptStage::showFieldVariable(script::ClipId id) {
  script::Object* o;
  std::string name;
  if (!fieldVariable(id, o, name)) return;
  Value v = vm_->get(Value(o), name);
  if (v.isUndefined()) return;
  EditText* f = field(id);
  std::string text = vm_->toString(v);
  if (f->html()) {
    if (text != f->htmlText()) f->setHtmlText(text);
  } else if (text != f->text()) {
    f->setText(text);
  }
}

void ScriptStage::storeFieldVariable(script::ClipId id) {
  script::Object* o;
  std::string name;
  if (storingVariable_ || !fieldVariable(id, o, name)) return;
  EditText* f = field(id);
  storingVariable_ = true;
  vm_->set(Value(o), name, Value(f->html() ? f->htmlText() : f->text()));
  storingVariable_ = false;
}

void ScriptStage::variableChanged(script::ClipId clip, std::string_view name) {
  if (storingVariable_ || boundFields_.empty()) return;
  // Fields gone since are dropped here.
  std::erase_if(boundFields_, [&](script::ClipId id) { return !field(id) || field(id)->variable().empty(); });
  for (std::size_t k = 0; k < boundFields_.size(); ++k) {
    // The name first: it is cheap to compare, the path is not to follow.
    std::string_view path = field(boundFields_[k])->variable();
    std::size_t cut = path.find_last_of(".:");
    if (!vm_->sameName(cut == std::string_view::npos ? path : path.substr(cut + 1), name)) continue;
    script::Object* o;
    std::string var;
    if (fieldVariable(boundFields_[k], o, var) && o->kind == script::ObjectKind::Clip && o->clip == clip)
      showFieldVariable(boundFields_[k]);
  }
}

}  // namespace engine
