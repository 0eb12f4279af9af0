#pragma once
// Whitespace, the spaces mode, and a text cut into letters.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/fallo.hpp"
#include "core/opciones.hpp"

namespace siluverso {

// The 25 code points with the Unicode White_Space property.
bool es_espacio(char32_t c);
// Removes whitespace from both ends.
std::string_view recortar(std::string_view texto);
// True when the text is empty or all whitespace.
inline bool recorta_a_vacio(std::string_view texto) { return recortar(texto).empty(); }

Resultado<Espacios> leer_espacios(std::string_view texto);
std::string normalizar_espacios(std::string_view texto, Espacios modo);

// The letters of one cycle of the text: `texto` holds them back to back and
// fines[i] is the byte offset just past letter i.  With repetir and the
// Normal mode one more letter, a single blank, closes the cycle.
struct Letras {
  std::string texto;
  std::vector<uint32_t> fines;
  uint64_t texto_letras = 0;  // letters of the text, without the separator
  bool repetir = true;

  uint64_t cuantas() const { return fines.size(); }  // entries of the cycle
  std::string_view grafema(uint64_t i) const {
    uint32_t a = i == 0 ? 0 : fines[i - 1];
    return std::string_view(texto).substr(a, fines[i] - a);
  }
};

// Fails with TextoVacio when the text trims to empty, and with Opcion
// regla::salida_enorme when the normalised text does not fit 32-bit offsets.
Resultado<Letras> letras_del_texto(std::string_view texto, Espacios modo, bool repetir);

}  // namespace siluverso
