/*
 * Decodes MP3 data to 16-bit PCM through the Audio Compression Manager. Blocks given to decode
 * collect in pending_; the first valid frame header found there sets the rate and channels with
 * which open creates the stream. After that each call converts what is pending, appends the
 * samples to the output and removes the bytes the codec used. No samples come out before the
 * stream is open.
 */
#include "platform/audio/acm_mp3.h"

#include <windows.h>
// The lean Windows header leaves out the multimedia types the codec header needs.
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <vector>

namespace platform {
namespace {

// bytes is the length of one frame without its padding byte.
struct FrameInfo {
  int rate = 0, channels = 0, bytes = 0;
};

// The first MPEG audio frame header in `d`: the codec must be opened for
// the rate and channels the frames really have.
bool firstFrame(const std::vector<std::uint8_t>& d, FrameInfo& f) {
  static const int kRates[3] = {44100, 48000, 32000};
  static const int kKbps1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kKbps2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  for (std::size_t i = 0; i + 4 <= d.size(); ++i) {
    // A frame starts with eleven set bits: all of one byte and the top three of the next. Other
    // data can look the same, so the fields are checked as well.
    if (d[i] != 0xFF || (d[i + 1] & 0xE0) != 0xE0) continue;
    int version = (d[i + 1] >> 3) & 3;  // 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5
    int layer = (d[i + 1] >> 1) & 3;    // 1: layer III
    int rateIndex = (d[i + 2] >> 2) & 3, kbpsIndex = d[i + 2] >> 4;
    // Skips reserved values, other layers, and the bitrate indexes 0 and 15, which name no usable
    // rate and are 0 in the tables.
    if (version == 1 || layer != 1 || rateIndex == 3 || kbpsIndex == 0 || kbpsIndex == 15) continue;
    // MPEG 2 halves the MPEG 1 rate and MPEG 2.5 quarters it: 44100 becomes 22050 or 11025.
    f.rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    f.channels = (d[i + 3] >> 6) == 3 ? 1 : 2;
    int kbps = version == 3 ? kKbps1[kbpsIndex] : kKbps2[kbpsIndex];
    // At 128 kbps and 44100 Hz this is 144000 * 128 / 44100 = 417, rounded down.
    f.bytes = (version == 3 ? 144000 : 72000) * kbps / f.rate;
    return true;
  }
  return false;
}

class AcmMp3Decoder : public engine::sound::Decoder {
 public:
  ~AcmMp3Decoder() override {
    if (stream_) acmStreamClose(stream_, 0);
  }

  void decode(std::span<const std::uint8_t> data, engine::sound::Pcm& out) override {
    pending_.insert(pending_.end(), data.begin(), data.end());
    if (!stream_ && !failed_) open();
    if (!stream_) {
      pending_.clear();
      return;
    }
    out.rate = info_.rate;
    out.channels = info_.channels;
    // Converts until the codec takes no more: it keeps a partial frame's
    // bytes for the next block.
    for (int round = 0; round < 1024 && !pending_.empty(); ++round) {
      std::vector<std::uint8_t> pcm(65536);
      ACMSTREAMHEADER h{};
      h.cbStruct = sizeof h;
      h.pbSrc = pending_.data();
      h.cbSrcLength = static_cast<DWORD>(pending_.size());
      h.pbDst = pcm.data();
      h.cbDstLength = static_cast<DWORD>(pcm.size());
      if (acmStreamPrepareHeader(stream_, &h, 0) != 0) break;
      MMRESULT r = acmStreamConvert(stream_, &h, ACM_STREAMCONVERTF_BLOCKALIGN);
      DWORD used = h.cbSrcLengthUsed, got = h.cbDstLengthUsed;
      // Unpreparing needs the same lengths the header was prepared with. It must also come before
      // the erase below, as the header still points into pending_.
      h.cbSrcLength = static_cast<DWORD>(pending_.size());
      h.cbDstLength = static_cast<DWORD>(pcm.size());
      acmStreamUnprepareHeader(stream_, &h, 0);
      if (r != 0) break;
      const auto* s = reinterpret_cast<const std::int16_t*>(pcm.data());
      // got counts bytes, so half of it is the number of 16-bit samples, both channels counted.
      out.samples.insert(out.samples.end(), s, s + got / 2);
      if (used > pending_.size()) used = static_cast<DWORD>(pending_.size());
      pending_.erase(pending_.begin(), pending_.begin() + used);
      // Without this, a partial frame the codec will not take would be offered again until the
      // round limit.
      if (used == 0 && got == 0) break;
    }
  }

 private:
  void open() {
    // Must come first, since both formats below are filled from info_.
    if (!firstFrame(pending_, info_)) {
      // Wait for a header, but not through a whole movie of something else.
      if (pending_.size() > 65536) failed_ = true;
      return;
    }
    MPEGLAYER3WAVEFORMAT in{};
    in.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    in.wfx.nChannels = static_cast<WORD>(info_.channels);
    in.wfx.nSamplesPerSec = static_cast<DWORD>(info_.rate);
    // Frames per second times bytes per frame. An MPEG 1 frame holds 1152 samples and its rates
    // start at 32000; the lower versions hold 576 and stay below that. For 417 bytes at 44100 Hz
    // the result is 15963.
    in.wfx.nAvgBytesPerSec = static_cast<DWORD>(info_.bytes * info_.rate / (info_.rate >= 32000 ? 1152 : 576));
    in.wfx.nBlockAlign = 1;
    in.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    in.wID = MPEGLAYER3_ID_MPEG;
    in.fdwFlags = MPEGLAYER3_FLAG_PADDING_ISO;
    in.nBlockSize = static_cast<WORD>(info_.bytes);
    in.nFramesPerBlock = 1;
    WAVEFORMATEX pcm{};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    pcm.nChannels = static_cast<WORD>(info_.channels);
    pcm.nSamplesPerSec = static_cast<DWORD>(info_.rate);
    pcm.wBitsPerSample = 16;
    pcm.nBlockAlign = static_cast<WORD>(2 * info_.channels);
    pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
    if (acmStreamOpen(&stream_, nullptr, &in.wfx, &pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) != 0) {
      stream_ = nullptr;
      failed_ = true;  // no MP3 codec here: the sound stays silent
    }
  }

  HACMSTREAM stream_ = nullptr;
  // Once set it stays set: later blocks are dropped and open is not tried again.
  bool failed_ = false;
  FrameInfo info_;
  std::vector<std::uint8_t> pending_;
};

}  // namespace

// The given format is not used, as the frame headers decide. Each decoder has its own stream and
// pending bytes.
std::unique_ptr<engine::sound::Decoder> AcmMp3Decoders::makeMp3Decoder(const engine::sound::Format&) {
  return std::make_unique<AcmMp3Decoder>();
}

}  // namespace platform
