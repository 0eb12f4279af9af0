"""Pictures made for the tests: with Pillow, and PNG/GIF/BMP variants written
or patched by hand where Pillow cannot make them."""
import io
import struct
import zlib

from PIL import Image, ImageDraw


def codificar(imagen, formato, **opciones):
    salida = io.BytesIO()
    imagen.save(salida, formato, **opciones)
    return salida.getvalue()


def colores():
    """Three coloured blocks on white, away from the border: an opaque picture
    whose drawing shows each block's colour (and would show swapped channels)."""
    imagen = Image.new("RGB", (48, 32), (255, 255, 255))
    d = ImageDraw.Draw(imagen)
    d.rectangle((4, 6, 15, 25), fill=(220, 20, 30))
    d.rectangle((18, 6, 29, 25), fill=(10, 200, 40))
    d.rectangle((32, 6, 43, 25), fill=(30, 60, 230))
    return imagen


def grises():
    imagen = Image.new("L", (48, 32), 250)
    d = ImageDraw.Draw(imagen)
    d.rectangle((4, 6, 20, 25), fill=10)
    d.rectangle((24, 6, 43, 25), fill=90)
    return imagen


def transparente():
    """Transparent background, an opaque block and a faint block (alpha 100,
    below the figure's 128)."""
    imagen = Image.new("RGBA", (48, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(imagen)
    d.rectangle((4, 6, 20, 25), fill=(200, 100, 50, 255))
    d.rectangle((24, 6, 43, 25), fill=(20, 100, 250, 100))
    d.rectangle((24, 14, 43, 17), fill=(20, 100, 250, 200))
    return imagen


def rectangulo():
    """100 x 100 white with a black block over x 10..89 and y 20..79: at 10
    columns (cells of 10 x 20 pixels) rows 1 to 3 hold 8 letter cells each,
    columns 1 to 8."""
    imagen = Image.new("RGB", (100, 100), (255, 255, 255))
    ImageDraw.Draw(imagen).rectangle((10, 20, 89, 79), fill=(0, 0, 0))
    return imagen


def _fragmento(tipo, datos):
    return struct.pack(">I", len(datos)) + tipo + datos + struct.pack(">I", zlib.crc32(tipo + datos))


def png_a_mano(ancho, alto, tipo_color, profundidad, filas, extra=b""):
    """A PNG from raw rows (each a bytes object without the filter byte)."""
    ihdr = struct.pack(">IIBBBBB", ancho, alto, profundidad, tipo_color, 0, 0, 0)
    crudo = b"".join(b"\0" + f for f in filas)
    return (
        b"\x89PNG\r\n\x1a\n"
        + _fragmento(b"IHDR", ihdr)
        + extra
        + _fragmento(b"IDAT", zlib.compress(crudo))
        + _fragmento(b"IEND", b"")
    )


def png_16_bits(imagen):
    """The picture (RGB or RGBA, 8-bit) as a 16-bit PNG with each sample
    v * 257, which brings back v exactly."""
    canales = len(imagen.mode)
    tipo = {3: 2, 4: 6}[canales]
    filas = []
    for y in range(imagen.height):
        fila = bytearray()
        for x in range(imagen.width):
            for v in imagen.getpixel((x, y)):
                fila += struct.pack(">H", v * 257)
        filas.append(bytes(fila))
    return png_a_mano(imagen.width, imagen.height, tipo, 16, filas)


def png_gris_16_bits(imagen, alfa=None):
    """A grey picture ("L") as 16-bit grey PNG, with a constant alpha when given."""
    filas = []
    for y in range(imagen.height):
        fila = bytearray()
        for x in range(imagen.width):
            fila += struct.pack(">H", imagen.getpixel((x, y)) * 257)
            if alfa is not None:
                fila += struct.pack(">H", alfa * 257)
        filas.append(bytes(fila))
    return png_a_mano(imagen.width, imagen.height, 0 if alfa is None else 4, 16, filas)


def png_cabecera(ancho, alto, tipo_color=6, profundidad=8):
    """A PNG whose header announces a size and whose pixel data is a token."""
    return png_a_mano(1, 1, 0, 8, [b"\0"])[:8] + _fragmento(
        b"IHDR", struct.pack(">IIBBBBB", ancho, alto, profundidad, tipo_color, 0, 0, 0)
    ) + _fragmento(b"IDAT", zlib.compress(b"\0" * 64)) + _fragmento(b"IEND", b"")


def gif_en_lienzo(cuadro, lienzo, posicion):
    """A GIF of `cuadro` (a Pillow image) placed at `posicion` on a larger
    logical screen of size `lienzo`."""
    datos = bytearray(codificar(cuadro, "GIF"))
    struct.pack_into("<HH", datos, 6, *lienzo)
    banderas = datos[10]
    i = 13 + (3 * 2 ** ((banderas & 7) + 1) if banderas & 0x80 else 0)
    while datos[i] == 0x21:  # extensions: skip their sub-blocks
        i += 2
        while datos[i]:
            i += datos[i] + 1
        i += 1
    assert datos[i] == 0x2C
    struct.pack_into("<HH", datos, i + 1, *posicion)
    return bytes(datos)


def bmp_de_arriba_abajo(imagen):
    """A 24-bit BMP stored top-down (negative height)."""
    datos = bytearray(codificar(imagen.convert("RGB"), "BMP"))
    inicio = struct.unpack_from("<I", datos, 10)[0]
    ancho, alto = struct.unpack_from("<ii", datos, 18)
    paso = (ancho * 3 + 3) & ~3
    filas = [datos[inicio + k * paso : inicio + (k + 1) * paso] for k in range(alto)]
    datos[inicio : inicio + alto * paso] = b"".join(reversed(filas))
    struct.pack_into("<i", datos, 22, -alto)
    return bytes(datos)
