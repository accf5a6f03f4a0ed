#include "engine/player/bitmap_cache.h"

#include <algorithm>

namespace engine {
namespace {

std::span<const std::uint8_t> bytesAt(const swf::Movie& m, std::uint32_t offset, std::uint32_t length) {
  if (offset > m.data.size() || length > m.data.size() - offset) return {};
  return {m.data.data() + offset, length};
}

// The most pixels compressed data of this size can honestly hold, so that a
// header claiming a vast image over a few bytes is refused before its
// pixels are allocated: JPEG needs at least a bit per 8x8 block per
// component; PNG and GIF compress a flat image about 1000 to 1 on bytes,
// which are a bit a pixel at their smallest.
std::size_t plausiblePixels(std::size_t bytes, swf::ImageType type) {
  std::size_t perByte = type == swf::ImageType::Jpeg ? 1024 : 8256;
  return std::min(swf::kMaxBitmapPixels, bytes * perByte + 65536);
}

bool toPremultiplied(DecodedImage& d, swf::BitmapPixels& out) {
  if (d.width <= 0 || d.height <= 0 ||
      d.pixels.size() != static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height))
    return false;
  out.width = d.width;
  out.height = d.height;
  out.pixels = std::move(d.pixels);
  for (std::uint32_t& p : out.pixels) {
    std::uint32_t a = p >> 24;
    if (a == 255) continue;
    auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    p = scale(p & 0xFF) | scale(p >> 8 & 0xFF) << 8 | scale(p >> 16 & 0xFF) << 16 | a << 24;
  }
  return true;
}

}  // namespace

void BitmapCache::reset() {
  slots_.clear();
  bytes_ = 0;
  uses_ = 0;
}

bool BitmapCache::decode(const swf::Movie& m, const swf::BitmapDef& def, swf::BitmapPixels& out) {
  std::span<const std::uint8_t> data = bytesAt(m, def.offset, def.length);
  if (def.coding == swf::BitmapCoding::Lossless || def.coding == swf::BitmapCoding::Lossless2)
    return swf::decodeLossless(def, data, out);
  if (!decoder_) return false;
  swf::ImageType type = def.coding == swf::BitmapCoding::Jpeg ? swf::ImageType::Jpeg : swf::imageType(data);
  std::vector<std::uint8_t> jpeg;
  if (type == swf::ImageType::Jpeg) {
    std::span<const std::uint8_t> tables;
    if (def.coding == swf::BitmapCoding::Jpeg) tables = bytesAt(m, m.jpegTablesOffset, m.jpegTablesLength);
    jpeg = swf::cleanJpeg(tables, data);
    if (jpeg.empty()) return false;
    data = jpeg;
  }
  DecodedImage decoded;
  if (!decoder_->decode(data, plausiblePixels(data.size(), type), decoded) || !toPremultiplied(decoded, out))
    return false;
  // The alpha plane belongs to JPEG data; PNG and GIF carry their own.
  if (def.coding == swf::BitmapCoding::ImageAlpha && type == swf::ImageType::Jpeg)
    swf::applyAlphaPlane(bytesAt(m, def.offset + def.length, def.alphaLength), out);
  return true;
}

void BitmapCache::makeRoom(std::size_t bytes, std::size_t keep) {
  while (bytes_ + bytes > budget_) {
    Slot* oldest = nullptr;
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (i != keep && slots_[i].state == State::Ready && (!oldest || slots_[i].lastUse < oldest->lastUse))
        oldest = &slots_[i];
    if (!oldest) return;
    bytes_ -= oldest->image.pixels.capacity() * sizeof(std::uint32_t);
    *oldest = Slot{};
  }
}

const render::Surface* BitmapCache::get(const swf::Movie& m, std::uint16_t id) {
  const swf::Character* c = m.find(id);
  if (!c || c->kind != swf::CharacterKind::Bitmap || c->index >= m.bitmaps.size()) return nullptr;
  if (slots_.size() < m.bitmaps.size()) slots_.resize(m.bitmaps.size());
  Slot& s = slots_[c->index];
  s.lastUse = ++uses_;
  if (s.state == State::Unknown) {
    if (!decode(m, m.bitmaps[c->index], s.image)) {
      s = Slot{};
      s.state = State::Failed;
      return nullptr;
    }
    std::size_t size = s.image.pixels.capacity() * sizeof(std::uint32_t);
    makeRoom(size, c->index);
    bytes_ += size;
    s.state = State::Ready;
    s.surface = {s.image.pixels.data(), s.image.width, s.image.height, s.image.width};
    s.surface.opaque = render::allOpaque(s.surface);
  }
  return s.state == State::Ready ? &s.surface : nullptr;
}

}  // namespace engine
