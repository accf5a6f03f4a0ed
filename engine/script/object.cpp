/*
 * Keeps an object's properties in insertion order, decides which movie versions see them and finds
 * the prototype link. The property vector owns the entries, while the two hash maps hold just
 * positions in it. Lookups turn to the maps above eight properties, but add and remove keep them
 * in step at any size, so a growing map needs no rebuild. The proto methods read the link from
 * __proto__ and fall back on hiddenProto where no plain property holds it.
 */
#include "engine/script/object.h"

#include "engine/script/function.h"

namespace engine::script {
namespace {

// Touches A to Z alone: the bytes of other UTF-8 letters pass unchanged, so É and é stay different
// names even when case is ignored.
std::string fold(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

const Value kUndefined{};

}  // namespace

bool visibleIn(std::uint16_t flags, int version) {
  if ((flags & kVersion6) && version < 6) return false;
  // An equality test, unlike its neighbours: versions 5 and 7 both see such a property, and 6 does
  // not.
  if ((flags & kIgnoredIn6) && version == 6) return false;
  if ((flags & kVersion7) && version < 7) return false;
  if ((flags & kVersion8) && version < 8) return false;
  if ((flags & kVersion9) && version < 9) return false;
  return true;
}

bool protoLinks(std::uint16_t flags, int version, bool forInstanceOf) {
  // SWF 5 drops the link for any newer-version bit; later players check only
  // the bit of the next version (lookups from SWF 7 on not at all).
  switch (version) {
    case 5: return !(flags & (kVersion6 | kVersion7 | kVersion8 | kVersion9));
    case 6: return !(flags & kVersion7);
    case 7: return !forInstanceOf || !(flags & kVersion8);
    case 8: return !forInstanceOf || !(flags & kVersion9);
    default: return version > 8 || !(flags & (kVersion6 | kVersion7 | kVersion8 | kVersion9));
  }
}

Property* PropertyMap::find(std::string_view name, bool caseSensitive) {
  return const_cast<Property*>(static_cast<const PropertyMap*>(this)->find(name, caseSensitive));
}

const Property* PropertyMap::find(std::string_view name, bool caseSensitive) const {
  if (props_.size() <= 8) {
    for (const Property& p : props_) {
      if (p.name.size() != name.size()) continue;
      if (caseSensitive ? p.name == name : fold(p.name) == fold(name)) return &p;
    }
    return nullptr;
  }
  if (caseSensitive) {
    auto it = exact_.find(std::string(name));
    return it == exact_.end() ? nullptr : &props_[it->second];
  }
  auto it = folded_.find(fold(name));
  return it == folded_.end() ? nullptr : &props_[it->second];
}

// Does not look for the name first. emplace keeps the earliest position, so of two names that
// differ only in case the older one answers a lookup ignoring case, just as the short scan in find
// does. The returned reference points into the vector and lasts until the next add or remove.
Property& PropertyMap::add(std::string name) {
  auto index = static_cast<std::uint32_t>(props_.size());
  exact_.emplace(name, index);
  folded_.emplace(fold(name), index);
  props_.push_back(Property{std::move(name), Value(), nullptr, nullptr, 0});
  return props_.back();
}

bool PropertyMap::remove(std::string_view name, bool caseSensitive) {
  const Property* p = find(name, caseSensitive);
  if (!p) return false;
  props_.erase(props_.begin() + (p - props_.data()));
  // Positions after the erased entry have moved down by one, and a name that differed only in case
  // may now be the first match, so both maps are rebuilt.
  reindex();
  return true;
}

void PropertyMap::reindex() {
  exact_.clear();
  folded_.clear();
  for (std::uint32_t i = 0; i < props_.size(); ++i) {
    exact_.emplace(props_[i].name, i);
    folded_.emplace(fold(props_[i].name), i);
  }
}

const Value& CallInfo::arg(std::size_t i) const { return i < args.size() ? args[i] : kUndefined; }

Object::Object() = default;
Object::~Object() = default;

Object* Object::proto() const {
  const Property* p = props.find("__proto__", true);
  return p && !p->isVirtual() ? p->value.object() : hiddenProto;
}

Object* Object::proto(int version, bool forInstanceOf) const {
  const Property* p = props.find("__proto__", true);
  // Deleted (from Flash 7) or made an accessor, the property leaves the link
  // as it was for lookups; instanceof no longer follows it.
  if (!p || p->isVirtual()) return forInstanceOf ? nullptr : hiddenProto;
  return protoLinks(p->flags, version, forInstanceOf) ? p->value.object() : nullptr;
}

}  // namespace engine::script
