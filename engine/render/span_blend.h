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
  const std::uint32_t keep = keepShare(src >> 24, cover);
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i zero = _mm_setzero_si128();
  __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(dst)), zero);
  __m128i s = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(src)), zero);
  __m128i shares = _mm_shuffle_epi32(_mm_cvtsi32_si128(int(keep | cover << 16)), 0);
  __m128i sums = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(d, s), shares), 8);
  return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(sums, zero), zero)));
#else
  (void)keep;
  return blend(dst, src, cover);
#endif
}

}  // namespace engine::render
