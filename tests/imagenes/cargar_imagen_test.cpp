// Choosing the format (by extension, by signature), reading files, failure
// texts, and the robustness corpus of odd and broken files.
#include "imagenes/cargar_imagen.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "core/limites.hpp"
#include "imagenes_de_prueba.hpp"

using namespace siluverso;
using prueba::error_de;
using prueba::Octetos;
namespace fs = std::filesystem;

namespace {

// Root of the decoder corpus. The trailing slash lets table paths be appended directly, as in
// corpus + c.ruta, and fs::relative against it yields the keys that expectativa looks up.
const std::string corpus = std::string(DATOS_DE_PRUEBA) + "/decodificadores/";

// The smallest PNG used here: 2×1 RGB with pixels 10,20,30 and 40,50,60. ArchivoQueNoEsRegular
// expects exactly these back as RGBA, with alpha 255.
Octetos png_pequeno() {
  prueba::Png p;
  p.ancho = 2, p.alto = 1, p.tipo = PNG_COLOR_TYPE_RGB;
  p.filas = {10, 20, 30, 40, 50, 60};
  return prueba::codificar_png(p);
}

// An 8×8 three-component JPEG whose samples are all 128. Its width of 8 is what
// CadaFormatoPorRutaYPorBytes expects.
Octetos jpeg_pequeno() {
  prueba::Jpeg j;
  j.ancho = 8, j.alto = 8, j.componentes = 3;
  j.muestras.assign(8 * 8 * 3, 128);
  return prueba::codificar_jpeg(j);
}

// A single 2×1 GIF frame with a two-entry palette, where indices 0 and 1 pick the first and second
// colour triple. It is the only fixture expected to decode as Rgba8.
Octetos gif_pequeno() {
  prueba::MarcoGif m;
  m.ancho = 2, m.alto = 1, m.colores = {255, 0, 0, 0, 0, 255}, m.indices = {0, 1};
  return prueba::codificar_gif(2, 1, {m});
}

// A 2×1 WebP built from six sample bytes, which the format table expects to decode as Rgb8.
Octetos webp_pequeno() { return prueba::codificar_webp(2, 1, 3, {1, 2, 3, 4, 5, 6}, true); }

// A 24-bit 2×1 BMP. Eight pixel bytes are given: six for the two pixels plus two that pad the row
// to a multiple of four bytes, as BMP rows require.
Octetos bmp_pequeno() {
  prueba::Bmp b;
  b.ancho = 2, b.alto = 1, b.bits = 24;
  b.pixeles = {3, 2, 1, 6, 5, 4, 0, 0};
  return prueba::codificar_bmp(b);
}

// Each test gets a directory of its own.
class CargarImagen : public ::testing::Test {
 protected:
  // mkdtemp rewrites the XXXXXX in place, so it needs the writable buffer from data(). A null
  // return means no directory was made, and ASSERT ends SetUp before dir_ is set. The trailing
  // slash lets file names be appended directly.
  void SetUp() override {
    std::string plantilla = ::testing::TempDir() + "cargar_imagen_XXXXXX";
    ASSERT_NE(mkdtemp(plantilla.data()), nullptr);
    dir_ = plantilla + "/";
  }
  // remove_all also takes the subdirectories, symlinks, sparse files and unreadable files that
  // some tests leave behind.
  void TearDown() override { fs::remove_all(dir_); }
  // Returns the full path so a write can be nested straight into a load call.
  std::string escribir(const std::string& nombre, const Octetos& datos) {
    prueba::escribir_archivo(dir_ + nombre, datos);
    return dir_ + nombre;
  }
  std::string dir_;
};

// Checks both the error kind and its exact text. ASSERT_FALSE only returns from this helper, so a
// load that unexpectedly succeeds is reported without error_de being called on it, and the calling
// test goes on.
void espera_fallo(const Resultado<ImagenDecodificada>& r, TipoErrorImagen tipo,
                  const std::string& texto) {
  ASSERT_FALSE(r.ok()) << "expected the failure " << texto;
  EXPECT_EQ(error_de(r.fallo()).tipo, tipo);
  EXPECT_EQ(error_de(r.fallo()).texto, texto);
}

// Each format is loaded twice: from a file whose extension names it, and from the raw bytes, where
// the signature must pick the decoder. Both results must give the same RGBA pixels. The expected
// width and layout are checked on the path result.
TEST_F(CargarImagen, CadaFormatoPorRutaYPorBytes) {
  struct Caso {
    const char* nombre;
    Octetos datos;
    uint32_t ancho;
    Disposicion disposicion;
  };
  const Caso casos[] = {
      {"a.png", png_pequeno(), 2, Disposicion::Rgb8},
      {"b.jpg", jpeg_pequeno(), 8, Disposicion::Rgb8},
      {"c.gif", gif_pequeno(), 2, Disposicion::Rgba8},
      {"d.webp", webp_pequeno(), 2, Disposicion::Rgb8},
      {"e.bmp", bmp_pequeno(), 2, Disposicion::Rgb8},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const auto por_ruta = cargar_imagen(Ruta{escribir(c.nombre, c.datos)});
    const auto por_bytes = cargar_imagen(Bytes{c.datos});
    // gtest evaluates the streamed message only when the assertion fails, so fallo() is never
    // called on a successful result.
    ASSERT_TRUE(por_ruta.ok()) << mensaje_de_error(por_ruta.fallo());
    ASSERT_TRUE(por_bytes.ok()) << mensaje_de_error(por_bytes.fallo());
    EXPECT_EQ(por_ruta->ancho, c.ancho);
    EXPECT_EQ(por_ruta->disposicion, c.disposicion);
    // Comparing through a_rgba tolerates differing layouts, although the same decoder should
    // produce both results.
    EXPECT_EQ(prueba::a_rgba(*por_ruta), prueba::a_rgba(*por_bytes));
  }
}

// The extension alone picks the decoder, ignoring letter case and any earlier dots in the name.
// The content is never compared with it: a PNG named .jpg goes to the JPEG decoder and fails there
// with that decoder's message.
TEST_F(CargarImagen, ExtensionElegidaSinMayusculasNiContenido) {
  struct Caso {
    const char* nombre;
    Octetos datos;
    bool decodifica;
    const char* texto;
  };
  const Caso casos[] = {
      {"x.PNG", png_pequeno(), true, ""},
      {"x.Jpeg", jpeg_pequeno(), true, ""},
      {"x.APNG", png_pequeno(), true, ""},
      {"x.JFIF", jpeg_pequeno(), true, ""},
      {"x.GiF", gif_pequeno(), true, ""},
      {"x.WEBP", webp_pequeno(), true, ""},
      {"x.Bmp", bmp_pequeno(), true, ""},
      {"dos.puntos.png", png_pequeno(), true, ""},
      {"..png", png_pequeno(), true, ""},
      // The content is not compared with the extension.
      {"png_que_dice.jpg", png_pequeno(), false,
       "Format error decoding Jpeg: Not a JPEG file: starts with 0x89 0x50"},
      {"bmp_que_dice.png", bmp_pequeno(), false,
       "Format error decoding Png: Not a PNG file"},
      {"vacio.gif", {}, false, "Format error decoding Gif: unexpected end of data"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Only the extension decides the decoder here, so a mismatched name yields a Decodificacion
    // failure rather than NoSoportado.
    const auto r = cargar_imagen_de_ruta(escribir(c.nombre, c.datos));
    if (c.decodifica) {
      EXPECT_TRUE(r.ok()) << mensaje_de_error(r.fallo());
    } else {
      espera_fallo(r, TipoErrorImagen::Decodificacion, c.texto);
    }
  }
}

// Extensions of formats that are known but have no decoder yield NoSoportado naming the format.
// Unknown extensions are quoted with quote, backslash, tab and invalid bytes escaped, while valid
// UTF-8 passes through. For example, the name a.b"c\d appears as ."b\"c\\d" in the message. A
// leading dot (".png") or a trailing dot counts as no extension, unlike "..png", which decodes.
TEST_F(CargarImagen, ExtensionesNoDecodificadasOVacias) {
  const std::pair<const char*, const char*> casos[] = {
      {"a.tiff", "The image format Tiff is not supported"},
      {"a.TIF", "The image format Tiff is not supported"},
      {"a.tga", "The image format Tga is not supported"},
      {"a.dds", "The image format Dds is not supported"},
      {"a.pbm", "The image format Pnm is not supported"},
      {"a.pam", "The image format Pnm is not supported"},
      {"a.ppm", "The image format Pnm is not supported"},
      {"a.pgm", "The image format Pnm is not supported"},
      {"a.pnm", "The image format Pnm is not supported"},
      {"a.ico", "The image format Ico is not supported"},
      {"a.hdr", "The image format Hdr is not supported"},
      {"a.exr", "The image format OpenExr is not supported"},
      {"a.ff", "The image format Farbfeld is not supported"},
      {"a.avif", "The image format Avif is not supported"},
      {"a.qoi", "The image format Qoi is not supported"},
      {"a.txt", "The file extension `.\"txt\"` was not recognized as an image format"},
      {"a.TXT", "The file extension `.\"TXT\"` was not recognized as an image format"},
      {"a.jpg2", "The file extension `.\"jpg2\"` was not recognized as an image format"},
      {"a.b\"c\\d", "The file extension `.\"b\\\"c\\\\d\"` was not recognized as an image format"},
      {"a.t\tx", "The file extension `.\"t\\tx\"` was not recognized as an image format"},
      {"a.\xc3\xb1", "The file extension `.\"\xc3\xb1\"` was not recognized as an image format"},
      {"a.p\xffg", "The file extension `.\"p\\xffg\"` was not recognized as an image format"},
      {"sin_extension", "The image format could not be determined"},
      {".png", "The image format could not be determined"},
      {"termina_en_punto.", "The image format could not be determined"},
  };
  for (const auto& [nombre, texto] : casos) {
    SCOPED_TRACE(nombre);
    // The content is a valid PNG: the name alone decides.
    espera_fallo(cargar_imagen_de_ruta(escribir(nombre, png_pequeno())),
                 TipoErrorImagen::NoSoportado, texto);
  }
}

// Opening comes before any look at the format. A missing file, or a missing parent directory,
// gives os error 2; a path that passes through a regular file gives os error 20.
TEST_F(CargarImagen, ErroresDeEntradaSalidaAntesQueElFormato) {
  // The file is opened first: a missing file is an input/output failure
  // whatever its name says.
  for (const char* nombre : {"no_existe", "no_existe.png", "no_existe.txt", ".png"}) {
    SCOPED_TRACE(nombre);
    espera_fallo(cargar_imagen_de_ruta(dir_ + nombre), TipoErrorImagen::EntradaSalida,
                 "No such file or directory (os error 2)");
  }
  espera_fallo(cargar_imagen_de_ruta(dir_ + "falta/x.png"), TipoErrorImagen::EntradaSalida,
               "No such file or directory (os error 2)");
  escribir("archivo", png_pequeno());
  espera_fallo(cargar_imagen_de_ruta(dir_ + "archivo/x.png"), TipoErrorImagen::EntradaSalida,
               "Not a directory (os error 20)");
  // Building the string with an explicit length of 7 keeps the embedded NUL, which a plain literal
  // would cut off. The loader must refuse the name instead of opening "a".
  espera_fallo(cargar_imagen_de_ruta(std::string("a\0b.png", 7)), TipoErrorImagen::EntradaSalida,
               "file name contained an unexpected NUL byte");
  espera_fallo(cargar_imagen(Ruta{""}), TipoErrorImagen::EntradaSalida,
               "No such file or directory (os error 2)");

  // A directory opens; with an image extension its reading fails.
  fs::create_directory(dir_ + "carpeta.png");
  // A directory named like an image opens and then fails when read. Without an image extension,
  // the format decision fails first, so for directories the name check precedes any read.
  espera_fallo(cargar_imagen_de_ruta(dir_ + "carpeta.png"), TipoErrorImagen::EntradaSalida,
               "Is a directory (os error 21)");
  fs::create_directory(dir_ + "carpeta");
  espera_fallo(cargar_imagen_de_ruta(dir_ + "carpeta"), TipoErrorImagen::NoSoportado,
               "The image format could not be determined");
  espera_fallo(cargar_imagen_de_ruta(dir_ + "carpeta/.."), TipoErrorImagen::NoSoportado,
               "The image format could not be determined");

  // Permission bits do not stop root, so this case runs only for other users.
  if (geteuid() != 0) {  // root reads anything
    const std::string ruta = escribir("cerrado.png", png_pequeno());
    chmod(ruta.c_str(), 0);
    espera_fallo(cargar_imagen_de_ruta(ruta), TipoErrorImagen::EntradaSalida,
                 "Permission denied (os error 13)");
  }
}

// Counts this process's open descriptors by listing /proc/self/fd. The iterator holds one
// descriptor while it counts, but it does so on every call, so before/after comparisons stay even.
size_t descriptores_abiertos() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Searches the process's memory-map listing for the path. A file still mapped after its load would
// show up there.
bool proyectado(const std::string& ruta) {
  const Octetos mapas = prueba::leer_archivo("/proc/self/maps");
  return std::string(mapas.begin(), mapas.end()).find(ruta) != std::string::npos;
}

// Covers every exit path: success, damaged data, an unknown extension, no extension, an
// unsupported format and an empty file. Each is loaded three times so that any leak would grow.
// Afterwards the descriptor count must equal the count from before, and the file must not remain
// mapped.
TEST_F(CargarImagen, CierraElArchivoEnCadaCamino) {
  Octetos roto = png_pequeno();
  // Inverts every bit of one byte near the end, so the file keeps a valid start but carries
  // damaged data.
  roto[roto.size() - 20] ^= 0xFF;
  const std::string rutas[] = {
      escribir("bien.png", png_pequeno()),      escribir("roto.png", roto),
      escribir("mal_nombre.txt", png_pequeno()), escribir("sin_extension", png_pequeno()),
      escribir("tiff.tiff", png_pequeno()),     escribir("vacio.png", {}),
  };
  const size_t antes = descriptores_abiertos();
  for (const std::string& ruta : rutas) {
    SCOPED_TRACE(ruta);
    for (int i = 0; i < 3; ++i) cargar_imagen_de_ruta(ruta);
    EXPECT_EQ(descriptores_abiertos(), antes);
    EXPECT_FALSE(proyectado(ruta));
  }
}

// A symlink with a .png name points at the pipe's read end under /proc/self/fd. The extension
// therefore picks PNG, while the object opened is a pipe: it has no size known in advance and
// cannot be memory-mapped.
TEST_F(CargarImagen, ArchivoQueNoEsRegular) {
  // A pipe is read whole and decoded like a file.
  int tubo[2];
  ASSERT_EQ(pipe(tubo), 0);
  const Octetos png = png_pequeno();
  // The whole small PNG is written before loading, so the load does not depend on a concurrent
  // writer.
  ASSERT_EQ(write(tubo[1], png.data(), png.size()), ssize_t(png.size()));
  // Closing the write end gives the reader end-of-file. Without this, reading the pipe whole would
  // block forever.
  close(tubo[1]);
  const std::string enlace = dir_ + "tubo.png";
  fs::create_symlink("/proc/self/fd/" + std::to_string(tubo[0]), enlace);
  const auto r = cargar_imagen_de_ruta(enlace);
  close(tubo[0]);
  ASSERT_TRUE(r.ok()) << mensaje_de_error(r.fallo());
  EXPECT_EQ(prueba::a_rgba(*r), (Octetos{10, 20, 30, 255, 40, 50, 60, 255}));
}

// The limit is twice limite::bytes_de_imagen. truncate produces a sparse file one byte over that
// limit, costing no disk space.
TEST_F(CargarImagen, ArchivoMayorQueElLimite) {
  // A file longer than twice the pixel allowance is refused by its size,
  // before a byte of it is read (here a sparse file of zeros), but only once
  // its name chose a decoder.
  const uint64_t limite = 2 * limite::bytes_de_imagen;
  for (const char* nombre : {"grande.png", "grande.tiff", "grande"}) {
    const std::string ruta = escribir(nombre, {});
    ASSERT_EQ(truncate(ruta.c_str(), off_t(limite + 1)), 0);
  }
  const auto antes = std::chrono::steady_clock::now();
  espera_fallo(cargar_imagen_de_ruta(dir_ + "grande.png"), TipoErrorImagen::Limites,
               "Memory limit exceeded");
  // The one-second bound shows the refusal came from the size alone, without reading gigabytes of
  // zeros.
  EXPECT_LT(std::chrono::steady_clock::now() - antes, std::chrono::seconds(1));
  // Names that pick no decoder fail on the name first, so the size is never checked for them.
  espera_fallo(cargar_imagen_de_ruta(dir_ + "grande.tiff"), TipoErrorImagen::NoSoportado,
               "The image format Tiff is not supported");
  espera_fallo(cargar_imagen_de_ruta(dir_ + "grande"), TipoErrorImagen::NoSoportado,
               "The image format could not be determined");
}

// Signature detection for byte input. A signature of a format without a decoder yields NoSoportado
// naming it. Near misses yield "could not be determined". Signatures of decoded formats hand the
// bytes to that decoder, which rejects the truncated rest.
TEST(CargarImagenBytes, Firmas) {
  using namespace std::string_literals;
  // The s literals keep embedded NUL bytes, which a const char* would end at.
  const std::pair<std::string, const char*> no_disponibles[] = {
      {"MM\0*rest"s, "Tiff"},
      {"II*\0rest"s, "Tiff"},
      {"DDS |"s, "Dds"},
      {"\0\0\1\0\1\0"s, "Ico"},
      {"\0\0\1\0" "ftypavif"s, "Ico"},  // the icon's signature is tried before Avif's
      {"#?RADIANCE\n"s, "Hdr"},
      {"\0\0\0\0ftypavif"s, "Avif"},
      {"\0\0\x12\x34" "ftypavif"s, "Avif"},  // bytes 3 and 4 are masked out
      {"\x76\x2f\x31\x01"s, "OpenExr"},
      {"qoif...."s, "Qoi"},
      {"P1"s, "Pnm"},
      {"P2"s, "Pnm"},
      {"P3"s, "Pnm"},
      {"P4"s, "Pnm"},
      {"P5"s, "Pnm"},
      {"P6\n1 1\n255\n"s, "Pnm"},
      {"P7"s, "Pnm"},
      {"farbfeld\0\0\0\1"s, "Farbfeld"},
  };
  for (const auto& [datos, nombre] : no_disponibles) {
    SCOPED_TRACE(nombre);
    const Octetos b(datos.begin(), datos.end());
    espera_fallo(cargar_imagen_de_bytes(b), TipoErrorImagen::NoSoportado,
                 std::string("The image format ") + nombre + " is not supported");
  }

  // Inputs that are empty, too short, or off by one byte from a known signature must not be
  // matched to any format.
  const std::string indeterminados[] = {
      ""s,
      "P"s,
      "P8"s,
      "GIF88a"s,
      "\x89PNG\r\n\x1a"s,  // one byte short of the signature
      "\xff\xd8"s,
      "RIFF\0\0\0\0WEBX"s,
      "RIFF\0\0\0\0WEB"s,
      "\1\0\0\0ftypavif"s,
      "\0\0\0\0ftypavis"s,
      "qoi"s,
      "farbfel"s,
      "<svg></svg>"s,
  };
  for (const std::string& datos : indeterminados) {
    // PrintToString escapes NULs and control bytes, so the trace shows which input failed.
    SCOPED_TRACE(testing::PrintToString(datos));
    const Octetos b(datos.begin(), datos.end());
    espera_fallo(cargar_imagen(Bytes{b}), TipoErrorImagen::NoSoportado,
                 "The image format could not be determined");
  }

  // A signature chooses the decoder, which then judges the rest.
  const std::pair<std::string, const char*> decodificados[] = {
      {"\x89PNG\r\n\x1a\n"s, "Png"},
      {"\xff\xd8\xff"s, "Jpeg"},
      {"GIF89a"s, "Gif"},
      {"GIF87a"s, "Gif"},
      {"RIFF\xff\xff\xff\xffWEBP"s, "WebP"},
      {"RIFF\x12\x34\x56\x78WEBPVP8 "s, "WebP"},
      {"BM"s, "Bmp"},
  };
  for (const auto& [datos, nombre] : decodificados) {
    SCOPED_TRACE(nombre);
    const Octetos b(datos.begin(), datos.end());
    const auto r = cargar_imagen_de_bytes(b);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(error_de(r.fallo()).tipo, TipoErrorImagen::Decodificacion);
    // rfind(..., 0) == 0 is a starts-with test. Only the prefix naming the decoder is fixed,
    // because each decoder's own message varies.
    EXPECT_EQ(error_de(r.fallo()).texto.rfind(std::string("Format error decoding ") + nombre + ": ",
                                              0),
              0u)
        << error_de(r.fallo()).texto;
  }
}

// mensaje_de_error puts a fixed Spanish lead-in before the error text.
TEST(CargarImagenBytes, MensajeCompletoDelFallo) {
  const auto r = cargar_imagen_de_bytes(Octetos{'x'});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(mensaje_de_error(r.fallo()),
            "no se pudo leer la imagen: The image format could not be determined");
}

// ---------------------------------------------------------------------------
// The corpus of small, odd and broken files from the libraries' test suites.

enum class Espera { Decodifica, Falla, Cualquiera };

// When texto is null, any failure text is accepted; otherwise it must match exactly.
struct Expectativa {
  Espera espera;
  const char* texto = nullptr;  // the exact failure text, when it matters
};

// Lookup order is: an exact path entry, then directory prefixes where any outcome is fine, then
// derived/ files that must fail, and finally everything else, which must decode. For example,
// derived/gif-truncated.gif has an exact entry that also pins its text, while other derived/ files
// need only fail.
Expectativa expectativa(const std::string& ruta) {
  // Files whose outcome is pinned.
  static const std::map<std::string, Expectativa> propias = {
      {"bmpsuite/b/badbitcount.bmp", {Espera::Falla}},
      {"bmpsuite/b/badheadersize.bmp", {Espera::Falla}},
      {"bmpsuite/b/badplanes.bmp", {Espera::Falla}},
      {"bmpsuite/b/badwidth.bmp", {Espera::Falla}},
      {"bmpsuite/b/reallybig.bmp", {Espera::Falla, "Memory limit exceeded"}},
      {"bmpsuite/b/rletopdown.bmp", {Espera::Falla}},
      {"bmpsuite/b/shortfile.bmp", {Espera::Falla, "Format error decoding Bmp: unexpected end of data"}},
      {"bmpsuite/q/rgb24jpeg.bmp",
       {Espera::Falla, "The decoder for Bmp does not support the format features JPEG compression"}},
      {"bmpsuite/q/rgb24png.bmp",
       {Espera::Falla, "The decoder for Bmp does not support the format features PNG compression"}},
      {"libjpeg-turbo/monkey12.jpg",
       {Espera::Falla, "Format error decoding Jpeg: Unsupported JPEG data precision 12"}},
      {"pillow/broken.png", {Espera::Falla}},
      {"pillow/broken_data_stream.png", {Espera::Falla}},
      {"pillow/zero_width.gif", {Espera::Falla}},
      {"pillow/decompression_bomb.gif", {Espera::Falla}},
      {"pillow/l2rgb_read.bmp", {Espera::Falla}},
      {"pillow/truncated_end_chunk.png", {Espera::Cualquiera}},
      {"pillow/truncated_jpeg.jpg", {Espera::Cualquiera}},
      {"pillow/truncated_app14.jpg", {Espera::Cualquiera}},
      {"pillow/unknown_compression_method.png", {Espera::Cualquiera}},
      {"pillow/png_decompression_dos.png", {Espera::Cualquiera}},
      {"pillow/hopper_rle8_row_overflow.bmp", {Espera::Cualquiera}},
      {"pillow/rgb32bf-abgr.bmp", {Espera::Cualquiera}},
      {"derived/gif-truncated.gif", {Espera::Falla, "Format error decoding Gif: unexpected end of data"}},
  };
  // Exact entries are checked first, so a pinned file wins over its directory's prefix rule.
  if (auto i = propias.find(ruta); i != propias.end()) return i->second;
  // rfind with position 0 is a starts-with test on the relative path.
  const auto empieza = [&](const char* prefijo) { return ruta.rfind(prefijo, 0) == 0; };
  if (empieza("bmpsuite/b/") || empieza("bmpsuite/q/") || empieza("libpng-testpngs/badpal/") ||
      empieza("libpng-testpngs/crashers/")) {
    return {Espera::Cualquiera};
  }
  if (empieza("derived/")) return {Espera::Falla};
  return {Espera::Decodifica};
}

// Only the five decoded extensions are matched, in lowercase and exactly. Corpus files with other
// extensions or uppercase extensions are skipped.
bool es_imagen(const fs::path& p) {
  const std::string e = p.extension().string();
  return e == ".png" || e == ".jpg" || e == ".gif" || e == ".webp" || e == ".bmp";
}

// Walks the whole corpus. Each image file is loaded by path and by bytes, checked against its
// expectation, and the two results are compared. Success must give positive dimensions and a
// consistent byte count; failure must give a non-empty, non-I/O error.
TEST(Corpus, CadaArchivoDecodificaOFallaLimpiamente) {
  size_t vistos = 0;
  for (const auto& entrada : fs::recursive_directory_iterator(corpus)) {
    if (!entrada.is_regular_file() || !es_imagen(entrada.path())) continue;
    // generic_string uses forward slashes, so the keys and prefixes in expectativa match on any
    // platform.
    const std::string relativa = fs::relative(entrada.path(), corpus).generic_string();
    SCOPED_TRACE(relativa);
    ++vistos;
    const Expectativa e = expectativa(relativa);
    const auto inicio = std::chrono::steady_clock::now();
    const auto por_ruta = cargar_imagen_de_ruta(entrada.path().string());
    const auto por_bytes = cargar_imagen_de_bytes(prueba::leer_archivo(entrada.path().string()));
    // The two-second bound covers both loads together and catches a decoder that spins on odd
    // input.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(2));

    if (e.espera == Espera::Decodifica) {
      EXPECT_TRUE(por_ruta.ok()) << mensaje_de_error(por_ruta.fallo());
    } else if (e.espera == Espera::Falla) {
      EXPECT_FALSE(por_ruta.ok());
    }
    if (por_ruta.ok()) {
      EXPECT_GT(por_ruta->ancho, 0u);
      EXPECT_GT(por_ruta->alto, 0u);
      EXPECT_EQ(por_ruta->bytes, size_t(por_ruta->ancho) * por_ruta->alto *
                                     bytes_por_pixel(por_ruta->disposicion));
    } else {
      const ErrorImagen& error = error_de(por_ruta.fallo());
      // Every corpus file exists and is readable, so a failure must come from the format, the
      // decoder or the limits, never from input/output.
      EXPECT_NE(error.tipo, TipoErrorImagen::EntradaSalida);
      EXPECT_FALSE(error.texto.empty());
      if (e.texto) {
        EXPECT_EQ(error.texto, e.texto);
      }
    }
    // Bytes that carry the format's signature give the same outcome.
    if (!por_bytes.ok() && error_de(por_bytes.fallo()).tipo == TipoErrorImagen::NoSoportado &&
        error_de(por_bytes.fallo()).texto == "The image format could not be determined") {
      continue;
    }
    // ASSERT ends the whole corpus walk at the first file whose path and byte loads disagree on
    // success.
    ASSERT_EQ(por_ruta.ok(), por_bytes.ok());
    if (por_ruta.ok()) {
      EXPECT_EQ(por_ruta->disposicion, por_bytes->disposicion);
      // The raw buffers are compared over por_ruta->bytes, after the layouts were expected to
      // match.
      EXPECT_EQ(0, std::memcmp(por_ruta->datos.get(), por_bytes->datos.get(), por_ruta->bytes));
    } else {
      EXPECT_EQ(error_de(por_ruta.fallo()).texto, error_de(por_bytes.fallo()).texto);
    }
  }
  // Guards against a corpus that yields few files, which would let this test pass vacuously.
  EXPECT_GT(vistos, 200u);
}

// Width, height and layout of files that show each decoder's layout rules.
TEST(Corpus, TamanoYDisposicion) {
  struct Caso {
    const char* ruta;
    uint32_t ancho, alto;
    Disposicion disposicion;
  };
  // Width, height and layout are expected for each listed file.
  const Caso casos[] = {
      {"pngsuite/basn0g01.png", 32, 32, Disposicion::L8},
      {"pngsuite/basn0g16.png", 32, 32, Disposicion::L16},
      {"pngsuite/basn2c16.png", 32, 32, Disposicion::Rgb16},
      {"pngsuite/basn3p04.png", 32, 32, Disposicion::Rgb8},
      {"pngsuite/basn4a08.png", 32, 32, Disposicion::La8},
      {"pngsuite/basn4a16.png", 32, 32, Disposicion::La16},
      {"pngsuite/basn6a16.png", 32, 32, Disposicion::Rgba16},
      {"pngsuite/ftbbn0g04.png", 32, 32, Disposicion::La8},
      {"pngsuite/ftbwn0g16.png", 32, 32, Disposicion::La16},
      {"pngsuite/ftbbn2c16.png", 32, 32, Disposicion::Rgba16},
      {"pngsuite/ftbrn2c08.png", 32, 32, Disposicion::Rgba8},
      {"pngsuite/ftbbn3p08.png", 32, 32, Disposicion::Rgba8},
      {"pngsuite/ftp0n3p08.png", 32, 32, Disposicion::Rgb8},
      {"libpng-testpngs/gray-1-tRNS.png", 2, 1, Disposicion::La8},
      {"pillow/hopper.jpg", 128, 128, Disposicion::Rgb8},
      {"pillow/hopper_gray.jpg", 128, 128, Disposicion::L8},
      {"pillow/pil_sample_cmyk.jpg", 100, 100, Disposicion::Rgb8},
      {"libjpeg-turbo/testimgari.jpg", 227, 149, Disposicion::Rgb8},
      {"pillow/hopper.gif", 128, 128, Disposicion::Rgba8},
      {"pillow/hopper.webp", 128, 128, Disposicion::Rgb8},
      {"pillow/transparent.webp", 200, 150, Disposicion::Rgba8},
      {"bmpsuite/g/pal8rle.bmp", 127, 64, Disposicion::Rgb8},
      {"bmpsuite/q/pal8rletrns.bmp", 127, 64, Disposicion::Rgba8},
      {"bmpsuite/g/pal8topdown.bmp", 127, 64, Disposicion::Rgb8},
      {"bmpsuite/q/rgb32fakealpha.bmp", 127, 64, Disposicion::Rgb8},
      {"bmpsuite/q/rgba32.bmp", 127, 64, Disposicion::Rgba8},
      {"bmpsuite/q/rgba32abf.bmp", 127, 64, Disposicion::Rgba8},
      {"bmpsuite/q/rgba16-4444.bmp", 127, 64, Disposicion::Rgba8},
      {"pillow/rgb32bf-abgr.bmp", 127, 64, Disposicion::Rgb8},  // alpha mask over zero bytes
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ruta);
    // ASSERT stops at the first listed file that fails to load, naming it through the trace.
    const auto r = cargar_imagen_de_ruta(corpus + c.ruta);
    ASSERT_TRUE(r.ok()) << mensaje_de_error(r.fallo());
    EXPECT_EQ(r->ancho, c.ancho);
    EXPECT_EQ(r->alto, c.alto);
    EXPECT_EQ(r->disposicion, c.disposicion);
  }
}

// Pairs that must give the same pixels: BMPs and their reference renderings,
// interlaced and plain PNGs, bottom-up and top-down BMPs.
TEST(Corpus, ParesDeIgualContenido) {
  // tolerancia is the largest per-channel difference allowed after RGBA conversion.
  struct Par {
    const char* a;
    const char* b;
    int tolerancia;
  };
  const Par pares[] = {
      {"bmpsuite/g/pal1.bmp", "bmpsuite/html/pal1.png", 0},
      {"bmpsuite/g/pal1bg.bmp", "bmpsuite/html/pal1bg.png", 0},
      {"bmpsuite/g/pal4.bmp", "bmpsuite/html/pal4.png", 0},
      {"bmpsuite/g/pal4rle.bmp", "bmpsuite/html/pal4.png", 0},
      {"bmpsuite/g/pal8.bmp", "bmpsuite/html/pal8.png", 1},
      {"bmpsuite/g/pal8rle.bmp", "bmpsuite/html/pal8.png", 1},
      {"bmpsuite/g/pal8os2.bmp", "bmpsuite/html/pal8.png", 1},
      {"bmpsuite/g/pal8v5.bmp", "bmpsuite/html/pal8.png", 1},
      {"bmpsuite/g/pal8topdown.bmp", "bmpsuite/html/pal8.png", 1},
      {"bmpsuite/g/pal8w125.bmp", "bmpsuite/html/pal8w125.png", 1},
      {"bmpsuite/g/pal8nonsquare.bmp", "bmpsuite/html/pal8nonsquare-e.png", 1},
      {"bmpsuite/g/rgb16.bmp", "bmpsuite/html/rgb16.png", 0},
      {"bmpsuite/g/rgb16-565.bmp", "bmpsuite/html/rgb16-565.png", 0},
      {"bmpsuite/g/rgb24.bmp", "bmpsuite/html/rgb24.png", 0},
      {"bmpsuite/g/rgb32.bmp", "bmpsuite/html/rgb24.png", 0},
      {"bmpsuite/g/rgb32bf.bmp", "bmpsuite/html/rgb24.png", 0},
      {"bmpsuite/q/rgb32bf-xbgr.bmp", "bmpsuite/html/rgb24.png", 0},
      {"pillow/hopper.bmp", "pillow/hopper.png", 0},
      {"pngsuite/basn0g08.png", "pngsuite/ibasn0g08.png", 0},
      {"pngsuite/basn0g16.png", "pngsuite/ibasn0g16.png", 0},
      {"pngsuite/basn2c16.png", "pngsuite/ibasn2c16.png", 0},
      {"pngsuite/basn3p08.png", "pngsuite/ibasn3p08.png", 0},
      {"pngsuite/basn4a16.png", "pngsuite/ibasn4a16.png", 0},
      {"pngsuite/basn6a16.png", "pngsuite/ibasn6a16.png", 0},
      {"pngsuite/basn0g01.png", "pngsuite/interlaced/ibasn0g01.png", 0},
      {"pngsuite/basn3p02.png", "pngsuite/interlaced/ibasn3p02.png", 0},
      {"libjpeg-turbo/testimgint.jpg", "libjpeg-turbo/testimgari.jpg", 0},  // Huffman / arithmetic
  };
  for (const Par& p : pares) {
    SCOPED_TRACE(std::string(p.a) + " / " + p.b);
    const auto a = cargar_imagen_de_ruta(corpus + p.a);
    const auto b = cargar_imagen_de_ruta(corpus + p.b);
    // Both files of a pair must load and share dimensions before their pixels are compared.
    ASSERT_TRUE(a.ok() && b.ok());
    ASSERT_EQ(a->ancho, b->ancho);
    ASSERT_EQ(a->alto, b->alto);
    const Octetos x = prueba::a_rgba(*a), y = prueba::a_rgba(*b);
    int diferencia = 0;
    // The difference is taken in int, so a negative result is fine. Both RGBA buffers have the
    // same length because the dimensions were asserted equal.
    for (size_t i = 0; i < x.size(); ++i) diferencia = std::max(diferencia, std::abs(x[i] - y[i]));
    EXPECT_LE(diferencia, p.tolerancia);
    if (a->disposicion == b->disposicion) {
      // When the layouts match and no tolerance is allowed, the raw buffers must also be identical
      // byte for byte, a stricter check than the RGBA comparison.
      EXPECT_TRUE(p.tolerancia > 0 || std::memcmp(a->datos.get(), b->datos.get(), a->bytes) == 0);
    }
  }
}

}  // namespace
