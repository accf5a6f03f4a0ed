/*
 * Selects the platform's image decoder at compile time and shares one instance, built on first
 * use.
 */
#include "tools/swfrender/image_decoding.h"

#ifdef _WIN32
#include "platform/imaging/wic_decoder.h"
#else
#include "tools/image_decoder/library_decoder.h"
#endif

namespace swfrender {

engine::ImageDecoder& imageDecoder() {
#ifdef _WIN32
  static platform::WicDecoder decoder;
#else
  static image_decoder::LibraryDecoder decoder;
#endif
  return decoder;
}

}  // namespace swfrender
