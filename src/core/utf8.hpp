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
  const auto sigue = [&](size_t k) { return (b(k) & 0xC0) == 0x80; };
  const size_t quedan = s.size() - i;
  const unsigned char b0 = b(0);
  // One branch for each length, so that a text read code point by code
  // point takes no loop per byte.
  if (b0 < 0x80) return {b0, 1};
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (quedan < 2 || !sigue(1)) return {};
    return {(char32_t(b0 & 0x1F) << 6) | (b(1) & 0x3F), 2};
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (quedan < 3 || !sigue(1) || !sigue(2)) return {};
    const char32_t cp =
        (char32_t(b0 & 0x0F) << 12) | (char32_t(b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    // Neither an overlong form nor a surrogate.
    if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, 3};
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (quedan < 4 || !sigue(1) || !sigue(2) || !sigue(3)) return {};
    const char32_t cp = (char32_t(b0 & 0x07) << 18) | (char32_t(b(1) & 0x3F) << 12) |
                        (char32_t(b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    // Neither an overlong form nor beyond U+10FFFF.
    if (cp < 0x10000 || cp > 0x10FFFF) return {};
    return {cp, 4};
  }
  return {};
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
