/*
 * Encodes code points as UTF-8 by hand: the range picks a lead byte, and six-bit continuation
 * bytes follow, so the tests need no library encoder.
 */
#pragma once
// UTF-8 texts from code points, for the text and segmenter tests.
#include <initializer_list>
#include <string>

namespace siluverso::prueba {

// Example: 0xE9 is below 0x800, giving 0xC0 | 3 = 0xC3 and then 0x80 | 0x29 = 0xA9.
inline void anadir_utf8(char32_t c, std::string& s) {
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xF0 | (c >> 18));
    s += char(0x80 | ((c >> 12) & 0x3F));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
}

inline std::string u8(std::initializer_list<char32_t> cs) {
  std::string s;
  for (char32_t c : cs) anadir_utf8(c, s);
  return s;
}

inline std::string u8(char32_t c) { return u8({c}); }

}  // namespace siluverso::prueba
