#include "engine/render/filter_blur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace engine::render {
namespace {

// One run of the box along a line of n values, `step` apart, holding
// `channels` bytes each (of 4). `line` keeps the values before the run.
template <typename T, int Channels>
void boxLine(T* p, std::ptrdiff_t step, int n, const BoxKernel& k, std::uint32_t* line) {
  for (int i = 0; i < n; ++i) line[i] = p[i * step];
  auto channel = [](std::uint32_t v, int c) { return static_cast<int>((v >> (c * 8)) & 0xFF); };
  int sums[4] = {};
  // The taps of full weight around position 0: -(reach-1) .. reach-1.
  for (int j = 0; j < k.reach && j < n; ++j)
    for (int c = 0; c < Channels; ++c) sums[c] += channel(line[j], c);
  const int half = k.divisor / 2;
  // Dividing by the divisor (256 .. 65792) as a multiply and a shift: the
  // sums stay below 2^24, where this reciprocal gives every quotient exactly.
  const std::uint64_t reciprocal = ((std::uint64_t(1) << 42) + std::uint64_t(k.divisor) - 1) / std::uint64_t(k.divisor);
  for (int i = 0; i < n; ++i) {
    std::uint32_t left = i - k.reach >= 0 ? line[i - k.reach] : 0;
    std::uint32_t right = i + k.reach < n ? line[i + k.reach] : 0;
    std::uint32_t out = 0;
    for (int c = 0; c < Channels; ++c) {
      const std::uint32_t sum = std::uint32_t(sums[c] * 256 + k.edge * (channel(left, c) + channel(right, c)) + half);
      const int v = int((sum * reciprocal) >> 42);
      out |= static_cast<std::uint32_t>(std::min(v, 255)) << (c * 8);
    }
    p[i * step] = static_cast<T>(out);
    // Slide the full taps one on.
    for (int c = 0; c < Channels; ++c) {
      sums[c] += channel(right, c);
      if (i - k.reach + 1 >= 0) sums[c] -= channel(line[i - k.reach + 1], c);
    }
  }
}

#if defined(__SSE2__) || defined(_M_X64)
constexpr bool kLanes = true;  // SSE2 at hand
// boxLine() for four channels at once in 32-bit lanes. The division goes
// through doubles: a quotient's error stays far below what lies between a
// sum just short of a multiple of the divisor (at least 1 / divisor off)
// and the multiple itself, which the small lift keeps from falling short.
inline __m128i lanes(std::uint32_t v) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), zero), zero);
}

// `line` holds the n values before the run; out(i, v) takes the result.
template <class Out>
void boxLanes(int n, const BoxKernel& k, const std::uint32_t* line, Out out) {
  __m128i sums = _mm_setzero_si128();
  for (int j = 0; j < k.reach && j < n; ++j) sums = _mm_add_epi32(sums, lanes(line[j]));
  const __m128i half = _mm_set1_epi32(k.divisor / 2), edge = _mm_set1_epi32(k.edge);
  const __m128d inverse = _mm_set1_pd(1.0 / k.divisor), lift = _mm_set1_pd(1.0 / (1 << 30));
  for (int i = 0; i < n; ++i) {
    const __m128i left = lanes(i - k.reach >= 0 ? line[i - k.reach] : 0);
    const __m128i right = lanes(i + k.reach < n ? line[i + k.reach] : 0);
    // sums * 256 + edge * (left + right) + half: below 2^24 in each lane.
    const __m128i sum = _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(sums, 8), _mm_madd_epi16(_mm_add_epi32(left, right), edge)), half);
    const __m128i low = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(sum), inverse), lift));
    const __m128i high =
        _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(sum, 0x0E)), inverse), lift));
    const __m128i quotients = _mm_unpacklo_epi64(low, high);
    const __m128i packed = _mm_packs_epi32(quotients, quotients);
    out(i, std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed))));
    sums = _mm_add_epi32(sums, right);
    if (i - k.reach + 1 >= 0) sums = _mm_sub_epi32(sums, lanes(line[i - k.reach + 1]));
  }
}

