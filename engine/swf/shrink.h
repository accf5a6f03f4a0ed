#pragma once
#include <iterator>
#include <vector>

namespace engine::swf {

// Gives a vector exactly the room its elements take. Built without
// exceptions, libstdc++'s shrink_to_fit() does nothing, so this moves the
// elements into a vector of the right size.
template <typename T>
void shrinkToFit(std::vector<T>& v) {
  if (v.capacity() == v.size()) return;
  std::vector<T>(std::make_move_iterator(v.begin()), std::make_move_iterator(v.end())).swap(v);
}

// Shrinks only when more than a fifth of the room is unused: for a large
// vector, sparing the copy is worth that much room.
template <typename T>
void trimSlack(std::vector<T>& v) {
  if (v.capacity() - v.size() > v.capacity() / 5) shrinkToFit(v);
}

}  // namespace engine::swf
