#include "imagenes/cargar_imagen.hpp"

#include <fcntl.h>

#include <new>
#include <optional>

#include "core/limites.hpp"
#include "core/utf8.hpp"
#include "imagenes/decodificadores.hpp"
#include "sistema/descriptores.hpp"

namespace siluverso {

namespace {

enum class Formato : uint8_t {
  Png,
  Jpeg,
  Gif,
  WebP,
  Bmp,
  Tiff,
  Tga,
  Dds,
  Pnm,
  Ico,
  Hdr,
  OpenExr,
  Farbfeld,
  Avif,
  Qoi,
};

const char* nombre_de_formato(Formato f) {
  switch (f) {
    case Formato::Png: return "Png";
    case Formato::Jpeg: return "Jpeg";
    case Formato::Gif: return "Gif";
    case Formato::WebP: return "WebP";
    case Formato::Bmp: return "Bmp";
    case Formato::Tiff: return "Tiff";
    case Formato::Tga: return "Tga";
    case Formato::Dds: return "Dds";
    case Formato::Pnm: return "Pnm";
    case Formato::Ico: return "Ico";
    case Formato::Hdr: return "Hdr";
    case Formato::OpenExr: return "OpenExr";
    case Formato::Farbfeld: return "Farbfeld";
    case Formato::Avif: return "Avif";
    case Formato::Qoi: return "Qoi";
  }
  return "Unknown";
}

Fallo fallo_de(TipoErrorImagen tipo, std::string texto) {
  return ImagenIlegible{ErrorImagen{tipo, std::move(texto)}};
}

Fallo formato_indeterminado() {
  return fallo_de(TipoErrorImagen::NoSoportado, "The image format could not be determined");
}

Fallo formato_no_disponible(Formato f) {
  return fallo_de(TipoErrorImagen::NoSoportado,
                  std::string("The image format ") + nombre_de_formato(f) + " is not supported");
}

// Appends `valor` in lower-case hexadecimal with at least `cifras` digits.
void anadir_hex(std::string& t, unsigned valor, int cifras) {
  static const char digitos[] = "0123456789abcdef";
  if (cifras > 1 || valor >= 16) t += digitos[(valor >> 4) & 15];
  t += digitos[valor & 15];
}

// The extension as the not-recognized text quotes it: a double quote and a
// backslash get a backslash before them; control characters are written
// \t, \r, \n, \0 or \u{..}, and bytes that are not UTF-8 are written \xNN.
std::string extension_citada(std::string_view ext) {
  std::string t = "`.\"";
  while (!ext.empty()) {
    const size_t n = leer_utf8(ext, 0).largo;
    if (n == 0) {
      t += "\\x";
      anadir_hex(t, static_cast<uint8_t>(ext[0]), 2);
      ext.remove_prefix(1);
      continue;
    }
    const char c = ext[0];
    if (n == 1) {
      switch (c) {
        case '"': t += "\\\""; break;
        case '\\': t += "\\\\"; break;
        case '\t': t += "\\t"; break;
        case '\r': t += "\\r"; break;
        case '\n': t += "\\n"; break;
        case '\0': t += "\\0"; break;
        default:
          if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) {
            t += "\\u{";
            anadir_hex(t, static_cast<uint8_t>(c), 1);
            t += '}';
          } else {
            t += c;
          }
      }
    } else if (n == 2 && static_cast<uint8_t>(c) == 0xC2 && static_cast<uint8_t>(ext[1]) < 0xA0) {
      t += "\\u{";  // C1 controls
      anadir_hex(t, static_cast<uint8_t>(ext[1]), 1);
      t += '}';
    } else {
      t.append(ext.substr(0, n));
    }
    ext.remove_prefix(n);
  }
  t += "\"`";
  return t;
}

Fallo extension_desconocida(std::string_view ext) {
  return fallo_de(TipoErrorImagen::NoSoportado,
                  "The file extension " + extension_citada(ext) +
                      " was not recognized as an image format");
}

Fallo error_de_sistema(const FalloDeSistema& fallo) {
  return fallo_de(TipoErrorImagen::EntradaSalida, texto_de_fallo(fallo));
}

// The signatures that choose a format for bytes, tried in this order.  A
// mask byte is ANDed with the data byte before the comparison; missing mask
// bytes count as FF.
struct Firma {
  std::string_view bytes;
  std::string_view mascara;
  Formato formato;
};

using namespace std::string_view_literals;

constexpr Firma firmas[] = {
    {"\x89PNG\r\n\x1a\n"sv, ""sv, Formato::Png},
    {"\xff\xd8\xff"sv, ""sv, Formato::Jpeg},
    {"GIF89a"sv, ""sv, Formato::Gif},
    {"GIF87a"sv, ""sv, Formato::Gif},
    {"RIFF\0\0\0\0WEBP"sv, "\xff\xff\xff\xff\0\0\0\0"sv, Formato::WebP},
    {"MM\0*"sv, ""sv, Formato::Tiff},
    {"II*\0"sv, ""sv, Formato::Tiff},
    {"DDS "sv, ""sv, Formato::Dds},
    {"BM"sv, ""sv, Formato::Bmp},
    {"\0\0\1\0"sv, ""sv, Formato::Ico},
    {"#?RADIANCE"sv, ""sv, Formato::Hdr},
    {"\0\0\0\0ftypavif"sv, "\xff\xff\0\0"sv, Formato::Avif},
    {"\x76\x2f\x31\x01"sv, ""sv, Formato::OpenExr},
    {"qoif"sv, ""sv, Formato::Qoi},
    {"P1"sv, ""sv, Formato::Pnm},
    {"P2"sv, ""sv, Formato::Pnm},
    {"P3"sv, ""sv, Formato::Pnm},
    {"P4"sv, ""sv, Formato::Pnm},
    {"P5"sv, ""sv, Formato::Pnm},
    {"P6"sv, ""sv, Formato::Pnm},
    {"P7"sv, ""sv, Formato::Pnm},
    {"farbfeld"sv, ""sv, Formato::Farbfeld},
};

std::optional<Formato> formato_por_firma(std::span<const uint8_t> datos) {
  for (const Firma& f : firmas) {
    if (datos.size() < f.bytes.size()) continue;
    bool igual = true;
    for (size_t i = 0; i < f.bytes.size() && igual; ++i) {
      const uint8_t mascara = i < f.mascara.size() ? static_cast<uint8_t>(f.mascara[i]) : 0xFF;
      igual = (datos[i] & mascara) == static_cast<uint8_t>(f.bytes[i]);
    }
    if (igual) return f.formato;
  }
  return std::nullopt;
}

// The bytes after the last "." of the path's last component; none for a
// name without ".", a name whose only "." comes first, a name ending in ".",
// and the components "." and "..".
std::optional<std::string_view> extension_de(std::string_view ruta) {
  while (ruta.size() > 1 && ruta.back() == '/') ruta.remove_suffix(1);
  const size_t barra = ruta.rfind('/');
  const std::string_view nombre = barra == std::string_view::npos ? ruta : ruta.substr(barra + 1);
  if (nombre.empty() || nombre == "." || nombre == "..") return std::nullopt;
  const size_t punto = nombre.rfind('.');
  if (punto == std::string_view::npos || punto == 0 || punto + 1 == nombre.size()) {
    return std::nullopt;
  }
  return nombre.substr(punto + 1);
}

struct FormatoDeExtension {
  std::string_view extension;
  Formato formato;
};

constexpr FormatoDeExtension extensiones[] = {
    {"png", Formato::Png},    {"apng", Formato::Png},   {"jpg", Formato::Jpeg},
    {"jpeg", Formato::Jpeg},  {"jfif", Formato::Jpeg},  {"gif", Formato::Gif},
    {"webp", Formato::WebP},  {"bmp", Formato::Bmp},    {"tif", Formato::Tiff},
    {"tiff", Formato::Tiff},  {"tga", Formato::Tga},    {"dds", Formato::Dds},
    {"pbm", Formato::Pnm},    {"pam", Formato::Pnm},    {"ppm", Formato::Pnm},
    {"pgm", Formato::Pnm},    {"pnm", Formato::Pnm},    {"ico", Formato::Ico},
    {"hdr", Formato::Hdr},    {"exr", Formato::OpenExr}, {"ff", Formato::Farbfeld},
    {"avif", Formato::Avif},  {"qoi", Formato::Qoi},
};

// The table holds ASCII only, so an extension that is not UTF-8 never matches.
std::optional<Formato> formato_por_extension(std::string_view ext) {
  for (const auto& e : extensiones) {
    if (e.extension.size() != ext.size()) continue;
    bool igual = true;
    for (size_t i = 0; i < ext.size() && igual; ++i) {
      char c = ext[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      igual = c == e.extension[i];
    }
    if (igual) return e.formato;
  }
  return std::nullopt;
}

bool disponible(Formato f) {
  return f == Formato::Png || f == Formato::Jpeg || f == Formato::Gif || f == Formato::WebP ||
         f == Formato::Bmp;
}

Resultado<ImagenDecodificada> decodificar(Formato f, std::span<const uint8_t> datos) {
  switch (f) {
    case Formato::Png: return decodificar_png(datos);
    case Formato::Jpeg: return decodificar_jpeg(datos);
    case Formato::Gif: return decodificar_gif(datos);
    case Formato::WebP: return decodificar_webp(datos);
    case Formato::Bmp: return decodificar_bmp(datos);
    default: return formato_no_disponible(f);
  }
}

// A file is read whole, up to this many bytes; more is refused as too much
// memory, before it is read when the file says its size.
constexpr ComoLeer como_leer_imagen{2 * limite::bytes_de_imagen, true};

}  // namespace

Fallo error_de_formato(std::string_view formato, std::string_view detalle) {
  std::string texto = "Format error decoding ";
  texto += formato;
  texto += ": ";
  texto += detalle;
  return fallo_de(TipoErrorImagen::Decodificacion, std::move(texto));
}

Fallo memoria_excedida() { return fallo_de(TipoErrorImagen::Limites, "Memory limit exceeded"); }

Fallo tamano_excedido() { return fallo_de(TipoErrorImagen::Limites, "Image size exceeds limit"); }

Fallo rasgo_no_soportado(std::string_view formato, std::string_view rasgo) {
  std::string texto = "The decoder for ";
  texto += formato;
  texto += " does not support the format features ";
  texto += rasgo;
  return fallo_de(TipoErrorImagen::NoSoportado, std::move(texto));
}

uint64_t bytes_permitidos(uint64_t ancho, uint64_t alto, uint64_t bytes_por_pixel) {
  const uint64_t maximo = limite::bytes_de_imagen;
  if (ancho == 0 || alto == 0) return 0;
  if (ancho > maximo || alto > maximo / ancho) return 0;
  const uint64_t pixeles = ancho * alto;
  if (pixeles > maximo / bytes_por_pixel) return 0;
  return pixeles * bytes_por_pixel;
}

uint64_t memoria_de_trabajo(uint64_t bytes_de_pixeles) {
  // Row buffers and tables need a little memory whatever the picture's size;
  // what grows with the picture has to fit in what the pixels leave.
  constexpr uint64_t minimo = uint64_t(16) << 20;
  const uint64_t resto =
      bytes_de_pixeles < limite::bytes_de_imagen ? limite::bytes_de_imagen - bytes_de_pixeles : 0;
  return std::max(resto, minimo);
}

Resultado<ImagenDecodificada> reservar_imagen(uint32_t ancho, uint32_t alto, Disposicion d) {
  try {
    return ImagenDecodificada::reservar(ancho, alto, d);
  } catch (const std::bad_alloc&) {
    return memoria_excedida();
  }
}

void quitar_alfa(ImagenDecodificada& imagen) {
  const size_t n = size_t(imagen.ancho) * imagen.alto;
  uint8_t* p = imagen.datos.get();
  for (size_t i = 0; i < n; ++i) {
    p[3 * i] = p[4 * i];
    p[3 * i + 1] = p[4 * i + 1];
    p[3 * i + 2] = p[4 * i + 2];
  }
  imagen.disposicion = Disposicion::Rgb8;
  imagen.bytes = n * 3;
}

Resultado<ImagenDecodificada> cargar_imagen_de_bytes(std::span<const uint8_t> datos) {
  const std::optional<Formato> formato = formato_por_firma(datos);
  if (!formato) return formato_indeterminado();
  return decodificar(*formato, datos);
}

Resultado<ImagenDecodificada> cargar_imagen_de_ruta(std::string_view ruta) {
  // The file is opened before its name is looked at: a missing file is an
  // input/output failure whatever its extension.
  const Abierto archivo = abrir_archivo(std::string(ruta), O_RDONLY | O_NOCTTY);
  if (archivo.fallo) return error_de_sistema(*archivo.fallo);

  const std::optional<std::string_view> extension = extension_de(ruta);
  if (!extension) return formato_indeterminado();
  const std::optional<Formato> formato = formato_por_extension(*extension);
  if (!formato) return extension_desconocida(*extension);
  if (!disponible(*formato)) return formato_no_disponible(*formato);

  Contenido contenido;
  std::optional<FalloDeSistema> fallo;
  try {
    fallo = leer_descriptor(archivo.descriptor.fd(), como_leer_imagen, contenido);
  } catch (const std::bad_alloc&) {
    return memoria_excedida();
  }
  if (fallo) {
    if (fallo->tipo == FalloDeSistema::Tipo::Excedido) return memoria_excedida();
    return error_de_sistema(*fallo);
  }
  return decodificar(*formato, {contenido.datos.get(), contenido.tamano});
}

Resultado<ImagenDecodificada> cargar_imagen(const Imagen& imagen) {
  if (const Bytes* b = std::get_if<Bytes>(&imagen)) return cargar_imagen_de_bytes(b->datos);
  return cargar_imagen_de_ruta(std::get<Ruta>(imagen).ruta);
}

}  // namespace siluverso
