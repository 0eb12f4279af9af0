#include "fotogramas/numeros.hpp"

#include <charconv>
#include <cmath>

namespace siluverso {

namespace {

// Infinities and NaN, written the same way in every format.
bool escribir_no_finito(float v, std::string& destino) {
  if (std::isnan(v)) {
    destino = "NaN";
    return true;
  }
  if (std::isinf(v)) {
    destino = v < 0 ? "-inf" : "inf";
    return true;
  }
  return false;
}

}  // namespace

std::string num_corto(float v) {
  std::string r;
  if (escribir_no_finito(v, r)) return r;
  // The shortest round-trip digits come from the scientific form
  // "[-]d[.ddd]e[+-]xx"; they are laid out again in plain notation.
  char buf[64];
  auto fin = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
  std::string_view s(buf, size_t(fin - buf));
  if (!s.empty() && s.front() == '-') {
    r += '-';
    s.remove_prefix(1);
  }
  size_t e = s.find('e');
  std::string cifras;
  for (char c : s.substr(0, e)) {
    if (c != '.') cifras += c;
  }
  int exponente = 0;
  std::string_view ex = s.substr(e + 1);
  if (!ex.empty() && ex.front() == '+') ex.remove_prefix(1);
  std::from_chars(ex.data(), ex.data() + ex.size(), exponente);

  // The value is 0.cifras times 10^(exponente + 1).
  const long enteras = long(exponente) + 1;
  const long k = long(cifras.size());
  if (enteras <= 0) {
    r += "0.";
    r.append(size_t(-enteras), '0');
    r += cifras;
  } else if (enteras >= k) {
    r += cifras;
    r.append(size_t(enteras - k), '0');
  } else {
    r.append(cifras, 0, size_t(enteras));
    r += '.';
    r.append(cifras, size_t(enteras), std::string::npos);
  }
  return r;
}

std::string num_fijo(float v, int decimales) {
  std::string r;
  if (escribir_no_finito(v, r)) return r;
  if (decimales < 0) decimales = 0;
  // The largest float has 39 whole digits.
  r.resize(64 + size_t(decimales));
  auto fin = std::to_chars(r.data(), r.data() + r.size(), v, std::chars_format::fixed, decimales).ptr;
  r.resize(size_t(fin - r.data()));
  return r;
}

}  // namespace siluverso
