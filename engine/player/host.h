#pragma once
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sound/decoder.h"
#include "engine/swf/font.h"

namespace engine {

// What the engine needs from whoever hosts it. The Flash control implements
// it over Win32; tests fake it. Image decoding, device text and audio join
// it when the engine learns to use them.
class Host {
 public:
  virtual ~Host() = default;
  // A monotonic clock in milliseconds, for pacing and automatic quality.
  virtual double nowMs() = 0;
  // FSCommand and getURL requests a movie's script makes.
  virtual void fsCommand(std::string_view command, std::string_view arguments) = 0;
  virtual void getUrl(std::string_view url, std::string_view target) = 0;
  // Decoders for MP3 sound; null leaves it silent.
  virtual sound::Mp3DecoderFactory* mp3Decoders() { return nullptr; }
  // A script's trace() line; players have nowhere to show it.
  virtual void trace(std::string_view /*line*/) {}
  // Wall-clock time for the script's Date, in ms since 1970 UTC.
  virtual double epochMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
  }
  virtual int timezoneOffsetMinutes() { return 0; }  // minutes east of UTC
  // Where the movie came from, as its _url shows it.
  virtual std::string movieUrl() { return {}; }
  // The bytes of the local file a movie's load names (loadVariables,
  // LoadVars, XML, loadMovie), a relative URL taken from the movie's own
  // folder; see localPathOf. Anything not local, missing or larger than
  // kMaxLoadBytes fails alike. Hosts without files (the fuzzer) read nothing.
  virtual bool readUrl(std::string_view /*url*/, std::vector<std::uint8_t>& /*out*/) { return false; }
  // Device text: the outline of `code` in the system's font `name` (a
  // movie's font name, or _sans, _serif, _typewriter), in em units of
  // GlyphOutline::kEmUnits, and its advance in the same units. False when
  // the host has no such font or glyph; the engine then draws nothing.
  virtual bool deviceGlyph(std::string_view /*name*/, bool /*bold*/, bool /*italic*/, char32_t /*code*/,
                           swf::GlyphOutline& /*outline*/, float& /*advance*/) {
    return false;
  }
  // The font's ascent and descent, in the same em units.
  virtual bool deviceFontMetrics(std::string_view /*name*/, bool /*bold*/, bool /*italic*/, float& /*ascent*/,
                                 float& /*descent*/) {
    return false;
  }
  // Text of movies of version 5 and older, stored in the author's ANSI code
  // page. Without a better idea, Latin-1.
  virtual std::string legacyTextToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return out;
  }
};

}  // namespace engine
