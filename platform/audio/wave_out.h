#pragma once
#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// 44.1 kHz 16-bit stereo out through waveOut. The device hands each played
// buffer back to a window as MM_WOM_DONE, and that window's thread fills it
// again: the engine is only ever touched on the thread that runs it, with
// no thread or lock of ours.
class WaveOut {
 public:
  using Fill = std::function<void(std::int16_t* samples, std::size_t frames)>;
  static constexpr int kBuffers = 4;
  static constexpr std::size_t kFramesPerBuffer = 2048;  // 46 ms

  WaveOut() = default;
  ~WaveOut() { close(); }
  WaveOut(const WaveOut&) = delete;
  WaveOut& operator=(const WaveOut&) = delete;

  // Starts playing what `fill` gives; false when no device opens (a test
  // machine, a muted box): then nothing else happens.
  bool open(HWND notify, Fill fill);
  void close();
  bool isOpen() const { return device_ != nullptr; }

  // For the window's MM_WOM_DONE: refills the buffer and queues it again.
  void bufferDone(WPARAM device, LPARAM header);
  // Queues the buffers held back for running ahead of the clock; the owner
  // calls it on its timer.
  void refill();
  // Frames handed to the device and not yet heard.
  std::uint64_t lag() const;
  std::uint64_t framesWritten() const { return written_; }

 private:
  struct Buffer {
    WAVEHDR header{};
    std::vector<std::int16_t> samples;
    bool queued = false;
  };
  void queue(Buffer& b);
  std::uint64_t framesDueByClock() const;

  HWAVEOUT device_ = nullptr;
  Buffer buffers_[kBuffers];
  Fill fill_;
  std::uint64_t written_ = 0;
  ULONGLONG openedMs_ = 0;
  DWORD_PTR generation_ = 0;  // tells a stale MM_WOM_DONE from a live one
};

}  // namespace platform
