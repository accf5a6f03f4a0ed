#include "engine/render/span_blend.h"

#include <algorithm>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "engine/render/pixel.h"

namespace engine::render {

namespace {

// Pixel by pixel: short runs, opaque fills, and builds without SSE2.
void blendSolidEach(std::uint32_t* dst, int n, std::uint32_t color, std::uint32_t cover) {
  if (cover >= 256 && color >> 24 == 255) {
    std::fill(dst, dst + n, color);
    return;
  }
  // The source's share is the same for every pixel: only the destination's
  // two multiplies remain per pixel.
  std::uint32_t keep = keepShare(color >> 24, cover);
  std::uint32_t rb = (color & 0x00FF00FF) * cover, ag = (color >> 8 & 0x00FF00FF) * cover;
  for (int i = 0; i < n; ++i) {
    std::uint32_t d = dst[i];
    dst[i] = ((rb + (d & 0x00FF00FF) * keep) >> 8 & 0x00FF00FF) |
             ((ag + (d >> 8 & 0x00FF00FF) * keep) & 0xFF00FF00);
  }
}

#if defined(__SSE2__) || defined(_M_X64)
// Stores four(i) over the groups of four of [0, n), n >= 4. The last four
// are blended first, from the pixels as they were, and stored last: where
// they overlap the loop's they are the same colours, and no pixel-by-pixel
// loop remains.
template <class Four>
void eachFour(std::uint32_t* dst, int n, Four four) {
  const __m128i last = four(n - 4);
  for (int i = 0; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), four(i));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 4), last);
}
#endif

}  // namespace

#if defined(__SSE2__) || defined(_M_X64)
// Per channel (colour * cover + dst * keep) >> 8, as blend(): the shares
// never add up past 65535 (keepShare's guard), so 16-bit lanes hold the
// sums, without 32-bit multiplies (which SSE2 splits into pairs).
void blendSolid(std::uint32_t* dst, int n, std::uint32_t color, std::uint32_t cover) {
  if (n < 4 || (cover >= 256 && color >> 24 == 255)) return blendSolidEach(dst, n, color, cover);
  const __m128i keep = _mm_set1_epi16(short(keepShare(color >> 24, cover)));
  auto at = [dst](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i)); };
  if (cover >= 256) {
    const SolidOver over(_mm_set1_epi32(int(color)), keep);
    return eachFour(dst, n, [&](int i) { return over(at(i)); });
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i src =
      _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(int(color)), zero), _mm_set1_epi16(short(cover)));
  eachFour(dst, n, [&](int i) {
    __m128i d = at(i);
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep), src);
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep), src);
    return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
  });
}
#else
void blendSolid(std::uint32_t* dst, int n, std::uint32_t color, std::uint32_t cover) {
  blendSolidEach(dst, n, color, cover);
}
#endif

}  // namespace engine::render
