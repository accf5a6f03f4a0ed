/*
 * Gives tag codes their names as plain 16-bit constants, so a code read from a file compares with
 * them without a cast, and declares the lookup from code to printable name.
 */
#pragma once
#include <cstdint>

namespace engine::swf::tag {

enum : std::uint16_t {
  End = 0, ShowFrame = 1, DefineShape = 2, PlaceObject = 4, RemoveObject = 5,
  SetBackgroundColor = 9, DoAction = 12, DefineShape2 = 22, PlaceObject2 = 26,
  RemoveObject2 = 28, DefineShape3 = 32, DefineSprite = 39, FrameLabel = 43,
  DoInitAction = 59, PlaceObject3 = 70, DefineShape4 = 83,
  DefineSound = 14, StartSound = 15, SoundStreamHead = 18, SoundStreamBlock = 19,
  SoundStreamHead2 = 45, SymbolClass = 76, StartSound2 = 89,
  ExportAssets = 56,
  DefineButton = 7, DefineButtonSound = 17, DefineButtonCxform = 23, DefineButton2 = 34,
  DefineMorphShape = 46,
  DefineMorphShape2 = 84,
  DefineFont = 10, DefineText = 11, DefineFontInfo = 13, DefineText2 = 33, DefineEditText = 37,
  DefineFont2 = 48, DefineFontInfo2 = 62, DefineFont3 = 75,
};
// The image tags. Both enums are unnamed, so their enumerators share the namespace and a name can
// stand in only one of them.
enum : std::uint16_t {
  DefineBits = 6, JPEGTables = 8, DefineBitsLossless = 20, DefineBitsJPEG2 = 21,
  DefineBitsJPEG3 = 35, DefineBitsLossless2 = 36, DefineBitsJPEG4 = 90,
};

const char* name(std::uint16_t code);  // nullptr for a code we do not know

}  // namespace engine::swf::tag
