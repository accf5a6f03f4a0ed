#include "tools/mp3/mpg123_decoder.h"

#include <mpg123.h>

namespace mp3 {
namespace {

class Mpg123Decoder : public engine::sound::Decoder {
 public:
  Mpg123Decoder() {
#if MPG123_API_VERSION < 46
    mpg123_init();
#endif
    handle_ = mpg123_new(nullptr, nullptr);
    if (!handle_) return;
    // Quiet, and 16-bit output whatever the library would pick.
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(handle_);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
      mpg123_format(handle_, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(handle_) != MPG123_OK) {
      mpg123_delete(handle_);
      handle_ = nullptr;
    }
  }
  ~Mpg123Decoder() override {
    if (handle_) mpg123_delete(handle_);
  }

  void decode(std::span<const std::uint8_t> data, engine::sound::Pcm& out) override {
    if (!handle_) return;
    // Each block of a stream comes in a fresh Pcm: say what the frames are.
    if (rate_) {
      out.rate = rate_;
      out.channels = channels_;
    }
    const unsigned char* in = data.data();
    std::size_t inSize = data.size();
    unsigned char buffer[16384];
    // Bounded: each round either uses input or hands out samples.
    for (int round = 0; round < (1 << 20); ++round) {
      std::size_t got = 0;
      int r = mpg123_decode(handle_, in, inSize, buffer, sizeof buffer, &got);
      in = nullptr;
      inSize = 0;
      if (r == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0, encoding = 0;
        mpg123_getformat(handle_, &rate, &channels, &encoding);
        out.rate = rate_ = static_cast<int>(rate);
        out.channels = channels_ = channels;
      }
      const auto* s = reinterpret_cast<const std::int16_t*>(buffer);
      out.samples.insert(out.samples.end(), s, s + got / 2);
      if (r == MPG123_NEED_MORE || r == MPG123_ERR || r == MPG123_DONE) break;
      if (got == 0 && r != MPG123_NEW_FORMAT && r != MPG123_OK) break;
    }
  }

 private:
  mpg123_handle* handle_ = nullptr;
  int rate_ = 0, channels_ = 0;  // once the first frame has told
};

}  // namespace

std::unique_ptr<engine::sound::Decoder> Mpg123Decoders::makeMp3Decoder(const engine::sound::Format&) {
  return std::make_unique<Mpg123Decoder>();
}

}  // namespace mp3
