// Loads a movie's scripts ask for, read through the host.
#include <algorithm>
#include <cstdlib>

#include "engine/player/image_decoder.h"
#include "engine/player/script_stage.h"
#include "engine/render/pixel_store.h"
#include "engine/swf/clip_actions.h"
#include "engine/swf/folded.h"

namespace engine {

using swf::startsWithFolded;

// Reports failure when there is no host, so callers treat that like an address that could not be
// read.
bool ScriptStage::readUrl(std::string_view url, std::vector<std::uint8_t>& out) {
  return host_ && host_->readUrl(url, out);
}

// loadVariables names a clip; loadVariablesNum a level, as "_levelN".
void ScriptStage::requestVariables(const script::UrlRequest& request) {
  script::ClipId clip = script::kNoClip;
  if (request.loadTarget) {
    clip = request.targetClip;
  } else if (startsWithFolded(request.target, "_level")) {
    // Skips the six characters of "_level" and reads the number after them. Since level() knows
    // only level 0, any other number gives no clip and the request is dropped below.
    clip = level(std::atoi(request.target.c_str() + 6));
  }
  if (!clip || request.url.empty()) return;
  script::TextLoads::Pending p;
  p.clip = clip;
  p.url = request.url;
  vm_->textLoads.request(std::move(p));
}

void ScriptStage::deliverTextLoads() {
  // The clip is looked up when its data arrives, so one removed meanwhile gets no event. The
  // events are only queued here and run together by runQueue().
  vm_->textLoads.deliver(*vm_, [this](script::ClipId id) {
    if (Clip* c = find(id)) queueEvent(*c, swf::clip_event::Data, "onData");
  });
  runQueue();
}

}  // namespace engine

namespace engine {
namespace {

// What a loaded file is, judged by its first bytes.
enum class Format : std::uint8_t { Unknown, Movie, Picture };

// Compares signatures only, never the file's name: FF D8, 89 "PNG" or "GIF8" make a picture, and
// "FWS", "CWS" or "ZWS" in at least 8 bytes a movie. The length tests come first, so a short or
// empty file is Unknown.
Format formatOf(const std::vector<std::uint8_t>& b) {
  auto starts = [&](std::initializer_list<std::uint8_t> magic) {
    return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
  };
  if (starts({0xFF, 0xD8}) || starts({0x89, 'P', 'N', 'G'}) || starts({'G', 'I', 'F', '8'})) return Format::Picture;
  if (b.size() >= 8 && (b[0] == 'F' || b[0] == 'C' || b[0] == 'Z') && b[1] == 'W' && b[2] == 'S') return Format::Movie;
  return Format::Unknown;
}

// A decoded picture as the premultiplied pixels a clip shows.
std::shared_ptr<render::PixelStore> pictureOf(ImageDecoder* decoder, const std::vector<std::uint8_t>& bytes) {
  constexpr int kSide = render::PixelStore::kMaxPictureSide;
  DecodedImage image;
  if (!decoder || !decoder->decode(bytes, static_cast<std::size_t>(render::PixelStore::kMaxPicturePixels), image))
    return nullptr;
  // The copy below reads pixel y * width + x, so the pixel count has to match the sides exactly. A
  // decoded image that breaks this or exceeds the largest side is refused.
  if (image.width <= 0 || image.height <= 0 || image.width > kSide || image.height > kSide ||
      image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
    return nullptr;
  bool transparent = false;
  // One pixel with an alpha below 255 makes the whole picture transparent.
  for (std::uint32_t p : image.pixels) transparent |= p >> 24 != 0xFF;
  auto store = render::PixelStore::makePicture(image.width, image.height, transparent);
  if (!store) return nullptr;
  render::Surface& s = store->surfaceForDrawing();
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      s.pixels[std::ptrdiff_t(y) * s.stride + x] =
          render::PixelStore::premultiply(image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)]);
  return store;
}

}  // namespace

