/*
 * Parses option values. leer_cuenta checks the digits itself and then bounds the count.
 * leer_decimal first checks the syntax with sintaxis_decimal, which also gives the number's power
 * of ten, then converts with from_chars. When from_chars reports a result out of range, that power
 * of ten decides between an infinity and a zero.
 */
#include "consola/valores.hpp"

#include <charconv>
#include <limits>

#include "core/ascii.hpp"

namespace siluverso {

namespace {

bool es_digito(char c) { return c >= '0' && c <= '9'; }

// The digits of a decimal number: digits with at most one point among them
// (at least one digit), then an optional exponent.  `magnitud` receives the
// power of ten of the first significant digit, exponent included (for
// telling an overflow from an underflow).
bool sintaxis_decimal(std::string_view cuerpo, int64_t& magnitud) {
  size_t i = 0;
  int64_t enteros = 0;
  int64_t decimales = 0;
  bool punto = false;
  bool hallado = false;
  bool en_la_parte_entera = false;
  int64_t posicion = 0;
  // Scanning stops at the first character that is neither a digit nor a point; a second point
  // fails at once.
  for (; i < cuerpo.size(); ++i) {
    char c = cuerpo[i];
    if (c == '.') {
      if (punto) return false;
      punto = true;
      continue;
    }
    if (!es_digito(c)) break;
    if (punto) {
      ++decimales;
    } else {
      ++enteros;
    }
    if (!hallado && c != '0') {
      hallado = true;
      en_la_parte_entera = !punto;
      // Traced: "0.05e3" finds its first nonzero digit as the second decimal, so posicion is 2;
      // magnitud is -2+3=1, and 50 is of order ten. For "123", magnitud is 3-1-0=2.
      posicion = punto ? decimales : enteros - 1;
    }
  }
  if (enteros + decimales == 0) return false;
  int64_t exponente = 0;
  if (i < cuerpo.size()) {
    if (cuerpo[i] != 'e' && cuerpo[i] != 'E') return false;
    ++i;
    bool exponente_negativo = false;
    if (i < cuerpo.size() && (cuerpo[i] == '+' || cuerpo[i] == '-')) {
      exponente_negativo = cuerpo[i] == '-';
      ++i;
    }
    if (i == cuerpo.size()) return false;
    for (; i < cuerpo.size(); ++i) {
      if (!es_digito(cuerpo[i])) return false;
      // Growth stops once the exponent passes 2^50, so it cannot overflow int64; later digits are
      // still checked but no longer counted.
      if (exponente < (int64_t(1) << 50)) exponente = exponente * 10 + (cuerpo[i] - '0');
    }
    if (exponente_negativo) exponente = -exponente;
  }
  magnitud = (en_la_parte_entera ? enteros - 1 - posicion : -posicion) + exponente;
  return true;
}

}  // namespace


std::optional<uint64_t> leer_cuenta(std::string_view valor, uint64_t maximo) {
  // The "+" is removed because from_chars takes none; the digit loop rejects "-", blanks and the
  // empty value.
  if (!valor.empty() && valor[0] == '+') valor.remove_prefix(1);
  if (valor.empty()) return std::nullopt;
  for (char c : valor) {
    if (!es_digito(c)) return std::nullopt;
  }
  uint64_t n = 0;
  auto [fin, error] = std::from_chars(valor.data(), valor.data() + valor.size(), n);
  if (error != std::errc() || fin != valor.data() + valor.size() || n > maximo) {
    return std::nullopt;
  }
  return n;
}

template <class T>
std::optional<T> leer_decimal(std::string_view valor) {
  bool negativo = !valor.empty() && valor[0] == '-';
  std::string_view cuerpo = valor;
  if (!cuerpo.empty() && (cuerpo[0] == '+' || cuerpo[0] == '-')) cuerpo.remove_prefix(1);
  int64_t magnitud = 0;
  bool palabra = igual_sin_mayusculas(cuerpo, "inf") ||
                 igual_sin_mayusculas(cuerpo, "infinity") || igual_sin_mayusculas(cuerpo, "nan");
  // The words skip the syntax check and keep magnitud at 0.
  if (!palabra && !sintaxis_decimal(cuerpo, magnitud)) return std::nullopt;
  // from_chars takes a "-" but no "+".
  const char* inicio = negativo ? valor.data() : cuerpo.data();
  const char* fin = cuerpo.data() + cuerpo.size();
  T resultado{};
  auto [final_, error] = std::from_chars(inicio, fin, resultado);
  if (final_ != fin) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // Beyond the width's range on either side: an infinity, or a zero.
    T cero = negativo ? -T(0) : T(0);
    T infinito = std::numeric_limits<T>::infinity();
    // "1e400" as double gives magnitud 400 and becomes infinity; "-1e-400" gives -400 and becomes
    // -0.
    return magnitud >= 0 ? (negativo ? -infinito : infinito) : cero;
  }
  if (error != std::errc()) return std::nullopt;
  return resultado;
}

template std::optional<float> leer_decimal<float>(std::string_view valor);
template std::optional<double> leer_decimal<double>(std::string_view valor);

}  // namespace siluverso
