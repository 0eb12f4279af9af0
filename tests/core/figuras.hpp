#pragma once
// Small hand-drawn pictures for the drawing and analysis tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/imagen.hpp"
#include "core/opciones.hpp"
#include "core/silueta.hpp"

namespace siluverso::prueba {

// Options with a width and an aspect, the rest as by default.
inline Opciones opciones(Ancho ancho, float aspecto = 1.0f) {
  Opciones o;
  o.ancho = ancho;
  o.aspecto = aspecto;
  return o;
}

// The silhouette of a picture that must have one.
inline Silueta silueta(const ImagenDecodificada& img, float aspecto) {
  auto s = silueta_de_imagen(img, opciones(Auto{}, aspecto));
  EXPECT_TRUE(s.ok());
  return std::move(*s);
}

// An RGBA picture from rows of characters: '.' is transparent background,
// '#' opaque black, 'r' opaque red, 'b' opaque blue.  With aspect 1 and as
// many columns as pixels, every letter cell is one pixel.
inline ImagenDecodificada dibujada(const std::vector<std::string>& filas) {
  const uint32_t ancho = static_cast<uint32_t>(filas[0].size());
  const uint32_t alto = static_cast<uint32_t>(filas.size());
  ImagenDecodificada img = ImagenDecodificada::reservar(ancho, alto, Disposicion::Rgba8);
  uint8_t* p = img.datos.get();
  for (const auto& f : filas) {
    for (char c : f) {
      p[0] = c == 'r' ? 255 : 0;
      p[1] = 0;
      p[2] = c == 'b' ? 255 : 0;
      p[3] = c == '.' ? 0 : 255;
      p += 4;
    }
  }
  return img;
}

// An opaque RGB picture: a black rectangle [x0, x1) x [y0, y1) on white.
inline ImagenDecodificada rectangulo(uint32_t ancho, uint32_t alto, uint32_t x0, uint32_t y0,
                                     uint32_t x1, uint32_t y1) {
  ImagenDecodificada img = ImagenDecodificada::reservar(ancho, alto, Disposicion::Rgb8);
  uint8_t* p = img.datos.get();
  for (uint32_t y = 0; y < alto; ++y) {
    for (uint32_t x = 0; x < ancho; ++x, p += 3) {
      const bool dentro = x >= x0 && x < x1 && y >= y0 && y < y1;
      p[0] = p[1] = p[2] = dentro ? 0 : 255;
    }
  }
  return img;
}

}  // namespace siluverso::prueba
