/*
 * Starts and stops a movie's sounds on the mixer: event sounds from tags and buttons, and at most
 * one stream for a timeline. Timelines queue requests with startTag() and streamFrame() while
 * frames run; flush() must follow, and it carries out only those of the last frame a timeline
 * reached. Event sounds go through startSound(), which takes decoded data from a cache by id;
 * streams go through ensureStream(), which feeds the mixer a timeline's blocks frame by frame.
 * framesDue() reads the stream's position back, so that a timeline can keep pace with what is
 * heard.
 */
#include "engine/player/movie_sounds.h"

#include <algorithm>

#include "engine/swf/tags.h"

namespace engine {
namespace {

// Streams take no character id, so stopping a sound by id never stops one.
constexpr std::uint32_t kStreamSound = 0x10000;

// A timeline's stream blocks, frame after frame from where it started.
class TimelineFeeder : public sound::StreamFeeder {
 public:
  TimelineFeeder(const swf::Movie& movie, const swf::Timeline& timeline, std::unique_ptr<sound::Decoder> decoder,
                 sound::Format format, std::uint32_t frame)
      : movie_(movie), timeline_(timeline), decoder_(std::move(decoder)), format_(format), cursor_(frame) {}

  bool next(sound::Pcm& out, std::uint32_t& frame) override {
    if (cursor_ >= timeline_.frameCount) return false;
    // If a frame holds several blocks, the last one wins.
    const swf::ControlTag* block = nullptr;
    for (std::uint32_t i = timeline_.firstTag(cursor_), end = timeline_.endTag(cursor_); i < end; ++i)
      if (timeline_.tags[i].code == swf::tag::SoundStreamBlock) block = &timeline_.tags[i];
    // A frame without a block ends the stream; the next block starts it again.
    if (!block) return false;
    std::span<const std::uint8_t> body = movie_.body(*block);
    // An MP3 block opens with its sample count and seek samples.
    if (format_.codec == sound::Codec::Mp3) body = body.size() >= 4 ? body.subspan(4) : body.subspan(body.size());
    out.rate = format_.rate;
    out.channels = format_.channels();
    decoder_->decode(body, out);
    frame = cursor_++;
    return true;
  }

