#pragma once
// The picture formats that reading knows, in one table: for each, its name
// as the messages print it, the file extensions and the signatures that
// choose it, and its decoder, if it has one.  A new decoder is its
// decodificar_*.cpp, its row in formatos.cpp and its library in
// CMakeLists.txt.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "core/fallo.hpp"
#include "core/imagen.hpp"

namespace siluverso {

// The first bytes of a file of the format.  A mask byte is ANDed with the
// data byte before the comparison; missing mask bytes count as FF.
struct FirmaDeFormato {
  std::string_view bytes;
  std::string_view mascara;
};

// Decodes a whole encoded file held in memory.
using Decodificador = Resultado<ImagenDecodificada> (*)(std::span<const uint8_t> datos);

struct FormatoDeImagen {
  std::string_view nombre;
  std::initializer_list<std::string_view> extensiones;  // lower case, compared without case
  std::initializer_list<FirmaDeFormato> firmas;
  Decodificador decodificar;  // none: the format is recognised but not decoded
};

// Every format.  Bytes are given the first format, in this order, one of
// whose signatures (in their order) matches.
std::span<const FormatoDeImagen> formatos_de_imagen();

}  // namespace siluverso
