#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/swfwriter/bit_writer.h"

// Builds SWF movies from code: the shipped movies and every test movie are
// made with it, so each fixture shows what it is.
namespace swfwriter {

struct Rect {  // twips
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Matrix {
  double scaleX = 1, scaleY = 1, rotate0 = 0, rotate1 = 0;
  std::int32_t translateX = 0, translateY = 0;  // twips
};

namespace tag {
enum : std::uint16_t {
  End = 0, ShowFrame = 1, DefineShape = 2, PlaceObject = 4, RemoveObject = 5,
  SetBackgroundColor = 9, DoAction = 12, DefineShape2 = 22, PlaceObject2 = 26,
  RemoveObject2 = 28, DefineShape3 = 32, DefineSprite = 39, FrameLabel = 43,
  PlaceObject3 = 70, DefineShape4 = 83,
};
}

// bits: the width of each field; -1 takes the fewest that hold the values.
void writeRect(BitWriter& w, const Rect& r, int bits = -1);
void writeMatrix(BitWriter& w, const Matrix& m);
void writeRgb(BitWriter& w, const Rgba& c);
void writeRgba(BitWriter& w, const Rgba& c);

class MovieWriter {
 public:
  struct Header {
    std::uint8_t version = 6;
    Rect stage{0, 11000, 0, 8000};  // 550 x 400 pixels
    std::uint16_t rate = 12 << 8;   // frames per second, 8.8 fixed point
    std::int32_t frameCount = -1;   // -1: the number of ShowFrame tags written
    int stageBits = -1;             // field width of the stage rectangle; -1: the fewest
  };

  MovieWriter() : MovieWriter(Header{}) {}
  explicit MovieWriter(Header header) : header_(header) {}

  void tag(std::uint16_t code, const std::vector<std::uint8_t>& body);
  void backgroundColor(Rgba c);
  // A rectangle filled with one colour (DefineShape3); returns its character id.
  std::uint16_t defineRectangle(const Rect& bounds, Rgba fill);
  void place(std::uint16_t character, std::uint16_t depth, const Matrix& m = {});
  void remove(std::uint16_t depth);
  void showFrame();

  std::uint16_t newCharacterId() { return nextId_++; }
  int framesShown() const { return frames_; }

  // The complete movie: header, tags, End. Compressed gives a "CWS" movie.
  std::vector<std::uint8_t> bytes(bool compressed = false) const;

  // Header and tag bytes with a declared length of exactly the file size.
  static void writeTagHeader(BitWriter& w, std::uint16_t code, std::uint32_t length);

 private:
  Header header_;
  BitWriter tags_;
  std::uint16_t nextId_ = 1;
  int frames_ = 0;
};

// Appends a note trailer of raw records (tag letter, data bytes) behind a
// movie, as "QZ", the records and two zero bytes. Tests make malformed
// trailers by hand from these bytes.
void appendNoteTrailer(std::vector<std::uint8_t>& movie,
                       const std::vector<std::pair<char, std::string>>& records);

}  // namespace swfwriter