 private:
  const swf::Movie& movie_;
  const swf::Timeline& timeline_;
  std::unique_ptr<sound::Decoder> decoder_;
  sound::Format format_;
  std::uint32_t cursor_;
};

std::vector<sound::EnvelopePoint> envelopeOf(const swf::SoundInfo& info) {
  std::vector<sound::EnvelopePoint> e;
  for (const swf::SoundEnvelopePoint& p : info.envelope) {
    // Positions that go back are not a shape Flash draws; keep it monotonic.
    std::uint32_t at = e.empty() ? p.position44 : std::max(p.position44, e.back().position);
    // Positions 0, 500, 300 become 0, 500, 500.
    e.push_back({at, p.left, p.right});
  }
  return e;
}

}  // namespace

sound::Format formatOf(const swf::SoundFormat& f) {
  sound::Format out;
  // The cast relies on sound::Codec having the same values as the tag's codec field.
  out.codec = static_cast<sound::Codec>(f.codec);
  out.rate = sound::rateFromCode(f.rateCode);
  out.sixteenBit = f.sixteenBit;
  out.stereo = f.stereo;
  return out;
}

MovieSounds::MovieSounds(const swf::Movie& movie, sound::Mp3DecoderFactory* mp3) : movie_(movie), mp3_(mp3) {}

std::unique_ptr<sound::Decoder> MovieSounds::decoderFor(const swf::SoundFormat& f) {
  sound::Format format = formatOf(f);
  if (format.codec == sound::Codec::Mp3) return mp3_ ? mp3_->makeMp3Decoder(format) : nullptr;
  return sound::makeDecoder(format);
}

sound::SoundData* MovieSounds::data(const swf::SoundDefinition& d) {
  // The list holds its entries' data by pointer, so addresses handed out earlier stay valid when
  // it grows.
  for (const auto& [id, data] : decoded_)
    if (id == d.id) return data.get();
  std::unique_ptr<sound::Decoder> decoder = decoderFor(d.format);
  if (!decoder) return nullptr;
  std::span<const std::uint8_t> bytes(movie_.data.data() + d.offset, d.length);
  std::size_t skip = 0;
  if (d.format.codec == 2 && bytes.size() >= 2) {
    // MP3 opens with the frames to skip: the encoder's delay.
    auto seek = static_cast<std::int16_t>(bytes[0] | bytes[1] << 8);
    // The count is little-endian and signed: bytes 0x71 0x04 are 0x0471, so 1137 are skipped,
    // while a negative count skips none.
    skip = seek > 0 ? static_cast<std::size_t>(seek) : 0;
    bytes = bytes.subspan(2);
  }
  // MP3 decodes as far as it is played; the others at once.
  std::size_t piece = d.format.codec == 2 ? 8192 : 0;
  auto data = std::make_unique<sound::SoundData>(std::move(decoder), bytes, skip, piece);
  if (d.format.codec == 1) data->limit(d.sampleCount);
  decoded_.emplace_back(d.id, std::move(data));
  return decoded_.back().second.get();
}

// Many timelines may ask in one step (thousands of sprites): each request
// costs the same however many came before.
void MovieSounds::request(Pending p) {
  auto [it, fresh] = requested_.try_emplace(p.timeline);
  Requested& r = it->second;
  // A frame run earlier in this step that went back carries that over.
  if (!fresh) p.back = p.back || r.back;
  // An epoch marks one visit to one frame. If a timeline runs frame 3 and then 7 in a step, the
  // requests of 3 keep epoch 1, those of 7 get 2, and flush() starts only the latter. Comparing
  // frame numbers instead would revive the first requests if the timeline came back to 3.
  if (fresh || r.frame != p.frame) r.epoch = ++epochs_;
  r.frame = p.frame;
  r.back = p.back;
  p.epoch = r.epoch;
  pending_.push_back(p);
}

// Only the tag's address is queued, so the tag must still exist at the next flush().
void MovieSounds::startTag(Timeline t, std::uint32_t frame, const swf::ControlTag& tag) {
  request({t, frame, &tag, nullptr});
}

void MovieSounds::streamFrame(Timeline t, const swf::Timeline& timeline, std::uint32_t frame) {
  // A timeline that loops or jumps back starts its stream over, even while
  // the blocks read ahead still reach that frame's number.
  bool back = false;
  auto [last, fresh] = lastStreamFrame_.try_emplace(t, frame);
  if (!fresh) {
    // An equal frame counts as going back, so a loop over a single frame restarts its stream. The
    // first frame seen of a timeline does not.
    back = frame <= last->second;
    last->second = frame;
  }
  request({t, frame, nullptr, &timeline, back});
}

void MovieSounds::flush() {
  std::vector<Pending> work;
  work.swap(pending_);
  std::unordered_map<Timeline, Requested> requested;
  requested.swap(requested_);
  for (const Pending& p : work) {
    auto r = requested.find(p.timeline);
    // Passes over requests that a later frame replaced or whose timeline is gone. Since epochs_
    // only grows, a timeline that asks again after timelineGone() cannot match its older requests.
    if (r == requested.end() || r->second.epoch != p.epoch) continue;
    if (p.streamOf) {
      ensureStream(p.timeline, *p.streamOf, p.frame, p.back);
      continue;
    }
    swf::SoundInfo info;
    std::span<const std::uint8_t> body = movie_.body(*p.tag);
    if (p.tag->code == swf::tag::StartSound) {
      std::uint16_t id = 0;
      if (swf::parseStartSound(body, id, info)) startSound(id, info);
    } else {
      // This tag names its sound by class. The first symbol of that name is used, and an unknown
      // name starts nothing.
      std::string_view name;
      if (!swf::parseStartSound2(body, name, info)) continue;
      for (const auto& [className, id] : movie_.symbolClasses)
        if (className == name) {
          startSound(id, info);
          break;
        }
    }
  }
}

void MovieSounds::startSound(std::uint16_t character, const swf::SoundInfo& info, std::uint32_t group) {
  const swf::SoundDefinition* d = movie_.findSound(character);
  if (!d) return;
  // Checked ahead of the pause, so a stop still takes effect while the mixer is paused, when no
  // start does.
  if (info.stop) {
    mixer_.stopSound(character);
    return;
  }
  if (mixer_.paused() || (info.noMultiple && mixer_.playingSound(character))) return;
  sound::SoundData* sound = data(*d);
  if (!sound) return;
  sound::EventRange range;
  range.in = info.hasIn ? info.in : 0;
  range.out = info.hasOut ? info.out : 0;
  range.loops = info.loops;
  sound::Mixer::Start start;
  start.sound = character;
  start.group = group;
  start.envelope = envelopeOf(info);
  start.envelopeOffset = range.in;
  mixer_.play(std::make_unique<sound::EventSource>(*sound, range), std::move(start));
}

void MovieSounds::stopSound(std::uint16_t character) { mixer_.stopSound(character); }

// Emptying the queue as well keeps sounds asked for earlier in this step from starting at the next
// flush().
void MovieSounds::stopAll() {
  mixer_.stopAll();
  streams_.clear();
  pending_.clear();
  requested_.clear();
}

void MovieSounds::buttonSound(std::uint16_t button, int transition) {
  const swf::Character* c = movie_.find(button);
  // `transition` picks one of four slots, 0 to 3, in both soundInfo and sounds; a sound id of 0
  // there starts nothing.
  if (!c || c->kind != swf::CharacterKind::Button || transition < 0 || transition > 3) return;
  const swf::Button& b = movie_.buttons[c->index];
  const auto i = static_cast<std::size_t>(transition);
  std::span<const std::uint8_t> bytes = movie_.bytes(b.soundInfo[i]);
  swf::Reader r(bytes.data(), bytes.size());
  swf::SoundInfo info;
  if (b.sounds[i] && swf::parseSoundInfo(r, info)) startSound(b.sounds[i], info);
}

void MovieSounds::ensureStream(Timeline t, const swf::Timeline& timeline, std::uint32_t frame, bool restart) {
  // A stream that still plays and covers this frame is left alone. Otherwise the old one is
  // stopped before the checks below, so a paused mixer or a timeline without a stream head ends up
  // with no stream.
  if (const Stream* s = streamOf(t); !restart && s && mixer_.playing(s->voice) && s->source->covers(frame)) return;
  stopStream(t);
  swf::StreamHead head;
  if (mixer_.paused() || !timeline.streamHead.code || !swf::parseStreamHead(movie_.body(timeline.streamHead), head))
    return;
  std::unique_ptr<sound::Decoder> decoder = decoderFor(head.format);
  if (!decoder) return;
  auto feeder = std::make_unique<TimelineFeeder>(movie_, timeline, std::move(decoder), formatOf(head.format), frame);
  auto source = std::make_unique<sound::StreamSource>(std::move(feeder), frame);
  // Ownership moves to the mixer below, so this pointer is for use only while the voice plays;
  // ensureStream() and framesDue() ask mixer_.playing() before they follow it.
  sound::StreamSource* raw = source.get();
  sound::Mixer::Start start;
  start.sound = kStreamSound;
  sound::VoiceId voice = mixer_.play(std::move(source), std::move(start));
  if (voice) streams_.push_back({t, voice, raw});
}

void MovieSounds::stopStream(Timeline t) {
  for (const Stream& s : streams_)
    if (s.timeline == t) mixer_.stop(s.voice);
  std::erase_if(streams_, [t](const Stream& s) { return s.timeline == t; });
}

// While the movie is paused its stream waits with it, to go on where it was.
void MovieSounds::timelineStopped(Timeline t) {
  if (!streams_.empty() && !mixer_.paused()) stopStream(t);
}

void MovieSounds::timelineGone(Timeline t) {
  if (!streams_.empty()) stopStream(t);
  // Forgotten so that the first frame seen under this key later is not taken for a jump back.
  lastStreamFrame_.erase(t);
  requested_.erase(t);  // its requests are passed over
}

const MovieSounds::Stream* MovieSounds::streamOf(Timeline t) const {
  for (const Stream& s : streams_)
    if (s.timeline == t) return &s;
  return nullptr;
}

// How many frames the timeline is behind its sound, or -1 when no playing stream can tell. `lag`
// is taken off the mixer's count, stopping at zero. Hearing frame 12 with the timeline at 9 gives
// 3; a timeline level with the sound or ahead of it gets 0.
int MovieSounds::framesDue(Timeline t, std::uint32_t frame, std::uint64_t lag) const {
  const Stream* s = streamOf(t);
  if (!s || mixer_.paused() || !mixer_.playing(s->voice)) return -1;
  std::uint64_t played = mixer_.framesPlayed(s->voice);
  std::uint32_t heard = 0;
  if (!s->source->frameAt(played > lag ? played - lag : 0, heard)) return -1;
  return heard > frame ? static_cast<int>(std::min<std::uint32_t>(heard - frame, 1u << 20)) : 0;
}

}  // namespace engine
