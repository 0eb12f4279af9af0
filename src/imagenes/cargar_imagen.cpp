#include "imagenes/cargar_imagen.hpp"

#include <fcntl.h>

#include <new>
#include <optional>

#include "core/ascii.hpp"
#include "core/limites.hpp"
#include "core/utf8.hpp"
#include "imagenes/decodificadores.hpp"
#include "imagenes/formatos.hpp"
#include "sistema/descriptores.hpp"

namespace siluverso {

namespace {

Fallo formato_indeterminado() {
  return imagen_ilegible(TipoErrorImagen::NoSoportado, "The image format could not be determined");
}

Fallo formato_no_disponible(const FormatoDeImagen& f) {
  std::string texto = "The image format ";
  texto += f.nombre;
  texto += " is not supported";
  return imagen_ilegible(TipoErrorImagen::NoSoportado, std::move(texto));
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
  return imagen_ilegible(TipoErrorImagen::NoSoportado,
                         "The file extension " + extension_citada(ext) +
                             " was not recognized as an image format");
}

Fallo error_de_sistema(const FalloDeSistema& fallo) {
  return imagen_ilegible(TipoErrorImagen::EntradaSalida, texto_de_fallo(fallo));
}

bool tiene_firma(std::span<const uint8_t> datos, const FirmaDeFormato& f) {
  if (datos.size() < f.bytes.size()) return false;
  for (size_t i = 0; i < f.bytes.size(); ++i) {
    const uint8_t mascara = i < f.mascara.size() ? static_cast<uint8_t>(f.mascara[i]) : 0xFF;
    if ((datos[i] & mascara) != static_cast<uint8_t>(f.bytes[i])) return false;
  }
  return true;
}

const FormatoDeImagen* formato_por_firma(std::span<const uint8_t> datos) {
  for (const FormatoDeImagen& formato : formatos_de_imagen()) {
    for (const FirmaDeFormato& f : formato.firmas) {
      if (tiene_firma(datos, f)) return &formato;
    }
  }
  return nullptr;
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

// The table holds ASCII only, so an extension that is not UTF-8 never matches.
const FormatoDeImagen* formato_por_extension(std::string_view ext) {
  for (const FormatoDeImagen& formato : formatos_de_imagen()) {
    for (std::string_view conocida : formato.extensiones) {
      if (igual_sin_mayusculas(ext, conocida)) return &formato;
    }
  }
  return nullptr;
}

Resultado<ImagenDecodificada> decodificar(const FormatoDeImagen& f,
                                          std::span<const uint8_t> datos) {
  if (f.decodificar == nullptr) return formato_no_disponible(f);
  return f.decodificar(datos);
}

// A file is read whole, up to this many bytes; more is refused as too much
// memory, before it is read when the file says its size.
constexpr ComoLeer como_leer_imagen{2 * limite::bytes_de_imagen, true};

}  // namespace

Resultado<ImagenDecodificada> cargar_imagen_de_bytes(std::span<const uint8_t> datos) {
  const FormatoDeImagen* formato = formato_por_firma(datos);
  if (formato == nullptr) return formato_indeterminado();
  return decodificar(*formato, datos);
}

Resultado<ImagenDecodificada> cargar_imagen_de_ruta(std::string_view ruta) {
  // The file is opened before its name is looked at: a missing file is an
  // input/output failure whatever its extension.
  const Abierto archivo = abrir_archivo(std::string(ruta), O_RDONLY | O_NOCTTY);
  if (archivo.fallo) return error_de_sistema(*archivo.fallo);

  const std::optional<std::string_view> extension = extension_de(ruta);
  if (!extension) return formato_indeterminado();
  const FormatoDeImagen* formato = formato_por_extension(*extension);
  if (formato == nullptr) return extension_desconocida(*extension);
  if (formato->decodificar == nullptr) return formato_no_disponible(*formato);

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
  return formato->decodificar({contenido.datos.get(), contenido.tamano});
}

Resultado<ImagenDecodificada> cargar_imagen(const Imagen& imagen) {
  if (const Bytes* b = std::get_if<Bytes>(&imagen)) return cargar_imagen_de_bytes(b->datos);
  return cargar_imagen_de_ruta(std::get<Ruta>(imagen).ruta);
}

}  // namespace siluverso
