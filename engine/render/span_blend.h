#pragma once
#include <cstdint>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "engine/render/pixel.h"

// The painter's blends of whole runs, in SSE2 lanes where there are any.
namespace engine::render {

// `n` pixels of `dst` get one premultiplied colour at coverage 0..256: the
// same pixels as blend() one by one, eight channels at a time in 16-bit
// lanes. (Also the benchmarks' floor: the least work a frame's pixels need.)
void blendSolid(std::uint32_t* dst, int n, std::uint32_t color, std::uint32_t cover);

// blend() of one pixel, its four channels' two products summed by one
// multiply-add (an edge pixel's work, without blend()'s masks and shifts).
inline std::uint32_t blendPixel(std::uint32_t dst, std::uint32_t src, std::uint32_t cover) {
#if defined(__SSE2__) || defined(_M_X64)
  // keepShare(), its guard taken as the carry out of 16 bits of the sum
  // (at most 255 * 256 twice: the carry is 0 or 1).
  const std::uint32_t a = src >> 24, share = 256 - (alpha256(a) * cover >> 8);
  const std::uint32_t keep = share - ((a * cover + 255 * share) >> 16);
  // Each channel's destination and source side by side, in 16 bits.
  const __m128i pairs = _mm_unpacklo_epi8(
      _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(dst)), _mm_cvtsi32_si128(int(src))), _mm_setzero_si128());
  __m128i shares = _mm_shuffle_epi32(_mm_cvtsi32_si128(int(keep | cover << 16)), 0);
  __m128i sums = _mm_srli_epi32(_mm_madd_epi16(pairs, shares), 8);
  // (Packed with themselves: only the low four channels are kept.)
  sums = _mm_packs_epi32(sums, sums);
  return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sums, sums)));
#else
  return blend(dst, src, cover);
#endif
}

#if defined(__SSE2__) || defined(_M_X64)
// A premultiplied colour over four pixels at full coverage, as blend():
// colour * 256 leaves the low byte to dst * keep alone, so each channel is
// the colour plus the high half of (dst << 8) * keep, in place.
struct SolidOver {
  __m128i color, keep;
  SolidOver(__m128i color4, __m128i keep8) : color(color4), keep(keep8) {}
  explicit SolidOver(std::uint32_t c)
      : SolidOver(_mm_set1_epi32(int(c)), _mm_set1_epi16(short(keepShare(c >> 24, 256)))) {}
  __m128i operator()(__m128i d) const {
    const __m128i rb = _mm_mulhi_epu16(_mm_slli_epi16(d, 8), keep);
    const __m128i ag = _mm_mulhi_epu16(_mm_and_si128(d, _mm_set1_epi16(short(0xFF00))), keep);
    return _mm_add_epi8(_mm_or_si128(rb, _mm_slli_epi16(ag, 8)), color);
  }
};

// div255() of eight 16-bit lanes, each up to 255 * 255.
inline __m128i div255x8(__m128i v) {
  const __m128i r = _mm_add_epi16(v, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(r, _mm_srli_epi16(r, 8)), 8);
}
#endif

}  // namespace engine::render
