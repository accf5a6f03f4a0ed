/*
 * Turns a gradient's ramp into the table overTable4 reads, so the per-pixel blend needs no alpha
 * arithmetic. The four colours of a step are widened two at a time, and the stores rely on the
 * table's 16-byte alignment.
 */
#include "engine/render/over_table.h"

#if ENGINE_RENDER_OVER_TABLE
namespace engine::render {

// Four entries at a time: made for each gradient fill drawn, so kept short.
void fillOverTable(const std::uint32_t* ramp, OverTable& out) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128), whole = _mm_set1_epi16(256);
  for (int i = 0; i < 256; i += 4) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ramp + i));
    for (int h = 0; h < 2; ++h) {
      const __m128i channels = h ? _mm_unpackhi_epi8(c, zero) : _mm_unpacklo_epi8(c, zero);
      const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(channels, 0xFF), 0xFF);
      // Alpha 255 counts as 256 and leaves a share of 0; alpha 128 counts as 129 and leaves 127.
      const __m128i keep = _mm_sub_epi16(whole, _mm_add_epi16(alpha, _mm_srli_epi16(alpha, 7)));
      const __m128i color = _mm_add_epi16(_mm_slli_epi16(channels, 8), half);
      _mm_store_si128(reinterpret_cast<__m128i*>(out.entry[i + 2 * h]), _mm_unpacklo_epi64(color, keep));
      _mm_store_si128(reinterpret_cast<__m128i*>(out.entry[i + 2 * h + 1]), _mm_unpackhi_epi64(color, keep));
    }
  }
}

}  // namespace engine::render
#endif
