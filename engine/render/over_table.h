#pragma once
// A gradient's colours made ready to be blended over whole pixels, four at
// a time, straight from their ramp indices: the interior of a gradient
// fill, where every pixel is covered, with no per-pixel alpha work.
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>

#include <cstdint>

#define ENGINE_RENDER_OVER_TABLE 1

namespace engine::render {

// Per ramp entry: its colour's channels in 16-bit lanes, each c * 256 + 128
// (the rounding), and the destination's share 256 - alpha256(a) in four
// 16-bit lanes. blendOver(d, c) per channel is then (d * keep + entry) >> 8:
// the colour's whole part and the rounding come in by one add. Within 16
// bits when each channel is at most the alpha, as premultiplied ones are:
// d * keep + c * 256 + 128 peaks at 65535, at alpha 127. An entry's colour
// (low half) and share lie side by side: a pixel's entry is one load, not
// two, and loads are what the blend waits on.
struct OverTable {
  alignas(16) std::uint64_t entry[256][2];
};
void fillOverTable(const std::uint32_t* ramp, OverTable& out);

// blendOver() of the four pixels `d` and the table's entries at the four
// indices `index`. Each pair of pixels takes its two entries whole, their
// colours and their shares then paired up by two shuffles. (The indices
// come from memory: taken out of a vector lane by lane they would cost the
// vector units more than the blend.)
inline __m128i overTable4(const OverTable& t, const std::uint32_t* index, __m128i d) {
  auto at = [&](int a) { return _mm_load_si128(reinterpret_cast<const __m128i*>(t.entry[index[a]])); };
  const __m128i zero = _mm_setzero_si128();
  const __m128i e0 = at(0), e1 = at(1), e2 = at(2), e3 = at(3);
  __m128i lo = _mm_add_epi16(_mm_unpacklo_epi64(e0, e1), _mm_mullo_epi16(_mm_unpackhi_epi64(e0, e1), _mm_unpacklo_epi8(d, zero)));
  __m128i hi = _mm_add_epi16(_mm_unpacklo_epi64(e2, e3), _mm_mullo_epi16(_mm_unpackhi_epi64(e2, e3), _mm_unpackhi_epi8(d, zero)));
  return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
}

}  // namespace engine::render
#endif
