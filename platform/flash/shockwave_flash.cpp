#include "platform/flash/shockwave_flash.h"

#include <vector>

#include "engine/player/local_url.h"
#include "platform/flash/local_files.h"
#include "platform/text/wide.h"

namespace platform {

namespace {

constexpr UINT_PTR kFrameTimer = 1;
// Frames one tick may run to catch up with the stream sound heard.
constexpr int kMaxStreamCatchUp = 8;
constexpr unsigned kStreamPollMs = 10;
// Far beyond any movie of the era, and below what a 64-bit process could
// not hold: a larger file is refused rather than read.
constexpr LONGLONG kMaxMovieBytes = 1LL << 30;

void registerWindowClass() {
  static bool done = false;
  if (done) return;
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = ShockwaveFlash::kWindowClass;
  RegisterClassW(&wc);
  done = true;
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
  HANDLE f = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(f, &size) && size.QuadPart <= kMaxMovieBytes;
  if (ok) {
    out.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD got = 0;
    ok = out.empty() || (ReadFile(f, out.data(), static_cast<DWORD>(out.size()), &got, nullptr) &&
                         got == out.size());
  }
  CloseHandle(f);
  return ok;
}

engine::Rgba rgbaOf(std::uint32_t rgb) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
          static_cast<std::uint8_t>(rgb), 255};
}

}  // namespace

ShockwaveFlash::ShockwaveFlash(forms::Container& parent, const ShockwaveFlashArgs& a)
    : Control(parent, a.name) {
  player_.setImageDecoder(&images_);
  registerWindowClass();
  create(kWindowClass, WS_CLIPSIBLINGS, 0, a.at, "", a.visible, true);
  fitViewToWindow();
}

ShockwaveFlash::~ShockwaveFlash() {
  if (hwnd_) KillTimer(hwnd_, kFrameTimer);
  audio_.close();
}

void ShockwaveFlash::setMovie(const std::string& path) {
  KillTimer(hwnd_, kFrameTimer);
  audio_.close();
  player_.unload();
  path_.clear();
  std::vector<std::uint8_t> bytes;
  if (!path.empty() && readWholeFile(path, bytes) && player_.load(bytes).ok()) {
    path_ = path;
    fitViewToWindow();
    startAudio();
    restartClock();
  }
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void ShockwaveFlash::Play() {
  if (!player_.loaded()) return;
  player_.play();
  restartClock();
}

void ShockwaveFlash::Stop() { player_.stop(); }

void ShockwaveFlash::Back() {
  player_.back();
  invalidateChanges();
}

void ShockwaveFlash::Forward() {
  player_.forward();
  invalidateChanges();
}

void ShockwaveFlash::Rewind() {
  player_.rewind();
  invalidateChanges();
}

void ShockwaveFlash::GotoFrame(std::int32_t frame) {
  if (frame < 0) frame = 0;
  player_.gotoFrame(static_cast<std::uint32_t>(frame));
  invalidateChanges();
}

std::int32_t ShockwaveFlash::FrameNum() const {
  return static_cast<std::int32_t>(player_.currentFrame());
}

bool ShockwaveFlash::Playing() const { return player_.playing(); }

void ShockwaveFlash::setPlaying(bool on) { on ? Play() : Stop(); }

void ShockwaveFlash::setQuality(int quality) {
  player_.setQuality(quality == 0   ? engine::Quality::Low
                     : quality == 2 ? engine::Quality::AutoLow
                                    : engine::Quality::High);
  invalidateChanges();
}

void ShockwaveFlash::Zoom(int percent) {
  player_.zoom(percent);
  invalidateChanges();
}

void ShockwaveFlash::setBackgroundColor(std::int32_t rgb) {
  background_ = static_cast<std::uint32_t>(rgb) & 0xFFFFFF;
  player_.setBackgroundColor(rgbaOf(background_));
}

// Old movies' text is in the author's code page, taken to be the system's.
std::string ShockwaveFlash::legacyTextToUtf8(std::string_view bytes) { return fromAnsi(bytes); }

bool ShockwaveFlash::readUrl(std::string_view url, std::vector<std::uint8_t>& out) {
  std::string path;
  return !path_.empty() && engine::localPathOf(path_, url, path) && readLocalFile(path, engine::kMaxLoadBytes, out);
}

bool ShockwaveFlash::deviceGlyph(std::string_view name, bool bold, bool italic, char32_t code,
                                 engine::swf::GlyphOutline& outline, float& advance) {
  return fonts_.glyph(name, bold, italic, code, outline, advance);
}

bool ShockwaveFlash::deviceFontMetrics(std::string_view name, bool bold, bool italic, float& ascent, float& descent) {
  return fonts_.metrics(name, bold, italic, ascent, descent);
}

double ShockwaveFlash::nowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void ShockwaveFlash::fsCommand(std::string_view command, std::string_view arguments) {
  if (onFSCommand) onFSCommand(std::string(command), std::string(arguments));
}

void ShockwaveFlash::getUrl(std::string_view url, std::string_view target) {
  if (onGetURL) onGetURL(std::string(url), std::string(target));
}

// The window's first WM_SIZE comes before the control sees its messages.
void ShockwaveFlash::fitViewToWindow() {
  RECT r;
  GetClientRect(hwnd_, &r);
  player_.setViewSize(r.right, r.bottom);
}

void ShockwaveFlash::restartClock() {
  float rate = player_.frameRate();
  // A rate of 0 (or a silly one) plays as Flash Player did: a sane pace.
  if (!(rate >= 1)) rate = 12;
  if (rate > 120) rate = 120;
  clock_.start(nowMs(), 1000.0 / rate);
  scheduleTick();
}

// While a stream paces the timeline, the next frame is due when the sound
// heard reaches it, which the clock cannot foresee: look often.
void ShockwaveFlash::scheduleTick() {
  if (!player_.loaded()) return;
  unsigned ms = clock_.msUntilNext(nowMs());
  if (streaming_ && ms > kStreamPollMs) ms = kStreamPollMs;
  SetTimer(hwnd_, kFrameTimer, ms, nullptr);
}

// Sprites run on their own while the main timeline is stopped, so the clock
// runs as long as a movie is loaded. While a stream sound plays on the main
// timeline, the sound heard sets the pace instead: frames are dropped to
// catch up with it, and held while the timeline is ahead.
void ShockwaveFlash::tick() {
  double now = nowMs();
  int n = clock_.due(now);
  if (player_.hasSound()) {
    if (audio_.isOpen())
      audio_.refill();
    else
      drainAudio(now);
    int due = player_.streamFramesDue(audio_.lag());
    streaming_ = due >= 0;
    if (streaming_) n = due < kMaxStreamCatchUp ? due : kMaxStreamCatchUp;
  }
  for (; n > 0 && player_.loaded(); --n) player_.advance();
  invalidateChanges();
  scheduleTick();
}

void ShockwaveFlash::startAudio() {
  drainedToMs_ = nowMs();
  streaming_ = false;
  if (!player_.hasSound()) return;
  audio_.open(hwnd_, [this](std::int16_t* s, std::size_t frames) { fillAudio(s, frames); });
}

void ShockwaveFlash::fillAudio(std::int16_t* samples, std::size_t frames) {
  player_.mixAudio(samples, frames);
  for (std::size_t i = 0; i < 2 * frames; ++i) {
    int v = samples[i] < 0 ? -samples[i] : samples[i];
    if (v > audioPeak_) audioPeak_ = v;
  }
}

// No device (a test machine, a server): the sound is mixed at the clock's
// pace and dropped, so sounds end and streams pace the timeline as if heard.
void ShockwaveFlash::drainAudio(double now) {
  double ms = now - drainedToMs_;
  if (ms > 500) {  // the machine stalled: let that time go
    drainedToMs_ = now - 500;
    ms = 500;
  }
  auto frames = static_cast<std::size_t>(ms * 44.1);
  drainedToMs_ += static_cast<double>(frames) / 44.1;
  drain_.resize(2 * 4096);
  for (std::size_t done = 0; done < frames;) {
    std::size_t n = frames - done < 4096 ? frames - done : 4096;
    player_.mixAudio(drain_.data(), n);
    done += n;
  }
}

void ShockwaveFlash::invalidateChanges() {
  if (!player_.needsRender()) return;
  engine::IntRect d = player_.dirtyRect();
  RECT r{d.x0, d.y0, d.x1, d.y1};
  InvalidateRect(hwnd_, &r, FALSE);
}

void ShockwaveFlash::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT client;
  GetClientRect(hwnd_, &client);
  if (dib_.resize(client.right, client.bottom)) {
    if (!player_.loaded()) {
      dib_.fill(RGB(background_ >> 16, (background_ >> 8) & 255, background_ & 255));
    } else if (player_.needsRender()) {
      GdiFlush();
      player_.render(dib_.surface());
    }
    dib_.blit(dc, ps.rcPaint);
  }
  EndPaint(hwnd_, &ps);
}

