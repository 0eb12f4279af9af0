#include "core/diferencias.hpp"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define DIFERENCIAS_SSSE3 1
#include <immintrin.h>
#endif

namespace siluverso {

namespace {

void diferencias_rgb8_una_a_una(const uint8_t* fila, size_t desde, size_t w, Fondo fondo,
                                uint32_t* s) {
  for (size_t x = desde; x < w; ++x) {
    const uint8_t* p = fila + 3 * x;
    const int dr = int(p[0]) - fondo.r, dg = int(p[1]) - fondo.g, db = int(p[2]) - fondo.b;
    s[x] = uint32_t(dr * dr + dg * dg + db * db);
  }
}

#if DIFERENCIAS_SSSE3
// Four pixels a step: one 16-byte load (12 bytes used), the bytes spread
// into 16-bit lanes (red and green side by side, blue alone), the
// background taken away, and each pair of lanes squared and added with one
// multiply-add.  Every step stays inside the row (it stops 6 pixels before
// its end); the last pixels go one by one.
__attribute__((target("ssse3"))) void diferencias_rgb8_ssse3(const uint8_t* fila, size_t w,
                                                              Fondo fondo, uint32_t* s) {
  const __m128i rojo_verde = _mm_set1_epi32(int((uint32_t(fondo.g) << 16) | uint32_t(fondo.r)));
  const __m128i azul = _mm_set1_epi32(fondo.b);
  // Byte i of the result takes byte a[i] of the pixels, or 0 for -1.
  const __m128i a_rojo_verde =
      _mm_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1);
  const __m128i a_azul =
      _mm_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1);
  size_t x = 0;
  for (; x + 6 <= w; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fila + 3 * x));
    const __m128i rv = _mm_sub_epi16(_mm_shuffle_epi8(v, a_rojo_verde), rojo_verde);
    const __m128i b = _mm_sub_epi16(_mm_shuffle_epi8(v, a_azul), azul);
    const __m128i suma = _mm_add_epi32(_mm_madd_epi16(rv, rv), _mm_madd_epi16(b, b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(s + x), suma);
  }
  diferencias_rgb8_una_a_una(fila, x, w, fondo, s);
}

bool con_ssse3() {
  static const bool si = __builtin_cpu_supports("ssse3");
  return si;
}
#endif

}  // namespace

void diferencias_rgb8(const uint8_t* fila, size_t w, Fondo fondo, uint32_t* s) {
#if DIFERENCIAS_SSSE3
  if (con_ssse3()) return diferencias_rgb8_ssse3(fila, w, fondo, s);
#endif
  diferencias_rgb8_una_a_una(fila, 0, w, fondo, s);
}

}  // namespace siluverso
