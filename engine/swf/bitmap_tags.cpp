/*
 * Turns a bitmap tag's body into a description of where its data lies, without decoding it. The
 * tag code picks the layout, the fixed fields are read in file order, and what follows them is
 * recorded as an offset and length in the movie's data. `base` must therefore match the reader's
 * position zero.
 */
#include "engine/swf/bitmap_tags.h"

#include "engine/swf/tags.h"

namespace engine::swf {

// Fewer bytes than the smallest JPEG, PNG, GIF or zlib stream.
constexpr std::uint32_t kTooShort = 8;

bool readBitmapTag(std::uint16_t code, Reader& body, std::uint32_t base, BitmapDef& out) {
  out = BitmapDef{};
  auto here = [&] { return base + static_cast<std::uint32_t>(body.pos()); };
  switch (code) {
    case tag::DefineBits:
    case tag::DefineBitsJPEG2:
      out.coding = code == tag::DefineBits ? BitmapCoding::Jpeg : BitmapCoding::Image;
      out.offset = here();
      out.length = static_cast<std::uint32_t>(body.remaining());
      return body.ok() && out.length >= kTooShort;
    case tag::DefineBitsJPEG3:
    case tag::DefineBitsJPEG4: {
      std::uint32_t imageLength = body.u32();
      // Must still be consumed, or the image offset taken below would be two bytes early.
      if (code == tag::DefineBitsJPEG4) body.u16();  // deblocking: not applied
      if (!body.ok() || imageLength > body.remaining() || imageLength < kTooShort) return false;
      out.coding = BitmapCoding::ImageAlpha;
      out.offset = here();
      out.length = imageLength;
      body.skip(imageLength);
      out.alphaLength = static_cast<std::uint32_t>(body.remaining());
      return body.ok();
    }
    case tag::DefineBitsLossless:
    case tag::DefineBitsLossless2:
      out.coding = code == tag::DefineBitsLossless ? BitmapCoding::Lossless : BitmapCoding::Lossless2;
      out.format = body.u8();
      out.width = body.u16();
      out.height = body.u16();
      // The byte holds the count less one: 255 means 256 entries, which needs the wider type.
      if (out.format == 3) out.colors = static_cast<std::uint16_t>(body.u8() + 1);
      out.offset = here();
      out.length = static_cast<std::uint32_t>(body.remaining());
      return body.ok() && out.length >= kTooShort && (out.format == 3 || out.format == 4 || out.format == 5);
    default:
      return false;
  }
}

}  // namespace engine::swf