LRESULT ShockwaveFlash::handleMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      player_.setViewSize(LOWORD(lp), HIWORD(lp));
      InvalidateRect(hwnd_, nullptr, FALSE);
      break;
    case MM_WOM_DONE:
      audio_.bufferDone(wp, lp);
      return 0;
    case WM_TIMER:
      if (wp == kFrameTimer) {
        tick();
        return 0;
      }
      break;
    case WM_MOUSEMOVE: {
      if (!tracking_) {
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd_, 0};
        tracking_ = TrackMouseEvent(&t);
      }
      player_.mouseMove(static_cast<float>(static_cast<short>(LOWORD(lp))),
                        static_cast<float>(static_cast<short>(HIWORD(lp))));
      invalidateChanges();
      break;
    }
    case WM_MOUSELEAVE:
      tracking_ = false;
      player_.mouseLeave();
      invalidateChanges();
      break;
    case WM_LBUTTONDOWN:
      SetCapture(hwnd_);
      player_.mouseDown();
      invalidateChanges();
      break;
    case WM_LBUTTONUP:
      // Released before the capture goes, which would read as a cancel.
      player_.mouseUp();
      if (GetCapture() == hwnd_) ReleaseCapture();
      invalidateChanges();
      break;
    case WM_CAPTURECHANGED:
      // The host took the mouse (to drag its window, say): no click here.
      if (reinterpret_cast<HWND>(lp) != hwnd_) {
        player_.mouseCancel();
        invalidateChanges();
      }
      break;
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT && player_.handCursor()) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      int key = static_cast<int>(wp);
      if (m == WM_KEYDOWN)
        player_.keyDown(key, static_cast<int>(MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_CHAR) & 0x7FFF));
      else
        player_.keyUp(key);
      invalidateChanges();
      break;
    }
  }
  return Control::handleMessage(w, m, wp, lp);
}

}  // namespace platform
