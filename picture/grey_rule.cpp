#include "picture/grey_rule.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelk {

void GreyOfRgbxRow(const std::uint8_t* rgbx, std::uint8_t* grey, std::size_t width) {
  std::size_t x = 0;
#if defined(__SSE2__)
  // (299 R + 587 G + 114 B + 500) div 1000 is ((...) div 8) div 125, and u div 125 for
  // u < 32768 is (u x 33555) div 2^22: the high 16 bits of a 16-bit product, shifted by 6
  // (checked for every u). The weighted sum is made in 32 bits, two products at a time.
  const __m128i weights = _mm_setr_epi16(299, 587, 114, 0, 299, 587, 114, 0);
  const __m128i half = _mm_set1_epi32(500);
  const __m128i by125 = _mm_set1_epi16(static_cast<short>(33555));
  const __m128i zero = _mm_setzero_si128();
  for (; x + 8 <= width; x += 8) {
    const __m128i pixels0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgbx + 4 * x));
    const __m128i pixels1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgbx + 4 * x + 16));
    // Each pixel's R G B X as 16-bit lanes; pmaddwd gives 299 R + 587 G and 114 B per pixel.
    const auto sums = [&](__m128i pixels) {
      const __m128i low = _mm_madd_epi16(_mm_unpacklo_epi8(pixels, zero), weights);
      const __m128i high = _mm_madd_epi16(_mm_unpackhi_epi8(pixels, zero), weights);
      // Pairs added: lanes (p0a, p0b, p1a, p1b) and (p2a, p2b, p3a, p3b) to p0 p1 p2 p3.
      const __m128i a = _mm_castps_si128(
          _mm_shuffle_ps(_mm_castsi128_ps(low), _mm_castsi128_ps(high), _MM_SHUFFLE(2, 0, 2, 0)));
      const __m128i b = _mm_castps_si128(
          _mm_shuffle_ps(_mm_castsi128_ps(low), _mm_castsi128_ps(high), _MM_SHUFFLE(3, 1, 3, 1)));
      return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(a, b), half), 3);
    };
    // Eight sums div 8, each below 32768, packed to 16 bits without saturating.
    const __m128i u = _mm_packs_epi32(sums(pixels0), sums(pixels1));
    const __m128i levels = _mm_srli_epi16(_mm_mulhi_epu16(u, by125), 6);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(grey + x), _mm_packus_epi16(levels, zero));
  }
#endif
  for (; x < width; ++x) grey[x] = GreyOfColour(rgbx[4 * x], rgbx[4 * x + 1], rgbx[4 * x + 2]);
}

}  // namespace pelk
