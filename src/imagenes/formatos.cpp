/*
 * Lists every picture format that reading recognises as one table, built once as a function-local
 * static array on the first call to formatos_de_imagen and handed out as a span over it. Each row
 * gives a name, extensions, byte signatures with optional masks, and a decoder pointer that is
 * null for formats recognised but not decoded. Rows are tried in table order, so where two
 * signatures can match the same bytes, the row that must win comes first.
 */
#include "imagenes/formatos.hpp"

namespace siluverso {

// The decoders, each in its decodificar_*.cpp and reached through the table.
Resultado<ImagenDecodificada> decodificar_png(std::span<const uint8_t> datos);
Resultado<ImagenDecodificada> decodificar_jpeg(std::span<const uint8_t> datos);
Resultado<ImagenDecodificada> decodificar_gif(std::span<const uint8_t> datos);
Resultado<ImagenDecodificada> decodificar_webp(std::span<const uint8_t> datos);
Resultado<ImagenDecodificada> decodificar_bmp(std::span<const uint8_t> datos);

std::span<const FormatoDeImagen> formatos_de_imagen() {
  using namespace std::string_view_literals;
  // In the WebP mask the four bytes after RIFF are ANDed with zero, so any chunk size matches, and
  // WEBP, past the mask's end, is compared whole. In the Avif mask bytes 2 and 3 are zeroed, so a
  // box size of 0x0000001C (28) matches because only its first two bytes must be zero.
  static const FormatoDeImagen formatos[] = {
      {"Png", {"png", "apng"}, {{"\x89PNG\r\n\x1a\n"sv, ""sv}}, decodificar_png},
      {"Jpeg", {"jpg", "jpeg", "jfif"}, {{"\xff\xd8\xff"sv, ""sv}}, decodificar_jpeg},
      {"Gif", {"gif"}, {{"GIF89a"sv, ""sv}, {"GIF87a"sv, ""sv}}, decodificar_gif},
      {"WebP", {"webp"}, {{"RIFF\0\0\0\0WEBP"sv, "\xff\xff\xff\xff\0\0\0\0"sv}}, decodificar_webp},
      {"Tiff", {"tif", "tiff"}, {{"MM\0*"sv, ""sv}, {"II*\0"sv, ""sv}}, nullptr},
      {"Dds", {"dds"}, {{"DDS "sv, ""sv}}, nullptr},
      {"Bmp", {"bmp"}, {{"BM"sv, ""sv}}, decodificar_bmp},
      // Before Avif: "\0\0\1\0ftypavif" is an icon.
      {"Ico", {"ico"}, {{"\0\0\1\0"sv, ""sv}}, nullptr},
      {"Hdr", {"hdr"}, {{"#?RADIANCE"sv, ""sv}}, nullptr},
      {"Avif", {"avif"}, {{"\0\0\0\0ftypavif"sv, "\xff\xff\0\0"sv}}, nullptr},
      {"OpenExr", {"exr"}, {{"\x76\x2f\x31\x01"sv, ""sv}}, nullptr},
      {"Qoi", {"qoi"}, {{"qoif"sv, ""sv}}, nullptr},
      {"Pnm",
       {"pbm", "pam", "ppm", "pgm", "pnm"},
       {{"P1"sv, ""sv}, {"P2"sv, ""sv}, {"P3"sv, ""sv}, {"P4"sv, ""sv}, {"P5"sv, ""sv},
        {"P6"sv, ""sv}, {"P7"sv, ""sv}},
       nullptr},
      {"Farbfeld", {"ff"}, {{"farbfeld"sv, ""sv}}, nullptr},
      {"Tga", {"tga"}, {}, nullptr},  // no signature: chosen by its extension only
  };
  // The array is static, so the span stays valid for the rest of the program.
  return formatos;
}

}  // namespace siluverso