// Puts a clip without a timeline in the place of this one and returns it, or null for a clip
// without a parent.
Clip* ScriptStage::replaceWithEmpty(Clip& c) {
  DisplayObject* h = c.holder();
  if (!h || !c.parent()) return nullptr;
  // Copied out first, because adding a clip at the same depth can replace the display object that
  // h points to.
  DisplayObject looks;
  looks.matrix = h->matrix;
  looks.colorTransform = h->colorTransform;
  looks.visible = h->visible;
  looks.scripted = h->scripted;
  Clip* made = c.parent()->addClip(c.depth(), h->name, nullptr, 0, tick_);
  if (DisplayObject* now = made ? made->holder() : nullptr) {
    now->matrix = looks.matrix;
    now->colorTransform = looks.colorTransform;
    now->visible = looks.visible;
    now->scripted = looks.scripted;
  }
  return made;
}

void ScriptStage::requestClipLoad(const script::UrlRequest& request) {
  if (!request.targetClip) return;
  script::ClipLoads::Pending p;
  p.clip = request.targetClip;
  p.url = request.url;
  // The tick of the request is what later decides when the load is due.
  p.tick = tick_;
  vm_->clipLoads.request(std::move(p));
}

// Calls broadcastMessage on the loader with the event's name as first argument and the details
// after it. A load without a loader object tells nobody.
void ScriptStage::tellLoader(const script::Value& loader, const char* event,
                             std::initializer_list<script::Value> args) {
  if (!loader.object()) return;
  std::vector<script::Value> all{script::Value(event)};
  all.insert(all.end(), args.begin(), args.end());
  noteAbort(vm_->callMethod(loader, "broadcastMessage", all));
}

// A load into a clip takes a frame to open its file: it completes as the
// second frame after the one that asked for it begins.
void ScriptStage::runClipLoads(std::uint32_t tick) {
  // The due loads are taken into a list of their own, so a listener that asks for another load
  // does not change the list being walked.
  std::vector<script::ClipLoads::Pending> due = vm_->clipLoads.takeDue(tick - 1);
  for (const script::ClipLoads::Pending& load : due) completeClipLoad(load);
  if (!due.empty()) runQueue();
}

void ScriptStage::completeClipLoad(const script::ClipLoads::Pending& load) {
  std::vector<std::uint8_t> bytes;
  if (!readUrl(load.url, bytes)) {
    // A target gone meanwhile is undefined to the listeners.
    script::Value target = find(load.clip) ? load.target : script::Value();
    tellLoader(load.loader, "onLoadError", {target, script::Value("URLNotFound"), script::Value(0)});
    return;
  }
  Clip* c = find(load.clip);
  // A clip that went away, is on its way out or has no parent cannot be replaced, and the load
  // ends without an event.
  if (!c || !c->parent() || leaving(*c)) return;
  Format format = formatOf(bytes);
  // Movies into clips are not played yet: the clip stays as it is.
  if (format == Format::Movie) return;
  std::shared_ptr<render::PixelStore> picture;
  if (format == Format::Picture) picture = pictureOf(bitmaps_ ? bitmaps_->decoder() : nullptr, bytes);
  if (!picture) {
    tellLoader(load.loader, "onLoadError", {load.target, script::Value("LoadNeverCompleted"), script::Value(0)});
    return;
  }
  // Done only once the picture is decoded, so a failed load leaves the old clip as it was.
  Clip* made = replaceWithEmpty(*c);
  if (!made) return;
  made->addBitmap(0, std::move(picture), false);
  // Kept under the new clip's id, where bytesTotal() looks for it.
  loadedBytes_[made->id()] = static_cast<double>(bytes.size());
  // The listeners are handed the new clip, as the one the load was asked for has been replaced.
  script::Value target(vm_->clipObject(made->id()));
  double n = static_cast<double>(bytes.size());
  // The file arrives in one piece, so a single progress event reports all its bytes as loaded,
  // between the start and the completion.
  tellLoader(load.loader, "onLoadStart", {target});
  tellLoader(load.loader, "onLoadProgress", {target, script::Value(n), script::Value(n)});
  tellLoader(load.loader, "onLoadComplete", {target, script::Value(0)});
  tellLoader(load.loader, "onLoadInit", {target});
}

}  // namespace engine
