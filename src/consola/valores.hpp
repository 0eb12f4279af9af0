#pragma once
// The values of the command-line options as typed: counts, decimal numbers
// and words in any ASCII case.
#include <cstdint>
#include <optional>
#include <string_view>

namespace siluverso {

// An optional "+" and one or more ASCII digits, at most `maximo`.
std::optional<uint64_t> leer_cuenta(std::string_view valor, uint64_t maximo = UINT64_MAX);

// The decimal number syntax: an optional sign, then digits with an optional
// point and exponent, or one of the words inf, infinity and nan in any case.
// Gives the nearest float of the width (float or double), ties to even; too
// large a value becomes an infinity of its sign, too small a zero of its sign.
template <class T>
std::optional<T> leer_decimal(std::string_view valor);

}  // namespace siluverso