void boxLine4(std::uint32_t* p, std::ptrdiff_t step, int n, const BoxKernel& k, std::uint32_t* line) {
  for (int i = 0; i < n; ++i) line[i] = p[i * step];
  boxLanes(n, k, line, [&](int i, std::uint32_t v) { p[i * step] = v; });
}

// A plane's four neighbouring lines at once, a byte of each in a lane:
// four rows (across, `along` 1, `apart` the row width) or four columns
// (down, `along` the row width, `apart` 1).
void boxFourLines(std::uint8_t* p, std::ptrdiff_t along, std::ptrdiff_t apart, int n, const BoxKernel& k,
                  std::uint32_t* line) {
  for (int i = 0; i < n; ++i) {
    const std::uint8_t* q = p + i * along;
    line[i] = std::uint32_t(q[0]) | std::uint32_t(q[apart]) << 8 | std::uint32_t(q[2 * apart]) << 16 |
              std::uint32_t(q[3 * apart]) << 24;
  }
  boxLanes(n, k, line, [&](int i, std::uint32_t v) {
    std::uint8_t* q = p + i * along;
    q[0] = std::uint8_t(v), q[apart] = std::uint8_t(v >> 8), q[2 * apart] = std::uint8_t(v >> 16);
    q[3 * apart] = std::uint8_t(v >> 24);
  });
}
#else
constexpr bool kLanes = false;
void boxFourLines(std::uint8_t*, std::ptrdiff_t, std::ptrdiff_t, int, const BoxKernel&, std::uint32_t*) {}
#endif

template <typename T, int Channels>
void blur(T* pixels, int width, int height, std::ptrdiff_t stride, float sizeX, float sizeY, int passes,
          std::vector<std::uint32_t>& line) {
  if (width <= 0 || height <= 0) return;
  BoxKernel kx = boxKernel(sizeX), ky = boxKernel(sizeY);
  passes = std::clamp(passes, 0, 15);
  line.resize(static_cast<std::size_t>(std::max(width, height)));
  auto run = [&](T* start, std::ptrdiff_t step, int n, const BoxKernel& k) {
#if defined(__SSE2__) || defined(_M_X64)
    if constexpr (Channels == 4) return boxLine4(start, step, n, k, line.data());
#endif
    boxLine<T, Channels>(start, step, n, k, line.data());
  };
  // A plane's lines go four at a time, the rest one by one.
  constexpr int group = Channels == 1 && (kLanes) ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    if (kx.reach > 0) {
      int y = 0;
      if constexpr (group == 4)
        for (; y + 4 <= height; y += 4) boxFourLines(pixels + y * stride, 1, stride, width, kx, line.data());
      for (; y < height; ++y) run(pixels + y * stride, 1, width, kx);
    }
    if (ky.reach > 0) {
      int x = 0;
      if constexpr (group == 4)
        for (; x + 4 <= width; x += 4) boxFourLines(pixels + x, stride, 1, height, ky, line.data());
      for (; x < width; ++x) run(pixels + x, stride, height, ky);
    }
  }
}

}  // namespace

BoxKernel boxKernel(float size) {
  BoxKernel k;
  if (!(size > 1)) return k;
  float half = std::min(size, 255.0f) / 2;
  k.reach = static_cast<int>(std::ceil(half - 0.5f));
  // The outermost taps are covered from reach - 0.5 to half.
  k.edge = static_cast<int>(std::lround((half - (static_cast<float>(k.reach) - 0.5f)) * 256));
  k.divisor = (2 * k.reach - 1) * 256 + 2 * k.edge;
  return k;
}

int blurReach(float size, int passes) { return boxKernel(size).reach * std::clamp(passes, 0, 15); }

void blurPixels(std::uint32_t* pixels, int width, int height, int stride, float sizeX, float sizeY, int passes,
                std::vector<std::uint32_t>& line) {
  blur<std::uint32_t, 4>(pixels, width, height, stride, sizeX, sizeY, passes, line);
}

void blurPlane(std::uint8_t* plane, int width, int height, float sizeX, float sizeY, int passes,
               std::vector<std::uint32_t>& line) {
  blur<std::uint8_t, 1>(plane, width, height, width, sizeX, sizeY, passes, line);
}

}  // namespace engine::render
