/*
 * Turns a movie in memory into a picture of one frame. openMovie loads it and settles the output
 * size, the player is then advanced to the wanted frame and rendered into a premultiplied buffer,
 * and toImage converts that into the straight RGBA that the PNG code works with. The host given to
 * the player answers its file requests and is shared by successive renders.
 */
#include "tools/swfrender/frame.h"

#include <algorithm>

#include "tools/swfrender/files.h"
#include "tools/swfrender/image_decoding.h"

#ifdef SWFRENDER_DEVICE_FONTS
#include "tools/freetype_host/freetype_host.h"
#endif

namespace swfrender {
namespace {

#ifdef SWFRENDER_DEVICE_FONTS
using HostBase = freetype_host::FreeTypeHost;
#else
// The clock stands still at 0, and commands and links are ignored.
struct HostBase : engine::Host {
  double nowMs() override { return 0; }
  void fsCommand(std::string_view, std::string_view) override {}
  void getUrl(std::string_view, std::string_view) override {}
};
#endif

// Reads the movie's loads from beside its file.
class RenderHost final : public HostBase {
 public:
  // The path of the current movie, against which readUrl resolves a URL.
  std::string path;
  bool readUrl(std::string_view url, std::vector<std::uint8_t>& out) override { return readLocalUrl(path, url, out); }
};

}  // namespace

bool openMovie(engine::Player& player, const std::vector<std::uint8_t>& movie, int& width, int& height,
               std::string& error) {
  player.setImageDecoder(&imageDecoder());
  engine::LoadResult loaded = player.load(movie);
  if (!loaded.ok()) {
    error = loaded.message;
    return false;
  }
  // One missing dimension is enough to replace both with the stage's. The caller's variables are
  // changed, so buffers must be sized after this call.
  if (width <= 0 || height <= 0) {
    width = player.stageWidth();
    height = player.stageHeight();
  }
  if (width <= 0 || height <= 0) {
    error = "the movie's stage is empty";
    return false;
  }
  // Multiplied as long long, since the product of two ints could overflow.
  if (static_cast<long long>(width) * height > kMaxPixels) {
    error = "the image would be too large";
    return false;
  }
  player.setViewSize(width, height);
  return true;
}

void toImage(const std::vector<std::uint32_t>& pixels, int width, int height, Image& out) {
  out.width = width;
  out.height = height;
  out.rgba.resize(pixels.size() * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    std::uint32_t p = pixels[i];
    unsigned a = p >> 24;
    // Divides the alpha back out, rounding to nearest: v 64 at alpha 128 gives (16320 + 64) / 128
    // = 128. Alpha 0 has no colour to recover and gives 0; a v above its alpha is capped at 255.
    auto channel = [a](unsigned v) {
      return static_cast<std::uint8_t>(a == 0 ? 0 : a == 255 ? v : std::min(255u, (v * 255 + a / 2) / a));
    };
    out.rgba[i * 4] = channel((p >> 16) & 0xFF);
    out.rgba[i * 4 + 1] = channel((p >> 8) & 0xFF);
    out.rgba[i * 4 + 2] = channel(p & 0xFF);
    out.rgba[i * 4 + 3] = static_cast<std::uint8_t>(a);
  }
}

bool renderFrame(const std::vector<std::uint8_t>& movie, const FrameRequest& request, Image& out,
                 std::string& error) {
  // One for the whole run: its faces are read once.
  static RenderHost host;
  // Set before the load, as the host still holds the last movie's path. Calls share this host and
  // must not overlap.
  host.path = request.path;
  engine::Player player(&host);
  int width = request.width, height = request.height;
  if (!openMovie(player, movie, width, height, error)) return false;
  player.setQuality(request.quality);
  // A loaded movie already stands on frame 1, so frame 1 needs no advance.
  for (int i = 1; i < request.frame; ++i) player.advance();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  engine::render::Surface surface{pixels.data(), width, height, width};
  player.render(surface);
  toImage(pixels, width, height, out);
  return true;
}

}  // namespace swfrender
