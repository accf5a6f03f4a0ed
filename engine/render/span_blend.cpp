#include "engine/render/span_blend.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "engine/render/pixel.h"
#include "engine/render/span_painter.h"

namespace engine::render {

#if defined(__SSE2__) || defined(_M_X64)
namespace {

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

}  // namespace

// Per channel (colour * cover + dst * keep) >> 8, as blendSolid(): the
// shares never add up past 65535 (keepShare's guard), so 16-bit lanes hold
// the sums that blendSolid's 32-bit pairs do, without its 32-bit multiplies.
void blendSolidRun(std::uint32_t* dst, int n, std::uint32_t color, std::uint32_t cover) {
  if (n < 4 || (cover >= 256 && color >> 24 == 255)) return blendSolid(dst, n, color, cover);
  const __m128i keep = _mm_set1_epi16(short(keepShare(color >> 24, cover)));
  auto at = [dst](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i)); };
  if (cover >= 256) {
    // colour * 256 leaves the low byte to dst * keep alone: the colour
    // plus the high half of (dst << 8) * keep, each channel in place.
    const __m128i c = _mm_set1_epi32(int(color)), high = _mm_set1_epi16(short(0xFF00));
    return eachFour(dst, n, [&](int i) {
      __m128i d = at(i);
      __m128i rb = _mm_mulhi_epu16(_mm_slli_epi16(d, 8), keep);
      __m128i ag = _mm_mulhi_epu16(_mm_and_si128(d, high), keep);
      return _mm_add_epi8(_mm_or_si128(rb, _mm_slli_epi16(ag, 8)), c);
    });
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
void blendSolidRun(std::uint32_t* dst, int n, std::uint32_t color, std::uint32_t cover) {
  blendSolid(dst, n, color, cover);
}
#endif

}  // namespace engine::render
