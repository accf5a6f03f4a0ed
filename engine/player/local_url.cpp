#include "engine/player/local_url.h"

#include "engine/swf/folded.h"

namespace engine {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The scheme's length before its ':', 0 when none. One letter before a
// colon is a drive ("C:\movies"), not a scheme.
std::size_t schemeLength(std::string_view url) {
  if (url.empty() || !isAlpha(url[0])) return 0;
  for (std::size_t i = 1; i < url.size(); ++i) {
    char c = url[i];
    if (c == ':') return i >= 2 ? i : 0;
    if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

using swf::equalsFolded;

// Escapes decoded; a NUL, written or escaped, ends the name, as the C
// strings Flash Player passed it on in did.
std::string decoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%' && i + 2 < s.size()) {
      int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        c = static_cast<char>(hi << 4 | lo);
        i += 2;
      }
    }
    if (c == '\0') break;
    out += c;
  }
  return out;
}

// A file: URL's path: "file:///C:/a" is "C:/a", "file:///a" is "/a",
// "file://host/a" the share "//host/a".
std::string filePath(std::string_view rest) {
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    std::size_t slash = rest.find('/');
    std::string_view host = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (!host.empty() && !equalsFolded(host, "localhost")) return "//" + std::string(host) + decoded(rest);
  }
  std::string path = decoded(rest);
  if (path.size() >= 3 && path[0] == '/' && isAlpha(path[1]) && (path[2] == ':' || path[2] == '|')) {
    path.erase(0, 1);
    path[1] = ':';
  }
  return path;
}

// "\\server\share", "//server/share", "\\.\device", "\\?\C:\": names
// that reach past this machine's disks, or past the file system.
bool namesShareOrDevice(std::string_view path) {
  auto separator = [](char c) { return c == '/' || c == '\\'; };
  return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

bool isAbsolute(std::string_view path) {
  return (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
         (path.size() >= 2 && isAlpha(path[0]) && path[1] == ':');
}

}  // namespace

bool localPathOf(std::string_view base, std::string_view url, std::string& path) {
  url = url.substr(0, url.find_first_of("?#"));
  if (url.empty()) return false;
  if (std::size_t n = schemeLength(url)) {
    if (!equalsFolded(url.substr(0, n), "file")) return false;
    path = filePath(url.substr(n + 1));
    return !path.empty() && !namesShareOrDevice(path);
  }
  std::string relative = decoded(url);
  if (relative.empty()) return false;
  if (isAbsolute(relative)) {
    path = std::move(relative);
    return !namesShareOrDevice(path);
  }
  std::string from;
  if (std::size_t n = schemeLength(base)) {
    if (!equalsFolded(base.substr(0, n), "file")) return false;
    from = filePath(base.substr(n + 1));
  } else {
    from = std::string(base);
  }
  std::size_t cut = from.find_last_of("/\\");
  path = cut == std::string::npos ? relative : from.substr(0, cut + 1) + relative;
  return true;
}

}  // namespace engine
