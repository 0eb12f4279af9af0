/*
 * Tests the message mensaje_de_error gives for each kind of Fallo, that escribir_error appends to
 * a string, and that Resultado converts from a value or a Fallo and tests true only when it holds
 * a value.
 */
#include <gtest/gtest.h>

#include "core/fallo.hpp"

using namespace siluverso;

TEST(Fallo, Mensajes) {
  struct Caso {
    Fallo fallo;
    const char* mensaje;
  };
  // For an unreadable image the library's own text follows a fixed prefix, whatever the error
  // kind.
  const Caso casos[] = {
      {TextoVacio{}, "el texto está vacío"},
      {SinSilueta{}, "no se encontró ninguna silueta en la imagen"},
      {Opcion{regla::ancho_cero}, "opción inválida: ancho debe ser > 0"},
      {Opcion{regla::espacios}, "opción inválida: espacios debe ser \"normal\", \"sin\" o \"todos\""},
      {NoCabe{250, 180},
       "el texto tiene 250 letras y la silueta admite como mucho 180 (con 1000 columnas)"},
      {ImagenIlegible{{TipoErrorImagen::EntradaSalida, "No such file or directory (os error 2)"}},
       "no se pudo leer la imagen: No such file or directory (os error 2)"},
      {ImagenIlegible{{TipoErrorImagen::NoSoportado, "The image format could not be determined"}},
       "no se pudo leer la imagen: The image format could not be determined"},
  };
  for (const auto& c : casos) EXPECT_EQ(mensaje_de_error(c.fallo), c.mensaje);
}

// The message is appended after the existing prefix, not written over it.
TEST(Fallo, EscribirErrorAnade) {
  std::string destino = "siluverso: ";
  escribir_error(Fallo{TextoVacio{}}, destino);
  EXPECT_EQ(destino, "siluverso: el texto está vacío");
}

TEST(Resultado, ValorOFallo) {
  Resultado<int> bien = 3;
  Resultado<int> mal = SinSilueta{};
  ASSERT_TRUE(bien);
  EXPECT_EQ(*bien, 3);
  ASSERT_FALSE(mal);
  EXPECT_TRUE(std::holds_alternative<SinSilueta>(mal.fallo()));
}
