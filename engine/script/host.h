#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/script/text_format_values.h"
#include "engine/script/value.h"
#include "engine/swf/filters.h"

namespace engine::render {
class PixelStore;
}

namespace engine::script {



// A display object as scripts see it. The player hands out ids and keeps
// them unique for the movie's lifetime, so a stale id is simply "gone".
using ClipId = std::uint32_t;
constexpr ClipId kNoClip = 0;

// The numbered properties of GetProperty/SetProperty, in their order.
enum class ClipProperty : int {
  X, Y, XScale, YScale, CurrentFrame, TotalFrames, Alpha, Visible, Width, Height, Rotation,
  Target, FramesLoaded, Name, DropTarget, Url, HighQuality, FocusRect, SoundBufTime, Quality,
  XMouse, YMouse, Count
};

enum class ClipKind : std::uint8_t { MovieClip, Button, TextField };

struct DragOptions {
  bool lockCenter = false;
  bool constrained = false;
  double left = 0, top = 0, right = 0, bottom = 0;
};

enum class UrlMethod : std::uint8_t { None, Get, Post };

struct UrlRequest {
  std::string url;  // untouched: "FSCommand:..." included
  std::string target;
  UrlMethod method = UrlMethod::None;
  bool loadTarget = false;     // the target names a clip, not a window
  bool loadVariables = false;
  ClipId from = kNoClip;
  ClipId targetClip = kNoClip;  // the clip a loadTarget request names, when there is one
};

// TextFormat.getTextExtent's answer, in pixels: the text's size and its
// font's ascent and descent, and the field that would hold it.
struct TextExtent {
  double width = 0, height = 0, ascent = 0, descent = 0, fieldWidth = 0, fieldHeight = 0;
};

// A colour transform as the Color class shows it: multipliers in percent,
// offsets in -255..255.
struct ColorTransformValues {
  double ra = 100, rb = 0, ga = 100, gb = 0, ba = 100, bb = 0, aa = 100, ab = 0;
};

// How BitmapData.draw lays its source over the bitmap: `matrix` (a, b, c,
// d, tx, ty) takes the source's pixels to the bitmap's, only those within
// `clipRect` are touched, and the blend mode is by its number in the file.
struct BitmapDraw {
  double matrix[6] = {1, 0, 0, 1, 0, 0};
  ColorTransformValues cx;
  bool smooth = false;
  IntRect clipRect{};
  std::uint8_t blendMode = 1;
};

// What a clip's sounds are heard through, as the Sound class shows it: a
// volume and how much of each channel goes to each speaker, in percent.
struct SoundLevels {
  double volume = 100, ll = 100, lr = 0, rl = 0, rr = 100;
};

enum class DrawOp : std::uint8_t {
  Clear, LineStyle, BeginFill, EndFill, MoveTo, LineTo, CurveTo, BeginGradientFill,
  BeginBitmapFill,
};

// beginGradientFill's colours (0xRRGGBB), alphas (percent) and ratios
// (0..255), one stop each, and the matrix from the gradient's square
// (-819.2..819.2 pixels each way) to the clip, in pixels.
struct GradientCommand {
  bool radial = false;
  std::vector<std::uint32_t> colors;
  std::vector<double> alphas, ratios;
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  std::uint8_t spread = 0;  // 0 pad, 1 reflect, 2 repeat
  bool linearRgb = false;
  double focal = 0;
};

struct DrawCommand {
  DrawOp op = DrawOp::Clear;
  double args[6] = {};  // lineStyle: width, rgb, alpha; beginFill: rgb, alpha; moveTo/lineTo: x, y; curveTo: cx, cy, x, y
  int count = 0;        // how many args the script gave
  GradientCommand gradient;  // BeginGradientFill
  // BeginBitmapFill: the bitmap, its matrix (bitmap pixels to the clip's) in args, and how it is sampled.
  std::shared_ptr<render::PixelStore> bitmap;
  bool repeat = true, smooth = false;
};

// The display list as the interpreter reaches it. Values given to
// setProperty are primitives already, but for _focusrect, _x, _y, _width
// and _height, which convert their own.
class DisplayObjectBridge {
 public:
  virtual ~DisplayObjectBridge() = default;
  virtual ClipId level(int number) = 0;
  virtual ClipId parent(ClipId clip) = 0;  // kNoClip for a level
  virtual ClipId child(ClipId clip, std::string_view name, bool caseSensitive) = 0;
  virtual std::vector<std::string> childNames(ClipId) { return {}; }
  virtual bool exists(ClipId clip) = 0;
  virtual ClipKind kind(ClipId) { return ClipKind::MovieClip; }
  virtual int levelNumber(ClipId) { return 0; }
  virtual Value getProperty(ClipId clip, ClipProperty property) = 0;
  virtual void setProperty(ClipId clip, ClipProperty property, const Value& value) = 0;

