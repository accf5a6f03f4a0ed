#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/player/host.h"
#include "engine/player/player.h"
#include "platform/audio/acm_mp3.h"
#include "platform/audio/wave_out.h"
#include "platform/flash/dib_surface.h"
#include "platform/flash/frame_clock.h"
#include "platform/flash/gdi_fonts.h"
#include "platform/forms/control.h"
#include "platform/imaging/wic_decoder.h"

namespace platform {

struct ShockwaveFlashArgs {
  forms::Bounds at;  // twips
  bool visible = true;
  const char* name = "ShockwaveFlash1";
};

// The Flash control every player window hosts: our engine in a child window
// of the class the old control's window had ("ATL:1004F668"), so that the
// programs find and subclass it as they always did. It draws into a DIB
// section and advances on a window timer paced at the movie's frame rate.
// A missing or broken movie leaves it empty; nothing it is given crashes it.
class ShockwaveFlash : public forms::Control, private engine::Host {
 public:
  static constexpr const wchar_t* kWindowClass = L"ATL:1004F668";

  ShockwaveFlash(forms::Container& parent, const ShockwaveFlashArgs& a);
  ~ShockwaveFlash() override;

  // Loads the movie file at the path (""), or unloads. Movie() is the
  // loaded movie's path, "" when none (also when the file could not be
  // played).
  void setMovie(const std::string& path);
  const std::string& Movie() const { return path_; }

  void Play();
  void Stop();
  void Back();
  void Forward();
  void Rewind();
  void GotoFrame(std::int32_t frame);  // 0-based
  std::int32_t FrameNum() const;      // 0-based
  bool Playing() const;
  void setPlaying(bool on);
  bool Loop() const { return player_.loop(); }
  void setLoop(bool on) { player_.setLoop(on); }
  // 0 low, 1 high, 2 automatic (starts low, rises while frames keep time).
  void setQuality(int quality);
  // 50 zooms in, 200 out, 0 shows the whole movie.
  void Zoom(int percent);
  // red * 65536 + green * 256 + blue; takes effect from the next movie.
  void setBackgroundColor(std::int32_t rgb);

  // The movie's FSCommand (command, arguments) and other URLs it asks for.
  std::function<void(const std::string&, const std::string&)> onFSCommand;
  std::function<void(const std::string& url, const std::string& target)> onGetURL;

  // For the pacing measurement and tests: the engine playing here.
  const engine::Player& player() const { return player_; }
  // For tests: whether a sound device took the movie's sound, the frames
  // handed to it, and the loudest sample so far.
  bool audioOpen() const { return audio_.isOpen(); }
  std::uint64_t audioFramesWritten() const { return audio_.framesWritten(); }
  int audioPeak() const { return audioPeak_; }

 protected:
  LRESULT handleMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) override;

 private:
  double nowMs() override;
  void fsCommand(std::string_view command, std::string_view arguments) override;
  void getUrl(std::string_view url, std::string_view target) override;
  engine::sound::Mp3DecoderFactory* mp3Decoders() override { return &mp3_; }
  std::string legacyTextToUtf8(std::string_view bytes) override;
  // A movie's loads come from beside its file, the local disk only.
  bool readUrl(std::string_view url, std::vector<std::uint8_t>& out) override;
  bool deviceGlyph(std::string_view name, bool bold, bool italic, char32_t code, engine::swf::GlyphOutline& outline,
                   float& advance) override;
  bool deviceFontMetrics(std::string_view name, bool bold, bool italic, float& ascent, float& descent) override;

  void fitViewToWindow();
  void tick();
  void restartClock();
  void scheduleTick();
  void invalidateChanges();
  void paint();
  void startAudio();
  void fillAudio(std::int16_t* samples, std::size_t frames);
  void drainAudio(double nowMs);

  WicDecoder images_;
  AcmMp3Decoders mp3_;
  GdiFonts fonts_;  // before the player, which may ask for glyphs until it goes
  engine::Player player_{this};
  bool tracking_ = false;  // asked for WM_MOUSELEAVE
  WaveOut audio_;
  std::vector<std::int16_t> drain_;
  double drainedToMs_ = 0;
  int audioPeak_ = 0;
  bool streaming_ = false;  // a stream sound sets the pace
  DibSurface dib_;
  FrameClock clock_;
  std::string path_;
  std::uint32_t background_ = 0xFFFFFF;  // red * 65536 + green * 256 + blue
};

}  // namespace platform
