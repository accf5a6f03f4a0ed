#pragma once
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>

// Four premultiplied pixels at a time in 16-bit lanes, with the arithmetic of
// blend() and blendOver() in pixel.h, so that either path gives the same
// pixels.
namespace engine::render {

// Source-over at full coverage, rounded as blendOver().
inline __m128i blendOver4(__m128i d, __m128i s) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  __m128i alpha = _mm_srli_epi32(s, 24);
  __m128i keep = _mm_sub_epi32(_mm_set1_epi32(256), _mm_add_epi32(alpha, _mm_srli_epi32(alpha, 7)));
  keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
  __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(keep, keep));
  __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(keep, keep));
  lo = _mm_srli_epi16(_mm_add_epi16(lo, half), 8);
  hi = _mm_srli_epi16(_mm_add_epi16(hi, half), 8);
  return _mm_adds_epu8(_mm_packus_epi16(lo, hi), s);
}

// Source-over at a coverage under 256, given in every 16-bit lane of `c16`;
// truncated as blend(), with keepShare()'s guard against carries.
inline __m128i blendCover4(__m128i d, __m128i s, __m128i c16) {
  const __m128i zero = _mm_setzero_si128();
  __m128i alpha = _mm_srli_epi32(s, 24);
  __m128i a = _mm_srli_epi32(_mm_mullo_epi16(_mm_add_epi32(alpha, _mm_srli_epi32(alpha, 7)), c16), 8);
  __m128i keep = _mm_sub_epi32(_mm_set1_epi32(256), a);
  __m128i sum = _mm_add_epi32(_mm_mullo_epi16(alpha, c16), _mm_mullo_epi16(keep, _mm_set1_epi32(255)));
  keep = _mm_add_epi32(keep, _mm_cmpgt_epi32(sum, _mm_set1_epi32(65535)));
  keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
  __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(keep, keep));
  __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(keep, keep));
  lo = _mm_add_epi16(lo, _mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), c16));
  hi = _mm_add_epi16(hi, _mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), c16));
  return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
}

}  // namespace engine::render
#endif