  virtual void play(ClipId clip) = 0;
  virtual void stop(ClipId clip) = 0;
  virtual void nextFrame(ClipId clip) = 0;
  virtual void prevFrame(ClipId clip) = 0;
  virtual void gotoFrame(ClipId clip, int frame, bool play) = 0;  // frame counts from 1
  virtual bool gotoLabel(ClipId clip, std::string_view label, bool play) = 0;
  virtual int framesLoaded(ClipId clip) = 0;
  // The DoAction bodies of a frame, for the Call action: by number from 1,
  // or by label when the number is 0.
  virtual std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> frameScripts(ClipId, int /*frame*/,
                                                                                   std::string_view /*label*/) {
    return {};
  }

  virtual ClipId duplicate(ClipId, std::string_view /*name*/, int /*depth*/) { return kNoClip; }
  virtual void remove(ClipId) {}
  virtual ClipId attachMovie(ClipId, std::string_view /*linkage*/, std::string_view /*name*/, int /*depth*/) { return kNoClip; }
  virtual ClipId createEmptyMovieClip(ClipId, std::string_view /*name*/, int /*depth*/) { return kNoClip; }
  virtual int depth(ClipId) { return 0; }
  virtual void swapDepths(ClipId, int /*depth*/) {}
  virtual void swapWith(ClipId, ClipId) {}
  virtual bool hitTestPoint(ClipId, double /*x*/, double /*y*/, bool /*shape*/) { return false; }
  virtual bool hitTestClip(ClipId, ClipId) { return false; }
  virtual double bytesLoaded(ClipId) { return 0; }
  virtual double bytesTotal(ClipId) { return 0; }
  virtual void startDrag(ClipId, const DragOptions&) {}
  // The clip a dragged clip is over, or was dropped on (kNoClip: none).
  virtual ClipId dropTarget(ClipId) { return kNoClip; }
  virtual void stopDrag() {}
  // The object with keyboard focus (kNoClip: none); the player draws its focus rectangle.
  virtual ClipId focus() { return kNoClip; }
  virtual void setFocus(ClipId) {}
  virtual void draw(ClipId, const DrawCommand&) {}
  // The box of what the clip draws, in the coordinates of `space`
  // (xMin, xMax, yMin, yMax in pixels); false when it draws nothing.
  virtual bool bounds(ClipId, ClipId /*space*/, double* /*box4*/) { return false; }
  // Points between the clip's coordinates and the stage's, in pixels.
  virtual bool localToGlobal(ClipId, double& /*x*/, double& /*y*/) { return false; }
  virtual bool globalToLocal(ClipId, double& /*x*/, double& /*y*/) { return false; }
  virtual ClipId instanceAtDepth(ClipId, int /*depth*/) { return kNoClip; }
  virtual int nextHighestDepth(ClipId) { return 0; }
  // Shows the clip only through the shapes of `mask` (kNoClip: unmasked).
  virtual void setMask(ClipId, ClipId /*mask*/) {}
  virtual ColorTransformValues colorTransform(ClipId) { return {}; }
  virtual void setColorTransform(ClipId, const ColorTransformValues&) {}
  // The filters the clip is drawn through, first applied first.
  virtual std::vector<swf::Filter> filters(ClipId) { return {}; }
  virtual void setFilters(ClipId, std::vector<swf::Filter>) {}
  // A clip's blend mode, by its number in the file (0 and 1 normal).
  virtual std::uint8_t blendMode(ClipId) { return 0; }
  virtual void setBlendMode(ClipId, std::uint8_t /*mode*/) {}
  // Text fields: createTextField's, and the fields' own properties (text,
  // border, background, ...) by name; false when `name` is none of them.
  virtual ClipId createTextField(ClipId, std::string_view /*name*/, int /*depth*/, double /*x*/, double /*y*/,
                                 double /*width*/, double /*height*/) {
    return kNoClip;
  }
  virtual bool getTextFieldProperty(ClipId, std::string_view /*name*/, Value& /*out*/) { return false; }
  virtual bool setTextFieldProperty(ClipId, std::string_view /*name*/, const Value& /*value*/) { return false; }
  // A field's formats: what its characters [begin, end) have in common
  // (positions in UTF-16 units, kept to the text), setting the properties
  // a format names over them, and the format of text set from now on.
  virtual bool textFormat(ClipId, std::int32_t /*begin*/, std::int32_t /*end*/, TextFormatValues& /*out*/) {
    return false;
  }
  virtual void setTextFormat(ClipId, std::int32_t /*begin*/, std::int32_t /*end*/, const TextFormatValues&) {}
  virtual bool newTextFormat(ClipId, TextFormatValues& /*out*/) { return false; }
  virtual void setNewTextFormat(ClipId, const TextFormatValues&) {}
  virtual void replaceText(ClipId, std::int32_t /*begin*/, std::int32_t /*end*/, std::string_view /*text*/) {}
  // What `text` takes in a format, laid out on one line per paragraph or,
  // given a width, wrapped to it; false when nothing can measure it.
  virtual bool textExtent(const TextFormatValues&, std::string_view /*text*/, double /*wrapWidth*/,
                          TextExtent& /*out*/) {
    return false;
  }
  // A display object at `depth` of the clip showing the bitmap's pixels as
  // they are at each frame, replacing what was there.
  virtual void attachBitmap(ClipId, std::shared_ptr<render::PixelStore>, int /*depth*/, bool /*smoothing*/) {}
  // Draws a clip, in its own coordinates, or else a bitmap into `into`
  // through our renderer.
  virtual void drawIntoBitmap(render::PixelStore& /*into*/, ClipId /*clip*/, const render::PixelStore* /*bitmap*/,
                              const BitmapDraw& /*how*/) {}
  // A copy of the pixels of the bitmap exported as `linkage`; null when none.
  virtual std::shared_ptr<render::PixelStore> loadBitmap(std::string_view /*linkage*/) { return nullptr; }
};

// Everything else a script may ask of the player. No script reaches files,
// programs or the network except through getUrl, and the host decides.
class ScriptHost : public DisplayObjectBridge {
 public:
  virtual void trace(std::string_view line) = 0;
  virtual void getUrl(const UrlRequest& request) = 0;
  virtual double epochMs() = 0;          // Date
  virtual double movieTimeMs() = 0;      // getTimer: since the movie started
  virtual int timezoneOffsetMinutes() { return 0; }  // minutes east of UTC
  virtual void stopSounds() {}
  // A script set the variable `name` of a clip: fields bound to it show it.
  virtual void variableChanged(ClipId /*clip*/, std::string_view /*name*/) {}
  // The Sound class. A Sound speaks for a clip's sounds (kNoClip: the whole
  // movie's) and plays library sounds by their linkage name.
  virtual void startSound(ClipId /*owner*/, std::string_view /*linkage*/, double /*offsetSeconds*/, int /*loops*/) {}
  virtual void stopSound(ClipId /*owner*/, std::string_view /*linkage*/) {}  // "": every sound of the owner
  // Every clip (and the movie) keeps its own levels; a new clip starts at full.
  virtual SoundLevels soundLevels(ClipId /*owner*/) { return {}; }
  virtual void setSoundLevels(ClipId /*owner*/, const SoundLevels& /*levels*/) {}
  virtual void toggleQuality() {}
  virtual void updateAfterEvent() {}
  // Input and stage state for Key, Mouse and Stage.
  virtual bool isKeyDown(int /*keyCode*/) { return false; }
  virtual int lastKeyCode() { return 0; }
  virtual int lastKeyAscii() { return 0; }
  virtual void showMouse(bool /*visible*/) {}
  virtual double stageWidth() { return 0; }
  virtual double stageHeight() { return 0; }
  // The display a full-screen movie fills.
  virtual double screenWidth() { return 1024; }
  virtual double screenHeight() { return 768; }
  // Movies of version 5 and older store text in the author's ANSI code page.
  virtual std::string legacyTextToUtf8(std::string_view bytes) { return std::string(bytes); }
  // The bytes a load names, from the player's host; false as for a missing file.
  virtual bool readUrl(std::string_view /*url*/, std::vector<std::uint8_t>& /*out*/) { return false; }
  // The player's frame tick now, which loads count their frames from.
  virtual std::uint32_t frameTick() { return 0; }
};

}  // namespace engine::script
