/*
 * Sums the playing voices into 16-bit stereo at the output rate. play() wraps a source in a Voice;
 * mix() runs mixVoice over the voices, which pulls input through Voice::fetch, interpolates it to
 * the output rate, scales it by gains() and adds it to the 32-bit acc_. Clipping and the removal
 * of ended voices come after the walk. Transforms are kept by group, apart from the voices, so
 * they can be set before a voice starts and outlast it.
 */
#include "engine/sound/mixer.h"

#include <algorithm>

#include "engine/sound/format.h"

namespace engine::sound {
namespace {

constexpr int kReadFrames = 256;
constexpr std::uint64_t kOne = std::uint64_t{1} << 32;  // phases are 32.32 fixed point
constexpr std::size_t kEnvelopeBlock = 32;  // frames mixed at one envelope level

// Input frames to advance per output frame, in 32.32: 22050 gives half of kOne, so each input
// frame spans two output frames. A rate of 0 would give a step of 0 and a voice that never moves
// on, hence the fallback.
std::uint64_t stepFor(int rate) {
  if (rate == 5512) return kOne / 8;
  if (rate <= 0) return kOne;
  return (static_cast<std::uint64_t>(rate) << 32) / kOutputRate;
}

std::int16_t clamp16(std::int32_t v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

// One playing sound and its resampling state. The output position lies between the input frames
// `cur` and `next`, and `phase` is the fraction of the way from one to the other.
struct Mixer::Voice {
  VoiceId id = 0;
  Start start;
  std::unique_ptr<Source> source;
  std::int16_t buffer[2 * kReadFrames] = {};
  int count = 0, at = 0;
  int rate = kOutputRate;
  std::uint64_t step = kOne, phase = 0;
  std::int32_t cur[2] = {}, next[2] = {};
  bool primed = false, sourceEnded = false, done = false;
  std::uint64_t played = 0;

  // The next input frame into `next`; false once the source has no more.
  bool fetch() {
    if (sourceEnded) return false;
    if (at == count) {
      int r = rate;
      count = source->read(buffer, kReadFrames, r);
      at = 0;
      // `next` becomes silence, so the last real frame slides to zero over one input step instead
      // of breaking off.
      if (count <= 0) {
        count = 0;
        sourceEnded = true;
        next[0] = next[1] = 0;
        return false;
      }
      // The source reports its rate with each refill. A new voice starts at kOutputRate with a
      // step of kOne, so a 44.1 kHz source needs no change here.
      if (r != rate) {
        rate = r;
        step = stepFor(r);
      }
    }
    next[0] = buffer[2 * at];
    next[1] = buffer[2 * at + 1];
    ++at;
    return true;
  }
};

Mixer::Mixer() = default;
Mixer::~Mixer() = default;

VoiceId Mixer::play(std::unique_ptr<Source> source, Start start) {
  // 0 means nothing was started, which is why the id counter skips 0 when it wraps.
  if (!source || voices_.size() >= kMaxVoices) return 0;
  auto v = std::make_unique<Voice>();
  v->id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  v->start = std::move(start);
  v->source = std::move(source);
  VoiceId id = v->id;
  voices_.push_back(std::move(v));
  return id;
}

void Mixer::stop(VoiceId voice) {
  std::erase_if(voices_, [voice](const std::unique_ptr<Voice>& v) { return v->id == voice; });
}

void Mixer::stopSound(std::uint32_t sound) {
  std::erase_if(voices_, [sound](const std::unique_ptr<Voice>& v) { return v->start.sound == sound; });
}

void Mixer::stopGroup(std::uint32_t group) {
  std::erase_if(voices_, [group](const std::unique_ptr<Voice>& v) { return v->start.group == group; });
}

void Mixer::stopAll() { voices_.clear(); }

bool Mixer::playing(VoiceId voice) const {
  return std::any_of(voices_.begin(), voices_.end(), [voice](const auto& v) { return v->id == voice; });
}

bool Mixer::playingSound(std::uint32_t sound) const {
  return std::any_of(voices_.begin(), voices_.end(), [sound](const auto& v) { return v->start.sound == sound; });
}

// The voice keeps ownership: the pointer dies with it, on a stop or at the end of the mix() in
// which it finishes.
Source* Mixer::source(VoiceId voice) const {
  for (const auto& v : voices_)
    if (v->id == voice) return v->source.get();
  return nullptr;
}

std::uint64_t Mixer::framesPlayed(VoiceId voice) const {
  for (const auto& v : voices_)
    if (v->id == voice) return v->played;
  return 0;
}

void Mixer::setTransform(std::uint32_t group, SoundTransform t) {
  for (auto& [g, value] : transforms_)
    if (g == group) {
      value = t;
      return;
    }
  transforms_.emplace_back(group, t);
}

// A group that was never set gets the defaults: full volume, centred, nothing sent across.
SoundTransform Mixer::transform(std::uint32_t group) const {
  for (const auto& [g, value] : transforms_)
    if (g == group) return value;
  return {};
}

// Levels in 1/32768ths: the envelope's at `at`, after the group's
// transform and, for a script's group, the movie's. Each transform mixes
// the two channels into the two speakers, then turns the speakers down by
// its volume and pan; the envelope scales the speakers last.
Mixer::Gains Mixer::gains(const Voice& v, std::uint64_t at) const {
  double l = 1, r = 1;
  const std::vector<EnvelopePoint>& e = v.start.envelope;
  if (!e.empty()) {
    std::uint64_t pos = at + v.start.envelopeOffset;
    // `i` ends at the first point past `pos`, so a.position <= pos < b.position below and the
    // division never meets zero, even with two points at one position. With left 0 at 0 and 32768
    // at 44100, pos 11025 gives t = 0.25 and a level of 8192. Before the first point and after the
    // last, the nearest point's level holds.
    std::size_t i = 0;
    while (i < e.size() && e[i].position <= pos) ++i;
    if (i == 0) {
      l = e[0].left;
      r = e[0].right;
    } else if (i == e.size()) {
      l = e.back().left;
      r = e.back().right;
    } else {
      const EnvelopePoint &a = e[i - 1], &b = e[i];
      double t = static_cast<double>(pos - a.position) / static_cast<double>(b.position - a.position);
      l = a.left + (b.left - a.left) * t;
      r = a.right + (b.right - a.right) * t;
    }
    l /= 32768;
    r /= 32768;
  }
  // m[speaker][channel], 0 left and 1 right.
  double m[2][2] = {{1, 0}, {0, 1}};
  auto apply = [&](const SoundTransform& t) {
    auto share = [](double percent) { return std::clamp(percent, 0.0, 1000.0) / 100; };
    const double volume = share(t.volume), pan = std::clamp(t.pan, -100.0, 100.0);
    // Pan only turns down the far speaker: 50 leaves the right at full volume and halves the left.
    const double left = volume * (pan > 0 ? (100 - pan) / 100 : 1), right = volume * (pan < 0 ? (100 + pan) / 100 : 1);
    const double s[2][2] = {{share(t.left) * left, share(t.rightToLeft) * left},
                            {share(t.leftToRight) * right, share(t.right) * right}};
    // Copied because the loop overwrites `m` while it still needs the old values.
    const double was[2][2] = {{m[0][0], m[0][1]}, {m[1][0], m[1][1]}};
    for (int speaker = 0; speaker < 2; ++speaker)
      for (int channel = 0; channel < 2; ++channel)
        m[speaker][channel] = s[speaker][0] * was[0][channel] + s[speaker][1] * was[1][channel];
  };
  apply(transform(v.start.group));
  // Group 0 is the movie's own transform; its voices have just had it and must not get it twice.
  if (v.start.group != 0) apply(transform(0));
  // (Capped, so that the loudest voices summed stay within 32 bits.)
  auto fixed = [](double g) { return static_cast<std::int32_t>(std::min(g, 64.0) * 32768 + 0.5); };
  // The order is that of the fields of Gains: the last two both belong to the right speaker, its
  // own channel first.
  return {fixed(l * m[0][0]), fixed(l * m[0][1]), fixed(r * m[1][1]), fixed(r * m[1][0])};
}

void Mixer::mixVoice(Voice& v, std::int32_t* acc, std::size_t frames) {
  // Interpolation needs two input frames, so the first call loads both. An empty source ends the
  // voice at once; one with a single frame still plays it, sliding to the silent `next`.
  if (!v.primed) {
    v.primed = true;
    if (!v.fetch()) {
      v.done = true;
      return;
    }
    v.cur[0] = v.next[0];
    v.cur[1] = v.next[1];
    v.fetch();
  }
  std::size_t i = 0;
  // Levels are worked out every few frames and slide linearly in between.
  Gains g0 = gains(v, v.played);
  // (Gains stay below 2^21, so the products fit in 32 bits.)
  auto slide = [](std::int32_t a, std::int32_t b, std::int32_t j, std::int32_t len) { return a + (b - a) * j / len; };
  // One block; sounds that send nothing across, nearly all, skip the
  // cross products. False when the voice has ended.
  auto block = [&]<bool across>(const Gains& g1, std::size_t end, std::int32_t len) {
    for (std::int32_t j = 0; i < end; ++i, ++j) {
      auto f = static_cast<std::int32_t>(v.phase >> 16);  // 16 bits of fraction are plenty
      // The difference can reach 65535 and so can `f`, so the product needs 64 bits.
      std::int32_t l = v.cur[0] + static_cast<std::int32_t>((std::int64_t{v.next[0] - v.cur[0]} * f) >> 16);
      std::int32_t r = v.cur[1] + static_cast<std::int32_t>((std::int64_t{v.next[1] - v.cur[1]} * f) >> 16);
      std::int64_t left = std::int64_t{l} * slide(g0.leftFromLeft, g1.leftFromLeft, j, len);
      std::int64_t right = std::int64_t{r} * slide(g0.rightFromRight, g1.rightFromRight, j, len);
      if constexpr (across) {
        left += std::int64_t{r} * slide(g0.leftFromRight, g1.leftFromRight, j, len);
        right += std::int64_t{l} * slide(g0.rightFromLeft, g1.rightFromLeft, j, len);
      }
      // The shift by 15 takes out the gains' scale of 32768.
      acc[2 * i] += static_cast<std::int32_t>(left >> 15);
      acc[2 * i + 1] += static_cast<std::int32_t>(right >> 15);
      ++v.played;
      v.phase += v.step;
      // A loop, because a source above 44.1 kHz can use up more than one input frame per output
      // frame.
      while (v.phase >= kOne) {
        v.phase -= kOne;
        // Here the silent frame after the last real one has been reached, so the voice is over.
        if (v.sourceEnded) return false;
        v.cur[0] = v.next[0];
        v.cur[1] = v.next[1];
        v.fetch();
      }
    }
    return true;
  };
  // Both ends of a block must be free of cross levels, since the slide between them would be
  // audible otherwise.
  auto straight = [](const Gains& g) { return g.leftFromRight == 0 && g.rightFromLeft == 0; };
  while (i < frames) {
    const std::size_t end = std::min(frames, i + kEnvelopeBlock);
    const auto len = static_cast<std::int32_t>(end - i);
    // Taken exactly at the block's end and reused as the next block's start, so levels meet
    // without a jump. The last block may be shorter: 100 frames make blocks of 32, 32, 32 and 4.
    const Gains g1 = gains(v, v.played + static_cast<std::uint64_t>(len));
    const bool more = straight(g0) && straight(g1) ? block.template operator()<false>(g1, end, len)
                                                   : block.template operator()<true>(g1, end, len);
    if (!more) {
      v.done = true;
      return;
    }
    g0 = g1;
  }
}

void Mixer::mix(std::int16_t* out, std::size_t frames) {
  if (paused_ || voices_.empty()) {
    std::fill_n(out, 2 * frames, std::int16_t{0});
    return;
  }
  acc_.assign(2 * frames, 0);
  // A voice's source may start or stop others (a stream reading its next
  // block does not, but keep the walk safe): index, not iterator.
  for (std::size_t k = 0; k < voices_.size(); ++k) mixVoice(*voices_[k], acc_.data(), frames);
  // Ended voices go only now, since erasing during the walk would shift the indices.
  std::erase_if(voices_, [](const std::unique_ptr<Voice>& v) { return v->done; });
  // Clipped only after all voices are summed, so a loud voice can still be cancelled by another.
  for (std::size_t i = 0; i < 2 * frames; ++i) out[i] = clamp16(acc_[i]);
}

}  // namespace engine::sound
