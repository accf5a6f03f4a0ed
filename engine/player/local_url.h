#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The most one load may bring; a larger file fails as a missing one does.
constexpr std::size_t kMaxLoadBytes = 64u << 20;

// The local file a movie's load of `url` names, seen from the movie at
// `base` (a path or a file: URL): relative URLs join the movie's folder,
// %XX escapes are decoded, and a query or fragment is dropped. False for
// any other scheme (http, https, ...), for an empty URL, and for a movie's
// own network share or device name (a movie that lives on a share still
// reads the files beside it): this player reads local files only and
// never goes to the network.
bool localPathOf(std::string_view base, std::string_view url, std::string& path);

}  // namespace engine
