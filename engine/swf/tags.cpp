/*
 * Turns a numeric tag code into its readable name with one switch, mixing the enumerators of
 * tags.h with plain numbers. The function keeps no state and allocates nothing, so it can be
 * called at any time with whatever code a file holds.
 */
#include "engine/swf/tags.h"

namespace engine::swf::tag {

// The names are string literals, so the pointer stays valid for the whole run and the caller must
// not free it.
const char* name(std::uint16_t code) {
  switch (code) {
    case End: return "End";
    case ShowFrame: return "ShowFrame";
    case DefineShape: return "DefineShape";
    case PlaceObject: return "PlaceObject";
    case RemoveObject: return "RemoveObject";
    // A plain number and an enumerator of the same value are the same label to the switch. Adding
    // a case for DefineBits, which is 6, next to this one would not compile; replace the number
    // instead.
    case 6: return "DefineBits";
    case 7: return "DefineButton";
    case 8: return "JPEGTables";
    case SetBackgroundColor: return "SetBackgroundColor";
    case DefineFont: return "DefineFont";
    case DefineText: return "DefineText";
    case DoAction: return "DoAction";
    case DefineFontInfo: return "DefineFontInfo";
    case DefineSound: return "DefineSound";
    case StartSound: return "StartSound";
    case DefineButtonSound: return "DefineButtonSound";
    case SoundStreamHead: return "SoundStreamHead";
    case SoundStreamBlock: return "SoundStreamBlock";
    case 20: return "DefineBitsLossless";
    case 21: return "DefineBitsJPEG2";
    case DefineShape2: return "DefineShape2";
    case 24: return "Protect";
    case PlaceObject2: return "PlaceObject2";
    case RemoveObject2: return "RemoveObject2";
    case DefineShape3: return "DefineShape3";
    case DefineText2: return "DefineText2";
    case 34: return "DefineButton2";
    case 35: return "DefineBitsJPEG3";
    case 36: return "DefineBitsLossless2";
    case DefineEditText: return "DefineEditText";
    case DefineSprite: return "DefineSprite";
    case FrameLabel: return "FrameLabel";
    case SoundStreamHead2: return "SoundStreamHead2";
    case 46: return "DefineMorphShape";
    case DefineFont2: return "DefineFont2";
    case 56: return "ExportAssets";
    case 57: return "ImportAssets";
    case 58: return "EnableDebugger";
    case DoInitAction: return "DoInitAction";
    case 60: return "DefineVideoStream";
    case 61: return "VideoFrame";
    case DefineFontInfo2: return "DefineFontInfo2";
    case 64: return "EnableDebugger2";
    case 65: return "ScriptLimits";
    case 66: return "SetTabIndex";
    case 69: return "FileAttributes";
    case PlaceObject3: return "PlaceObject3";
    case 71: return "ImportAssets2";
    case 73: return "DefineFontAlignZones";
    case 74: return "CSMTextSettings";
    case DefineFont3: return "DefineFont3";
    case 77: return "Metadata";
    case 78: return "DefineScalingGrid";
    case 83: return "DefineShape4";
    case 84: return "DefineMorphShape2";
    case 86: return "DefineSceneAndFrameLabelData";
    case SymbolClass: return "SymbolClass";
    case 88: return "DefineFontName";
    case 90: return "DefineBitsJPEG4";
    case StartSound2: return "StartSound2";
    // Codes come from the file and can be ones with no case here, such as 999. A caller has to
    // test for null before it prints or compares the result.
    default: return nullptr;
  }
}

}  // namespace engine::swf::tag
