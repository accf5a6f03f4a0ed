#include "platform/audio/wave_out.h"

namespace platform {

bool WaveOut::open(HWND notify, Fill fill) {
  close();
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.nSamplesPerSec = 44100;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 4;
  f.nAvgBytesPerSec = 44100 * 4;
  HWAVEOUT device = nullptr;
  if (waveOutOpen(&device, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(notify), 0, CALLBACK_WINDOW) !=
      MMSYSERR_NOERROR)
    return false;
  device_ = device;
  fill_ = std::move(fill);
  written_ = 0;
  openedMs_ = GetTickCount64();
  ++generation_;
  for (Buffer& b : buffers_) {
    b.queued = false;
    b.samples.assign(2 * kFramesPerBuffer, 0);
    b.header = WAVEHDR{};
    b.header.lpData = reinterpret_cast<LPSTR>(b.samples.data());
    b.header.dwBufferLength = static_cast<DWORD>(b.samples.size() * sizeof(std::int16_t));
    b.header.dwUser = generation_;
    waveOutPrepareHeader(device_, &b.header, sizeof b.header);
  }
  for (Buffer& b : buffers_) queue(b);
  return true;
}

void WaveOut::close() {
  if (!device_) return;
  HWAVEOUT device = device_;
  device_ = nullptr;
  // Returns every queued buffer; their MM_WOM_DONE messages come later and
  // are then ignored as stale.
  waveOutReset(device);
  for (Buffer& b : buffers_) waveOutUnprepareHeader(device, &b.header, sizeof b.header);
  waveOutClose(device);
  fill_ = nullptr;
}

void WaveOut::queue(Buffer& b) {
  fill_(b.samples.data(), kFramesPerBuffer);
  b.queued = waveOutWrite(device_, &b.header, sizeof b.header) == MMSYSERR_NOERROR;
  if (b.queued) written_ += kFramesPerBuffer;
}

// What the clock allows: the time since opening and a full queue more.
std::uint64_t WaveOut::framesDueByClock() const {
  return (GetTickCount64() - openedMs_) * 441 / 10 + kBuffers * kFramesPerBuffer;
}

void WaveOut::bufferDone(WPARAM device, LPARAM header) {
  if (!device_ || reinterpret_cast<HWAVEOUT>(device) != device_) return;
  for (Buffer& b : buffers_)
    if (reinterpret_cast<LPARAM>(&b.header) == header && b.header.dwUser == generation_ && (b.header.dwFlags & WHDR_DONE))
      b.queued = false;
  refill();
}

// A device that hands buffers back faster than it can play them (a null
// sink) is not followed past the clock: the movie's sound, and the timeline
// its stream paces, keep real time.
void WaveOut::refill() {
  if (!device_) return;
  for (Buffer& b : buffers_)
    if (!b.queued && written_ < framesDueByClock()) queue(b);
}

std::uint64_t WaveOut::lag() const {
  if (!device_) return 0;
  std::uint64_t queued = 0;
  for (const Buffer& b : buffers_) queued += b.queued ? kFramesPerBuffer : 0;
  MMTIME t{};
  t.wType = TIME_SAMPLES;
  if (waveOutGetPosition(device_, &t, sizeof t) != MMSYSERR_NOERROR || t.wType != TIME_SAMPLES) return queued;
  std::uint64_t played = t.u.sample;
  // No more than is queued can be unheard, whatever a driver reports.
  std::uint64_t lag = written_ > played ? written_ - played : 0;
  return lag < queued ? lag : queued;
}

}  // namespace platform
