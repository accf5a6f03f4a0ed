/*
 * Builds the about movie in two stages. First the pictures are defined as characters, and a list
 * of actors records where, when and how each one appears. Then a single loop over the frames asks
 * each actor for its matrix and opacity and writes a placement tag when these have changed. All
 * motion is a pure function of the frame number, so timing can be changed in the actor list alone.
 * A note is appended behind the finished movie.
 */
#include <cmath>
#include <optional>
#include <string>

#include "tools/shipped_movies/lettering.h"
#include "tools/shipped_movies/movies.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_writer.h"
#include "tools/swfwriter/timeline_writer.h"

namespace shipped {
namespace {

using namespace swfwriter;

// Coordinates are in twips, 20 to the pixel.
constexpr std::int32_t kWidth = 9600, kHeight = 6000;  // 480 x 300 pixels
constexpr int kRate = 24;
// Must outlast the latest animation: the tagline starts at frame 52 and fades for 10, so
// everything rests from frame 62 on, counted from 0.
constexpr int kAnimationFrames = 72;
constexpr int kHoldFrames = 240;  // ten still seconds, for players that do not run the stop action
constexpr const char* kName = "MARLOWVANE";
constexpr const char* kVersion = "VERSION 1.0";
constexpr const char* kTagline = "A PLAYER AND TOOL SET FOR FLASH MOVIES";

double clamp01(double t) { return t < 0 ? 0 : t > 1 ? 1 : t; }
// Fast at first, then slowing: halfway through, at t = 0.5, it has already reached 0.875.
double easeOutCubic(double t) { return 1 - std::pow(1 - t, 3); }
// Runs past 1 and settles back to it: t = 0.5 gives about 1.09. It is 0 at t = 0 and 1 at t = 1.
double easeOutBack(double t) {
  const double c1 = 1.70158, c3 = c1 + 1;
  return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
}
// Progress of an animation that starts at frame `start` and lasts `frames`.
double progress(int frame, int start, int frames) {
  // Frame 13 of an animation starting at 8 and lasting 10 gives 0.5. The clamp holds the value at
  // 0 before the start and at 1 after the end, so finished actors stop changing.
  return clamp01(static_cast<double>(frame - start) / frames);
}

std::uint16_t background(MovieWriter& movie) {
  ShapeWriter s;
  Rect r{0, kWidth, 0, kHeight};
  // The box reaches beyond the stage and is centred at (4800, 2400), which puts the brightest
  // point a little above the middle.
  FillStyle f = FillStyle::gradient(FillStyle::Radial, {-2400, kWidth + 2400, -3000, kHeight + 1800},
                                    {{0, {34, 66, 118}}, {150, {14, 26, 54}}, {255, {5, 8, 20}}});
  s.fill1(s.addFill(f));
  s.rectangle(r);
  return defineShape(movie, s);
}

// A disc with a play triangle, centred on its origin.
std::uint16_t emblem(MovieWriter& movie) {
  ShapeWriter s;
  const std::int32_t r = 700;
  // The gradient box is centred at (-300, -400), up and left of the disc's own centre, so the disc
  // looks lit from that side.
  s.fill1(s.addFill(FillStyle::gradient(FillStyle::Radial, {-r - 300, r - 300, -r - 400, r - 400},
                                        {{0, {255, 214, 120}}, {120, {242, 128, 40}},
                                         {255, {150, 40, 20}}})));
  s.line(s.addLine({.width = 50, .color = {255, 236, 190, 200}}));
  s.ellipse(0, 0, r, r);
  s.fill1(s.addFill(FillStyle::solid({255, 250, 240})));
  // Turns the outline off, so the triangle is drawn as a plain fill.
  s.line(0);
  s.moveTo(-220, -340);
  s.lineTo(360, 0);
  s.lineTo(-220, 340);
  s.lineTo(-220, -340);
  return defineShape(movie, s);
}

// Lettering with a soft glow under a bright core stroke.
std::uint16_t glowingText(MovieWriter& movie, std::string_view text, const Lettering& l,
                          std::uint16_t glowWidth, Rgba glow, std::uint16_t coreWidth, Rgba core) {
  // The same strokes are drawn twice in one shape, the wide translucent ones first so that the
  // narrow core lies over them.
  ShapeWriter s;
  s.line(s.addLine({.width = glowWidth, .color = glow}));
  drawText(s, text, 0, 0, l);
  s.line(s.addLine({.width = coreWidth, .color = core}));
  drawText(s, text, 0, 0, l);
  return defineShape(movie, s);
}

// A thin bar that fades out to both ends, centred on its origin.
std::uint16_t underline(MovieWriter& movie) {
  ShapeWriter s;
  Rect r{-4200, 4200, -25, 25};
  s.fill1(s.addFill(FillStyle::gradient(FillStyle::Linear, r,
                                        {{0, {255, 200, 90, 0}},
                                         {128, {255, 210, 120, 255}},
                                         {255, {255, 200, 90, 0}}})));
  s.rectangle(r);
  return defineShape(movie, s);
}

// One object of the movie: its character and depth, and how it looks at a frame.
struct Actor {
  // The two function pointers receive the actor itself, so one function can serve many actors that
  // differ in place and delay.
  std::uint16_t character;
  std::uint16_t depth;
  int firstFrame;
  Matrix (*matrixAt)(const Actor&, int frame);
  double (*alphaAt)(const Actor&, int frame);
  std::int32_t x = 0, y = 0;  // resting place
  int delay = 0;              // start of its own animation
};

Matrix at(std::int32_t x, std::int32_t y, double scale = 1) {
  return {.scaleX = scale, .scaleY = scale, .translateX = x, .translateY = y};
}

// Grows from a twentieth of full size and briefly overshoots it: at frame 8 of 16 the scale is
// about 1.08.
Matrix emblemMatrix(const Actor& a, int f) {
  double t = progress(f, a.delay, 16);
  return at(a.x, a.y, 0.05 + 0.95 * easeOutBack(t));
}

// Rises into place from 700 twips below, since y grows downwards. Halfway through, the letter is
// still 88 twips under its resting place.
Matrix letterMatrix(const Actor& a, int f) {
  double t = easeOutCubic(progress(f, a.delay, 10));
  return at(a.x, a.y + static_cast<std::int32_t>(std::lround((1 - t) * 700)));
}

// Widens from the middle, as the bar's shape is centred on its origin; its height stays the same.
Matrix barMatrix(const Actor& a, int f) {
  double t = easeOutCubic(progress(f, a.delay, 14));
  return {.scaleX = 0.02 + 0.98 * t, .scaleY = 1, .translateX = a.x, .translateY = a.y};
}

Matrix still(const Actor& a, int) { return at(a.x, a.y); }

double fadeIn(const Actor& a, int f) { return progress(f, a.delay, 10); }
double opaque(const Actor&, int) { return 1; }

// What was last written for an actor. Exact comparison of the doubles works here because a
// finished animation computes the same values again from a progress clamped to 1.
struct Shown {
  Matrix matrix;
  double alpha;
  bool same(const Shown& o) const {
    return matrix.scaleX == o.matrix.scaleX && matrix.scaleY == o.matrix.scaleY &&
           matrix.translateX == o.matrix.translateX && matrix.translateY == o.matrix.translateY &&
           alpha == o.alpha;
  }
};

void showFrames(MovieWriter& movie, const std::vector<Actor>& actors) {
  // Empty until the actor has been placed for the first time.
  std::vector<std::optional<Shown>> last(actors.size());
  for (int f = 0; f < kAnimationFrames + kHoldFrames; ++f) {
    for (size_t i = 0; i < actors.size(); ++i) {
      const Actor& a = actors[i];
      if (f < a.firstFrame) continue;
      Shown now{a.matrixAt(a, f), a.alphaAt(a, f)};
      // An object stays on the display list until changed, so an unchanged one needs no tag. Once
      // all actors rest, the remaining frames hold nothing but the frame tag.
      if (last[i] && last[i]->same(now)) continue;
      Placement p;
      p.depth = a.depth;
      // The first placement names the character; later ones set the move flag and leave the
      // character out, which alters the object already at that depth.
      p.move = last[i].has_value();
      p.matrix = now.matrix;
      if (!last[i]) p.character = a.character;
      // A placement without a colour transform keeps the earlier one. When a fade reaches full
      // opacity, an identity transform must therefore be written once, or the object would stay
      // slightly translucent.
      if (now.alpha < 1) p.colorTransform = ColorTransform{.aMul = now.alpha};
      else if (last[i] && last[i]->alpha < 1) p.colorTransform = ColorTransform{};
      movie.tag(tag::PlaceObject2, placeObject2(p));
      last[i] = now;
    }
    // The action has to precede the last frame's ShowFrame tag to belong to that frame.
    if (f == kAnimationFrames + kHoldFrames - 1) movie.tag(tag::DoAction, {0x07, 0x00});  // stop
    movie.showFrame();
  }
}

}  // namespace

std::vector<std::uint8_t> aboutMovie() {
  // The rate is 8.8 fixed point, hence the shift.
  MovieWriter movie({.version = 6, .stage = {0, kWidth, 0, kHeight}, .rate = kRate << 8});
  movie.backgroundColor({10, 16, 34});

  std::vector<Actor> actors;
  // Depths rise in the order the actors are added, so later ones are drawn over earlier ones.
  std::uint16_t depth = 1;
  actors.push_back({background(movie), depth++, 0, still, opaque});
  actors.push_back({emblem(movie), depth++, 0, emblemMatrix, opaque, kWidth / 2, 1250, 0});

  const Lettering title{.unit = 140};
  // Ten letters at unit 140 are 10 * 840 - 280 = 8120 twips wide, so the name starts at x = 740.
  std::int32_t x = (kWidth - textWidth(kName, title)) / 2;
  for (int i = 0; kName[i]; ++i) {
    char letter[2] = {kName[i], 0};
    std::uint16_t c = glowingText(movie, letter, title, 300, {80, 160, 255, 60}, 100,
                                  {238, 244, 255});
    // Letters start two frames apart, from frame 8 to frame 26. Each is a character of its own
    // because each moves separately.
    int start = 8 + 2 * i;
    actors.push_back({c, depth++, start, letterMatrix, fadeIn, x + i * title.advance(), 2300,
                      start});
  }
  actors.push_back({underline(movie), depth++, 30, barMatrix, opaque, kWidth / 2, 3400, 30});

  const Lettering small{.unit = 60};
  std::uint16_t version = glowingText(movie, kVersion, small, 140, {255, 190, 80, 50}, 50,
                                      {255, 206, 110});
  actors.push_back({version, depth++, 42, still, fadeIn,
                    (kWidth - textWidth(kVersion, small)) / 2, 3700, 42});

  const Lettering tiny{.unit = 34};
  std::uint16_t tagline = glowingText(movie, kTagline, tiny, 90, {120, 160, 220, 40}, 32,
                                      {176, 196, 226});
  actors.push_back({tagline, depth++, 52, still, fadeIn,
                    (kWidth - textWidth(kTagline, tiny)) / 2, 4650, 52});

  showFrames(movie, actors);
  // The note the panel shows for it; ASCII, which reads the same in every ANSI code page.
  std::vector<std::uint8_t> bytes = movie.bytes();
  // Goes on after the movie is complete, so the length in the movie's header does not cover the
  // note.
  appendNoteTrailer(bytes, {{'V', "1.0"},
                            {'M', "Marlowvane 1.0"},
                            {'A', "Marlowvane"},
                            {'C', "Marlowvane"},
                            {'N', "Plays Flash movies and makes them into programs, screen savers "
                                  "and web pages."}});
  return bytes;
}

}  // namespace shipped
