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
// d * keep + c * 256 + 128 peaks at 65535, at alpha 127.
struct OverTable {
  alignas(16) std::uint64_t color[256];
  alignas(16) std::uint64_t keep[256];
};
void fillOverTable(const std::uint32_t* ramp, OverTable& out);

// blendOver() of the four pixels `d` and the table's entries at the four
// indices `index`. Each pair of pixels takes its two entries' halves by one
// load each into the low and the high half of a register. (The indices
// come from memory: taken out of a vector lane by lane they would cost the
// vector units more than the blend.)
inline __m128i overTable4(const OverTable& t, const std::uint32_t* index, __m128i d) {
  auto pair = [index](const std::uint64_t* table, int a) {
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table + index[a]));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(table + index[a + 1])));
  };
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = _mm_add_epi16(pair(t.color, 0), _mm_mullo_epi16(pair(t.keep, 0), _mm_unpacklo_epi8(d, zero)));
  __m128i hi = _mm_add_epi16(pair(t.color, 2), _mm_mullo_epi16(pair(t.keep, 2), _mm_unpackhi_epi8(d, zero)));
  return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
}

}  // namespace engine::render
#endif
