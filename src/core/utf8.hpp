#pragma once
// The one reader of UTF-8 in the code: a code point at a time, well-formed
// sequences only.
#include <cstddef>
#include <string_view>

namespace siluverso {

// One code point read from a text: its value and its length in bytes.
struct CaracterUtf8 {
  char32_t cp = 0;
  size_t largo = 0;  // 1 to 4; 0 when the bytes are no well-formed sequence
};

// The sequence that starts at s[i] (i < s.size()).  Length 0 for a bad lead
// byte, a missing or bad continuation byte, an overlong form, a surrogate, a
// code point beyond U+10FFFF, or a sequence cut short by the end of `s`.
inline CaracterUtf8 leer_utf8(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char b0 = b(0);
  if (b0 < 0x80) return {b0, 1};
  size_t n;
  unsigned char menor = 0x80, mayor = 0xBF;  // the allowed second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) menor = 0xA0;  // no overlong forms
    if (b0 == 0xED) mayor = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) menor = 0x90;  // no overlong forms
    if (b0 == 0xF4) mayor = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return {};
  }
  if (n > s.size() - i) return {};
  if (b(1) < menor || b(1) > mayor) return {};
  for (size_t k = 2; k < n; ++k) {
    if (b(k) < 0x80 || b(k) > 0xBF) return {};
  }
  char32_t cp = b0 & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (b(k) & 0x3F);
  return {cp, n};
}

// Whether the whole text is well-formed UTF-8.
inline bool es_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = leer_utf8(s, i).largo;
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace siluverso
