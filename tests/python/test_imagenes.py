"""Image input through the Python functions: every format by path and by
bytes decodes to the same picture as its plain 8-bit PNG."""
import time

import pytest
import siluverso
from PIL import Image, ImageDraw

from imagenes import (
    bmp_de_arriba_abajo,
    codificar,
    colores,
    gif_en_lienzo,
    grises,
    png_16_bits,
    png_cabecera,
    png_gris_16_bits,
    transparente,
)


def huella(imagen):
    """A drawing that shows every letter cell and its colour."""
    return siluverso.dibujar(imagen, "x", ancho=12, espacios="sin", color=True)


BLOQUES = [((4, 6, 15, 25), (220, 20, 30)), ((18, 6, 29, 25), (10, 200, 40)), ((32, 6, 43, 25), (30, 60, 230))]


def _png_paleta():
    """Palette PNG whose index 0 (white, the background) is transparent."""
    imagen = Image.new("P", (48, 32), 0)
    imagen.putpalette([255, 255, 255] + [v for _, c in BLOQUES for v in c])
    d = ImageDraw.Draw(imagen)
    for i, (caja, _) in enumerate(BLOQUES):
        d.rectangle(caja, fill=i + 1)
    return codificar(imagen, "PNG", transparency=0)


def _ref_paleta():
    imagen = Image.new("RGBA", (48, 32), (255, 255, 255, 0))
    d = ImageDraw.Draw(imagen)
    for caja, color in BLOQUES:
        d.rectangle(caja, fill=color + (255,))
    return imagen


def _gris_con_alfa():
    imagen = grises().convert("LA")
    alfa = Image.new("L", imagen.size, 255)
    ImageDraw.Draw(alfa).rectangle((0, 0, 47, 3), fill=0)
    imagen.putalpha(alfa)
    return imagen


def _gif_cuadro():
    cuadro = Image.new("P", (16, 12), 0)
    cuadro.putpalette([200, 30, 40, 0, 0, 0])
    return cuadro


def _ref_gif_cuadro():
    lienzo = Image.new("RGBA", (48, 32), (0, 0, 0, 0))
    lienzo.paste(Image.new("RGBA", (16, 12), (200, 30, 40, 255)), (20, 10))
    return lienzo


def _gif_animado():
    primero = colores().quantize(4)
    segundo = Image.new("P", primero.size, 0)
    segundo.putpalette(primero.getpalette())
    return codificar(primero, "GIF", save_all=True, append_images=[segundo], duration=50)


# (name, encoded bytes, file extension, reference picture)
SIN_PERDIDA = [
    ("png rgb", lambda: codificar(colores(), "PNG"), "png", colores),
    ("png rgba", lambda: codificar(transparente(), "PNG"), "png", transparente),
    ("png rgb 16 bits", lambda: png_16_bits(colores()), "png", colores),
    ("png rgba 16 bits", lambda: png_16_bits(transparente()), "png", transparente),
    ("png gris", lambda: codificar(grises(), "PNG"), "png", grises),
    ("png gris 16 bits", lambda: png_gris_16_bits(grises()), "png", grises),
    ("png gris y alfa", lambda: codificar(_gris_con_alfa(), "PNG"), "png", _gris_con_alfa),
    ("png gris y alfa 16 bits", lambda: png_gris_16_bits(grises(), alfa=255), "png", grises),
    ("png paleta con transparencia", _png_paleta, "png", _ref_paleta),
    ("png mayusculas", lambda: codificar(colores(), "PNG"), "PNG", colores),
    ("apng", lambda: codificar(colores(), "PNG"), "APNG", colores),
    ("gif", lambda: codificar(colores().quantize(4), "GIF"), "gif", lambda: colores().quantize(4)),
    ("gif animado", _gif_animado, "gif", lambda: colores().quantize(4)),
    ("gif cuadro menor que el lienzo", lambda: gif_en_lienzo(_gif_cuadro(), (48, 32), (20, 10)), "gif",
     _ref_gif_cuadro),
    ("webp sin perdida", lambda: codificar(colores(), "WEBP", lossless=True), "webp", colores),
    ("webp sin perdida rgba", lambda: codificar(transparente(), "WEBP", lossless=True, exact=True), "webp",
     transparente),
    ("bmp 24 bits", lambda: codificar(colores(), "BMP"), "bmp", colores),
    ("bmp de arriba abajo", lambda: bmp_de_arriba_abajo(colores()), "bmp", colores),
    ("bmp paleta", lambda: codificar(colores().quantize(4), "BMP"), "bmp", lambda: colores().quantize(4)),
    ("bmp gris", lambda: codificar(grises(), "BMP"), "bmp", grises),
    ("bmp 1 bit", lambda: codificar(grises().point(lambda v: 255 if v > 128 else 0).convert("1"), "BMP"),
     "bmp", lambda: grises().point(lambda v: 255 if v > 128 else 0)),
]


@pytest.mark.parametrize("nombre, datos, extension, referencia", SIN_PERDIDA, ids=[c[0] for c in SIN_PERDIDA])
def test_formato_sin_perdida(tmp_path, nombre, datos, extension, referencia):
    esperado = huella(codificar(referencia().convert("RGBA"), "PNG"))
    assert "\x1b[38;2;" in esperado
    datos = datos()
    assert huella(datos) == esperado
    assert huella(bytearray(datos)) == esperado
    ruta = tmp_path / f"imagen.{extension}"
    ruta.write_bytes(datos)
    assert huella(str(ruta)) == esperado
    assert huella(ruta) == esperado


CON_PERDIDA = [
    ("jpeg", lambda: codificar(colores(), "JPEG", quality=95), "jpg"),
    ("jpeg progresivo", lambda: codificar(colores(), "JPEG", quality=95, progressive=True), "jpeg"),
    ("jpeg gris", lambda: codificar(grises(), "JPEG", quality=95), "Jpeg"),
    ("jfif", lambda: codificar(colores(), "JPEG"), "jfif"),
    ("webp con perdida", lambda: codificar(colores(), "WEBP", quality=90), "webp"),
    ("webp animado", lambda: codificar(colores(), "WEBP", save_all=True,
                                       append_images=[grises().convert("RGB")], duration=50), "webp"),
]


@pytest.mark.parametrize("nombre, datos, extension", CON_PERDIDA, ids=[c[0] for c in CON_PERDIDA])
def test_formato_con_perdida(tmp_path, nombre, datos, extension):
    datos = datos()
    dibujo = huella(datos)
    assert dibujo.count("x") > 10
    ruta = tmp_path / f"imagen.{extension}"
    ruta.write_bytes(datos)
    assert huella(str(ruta)) == dibujo


def test_figura_de_un_gif_en_su_lugar():
    # The frame sits at (20, 10) of a 48 x 32 canvas: at 12 columns of 4 pixels
    # (cells 4 x 8) its cells are columns 5 to 8, rows 1 and 2 (pixels 8 to 23 hold 10 to 21).
    gif = gif_en_lienzo(_gif_cuadro(), (48, 32), (20, 10))
    medidas = siluverso.analizar(gif, ancho=12)
    referencia = siluverso.analizar(codificar(_ref_gif_cuadro(), "PNG"), ancho=12)
    assert medidas == referencia
    assert medidas["letras_por_fila"] == [4, 4]


# --- failures ----------------------------------------------------------------------


@pytest.mark.parametrize(
    "datos",
    [png_cabecera(16384, 16384), png_cabecera(65535, 65535, 6, 16), png_cabecera(100000, 100000, 0)],
)
def test_limite_de_memoria(tmp_path, datos):
    inicio = time.monotonic()
    with pytest.raises(ValueError) as e:
        siluverso.dibujar(datos, "hola")
    assert str(e.value) == "no se pudo leer la imagen: Memory limit exceeded"
    ruta = tmp_path / "grande.png"
    ruta.write_bytes(datos)
    with pytest.raises(ValueError) as e:
        siluverso.analizar(str(ruta))
    assert str(e.value) == "no se pudo leer la imagen: Memory limit exceeded"
    assert time.monotonic() - inicio < 2


@pytest.mark.parametrize(
    "nombre, texto",
    [
        ("imagen.tiff", "The image format Tiff is not supported"),
        ("imagen.txt", 'The file extension `."txt"` was not recognized as an image format'),
        ("imagen.TXT", 'The file extension `."TXT"` was not recognized as an image format'),
        ("sin_extension", "The image format could not be determined"),
        (".png", "The image format could not be determined"),
        ("acaba_en_punto.", "The image format could not be determined"),
    ],
)
def test_extensiones(tmp_path, nombre, texto):
    ruta = tmp_path / nombre
    ruta.write_bytes(codificar(colores(), "PNG"))
    with pytest.raises(ValueError) as e:
        siluverso.dibujar(str(ruta), "hola")
    assert str(e.value) == "no se pudo leer la imagen: " + texto


def test_el_contenido_no_se_compara_con_la_extension(tmp_path):
    ruta = tmp_path / "imagen.jpg"
    ruta.write_bytes(codificar(colores(), "PNG"))
    with pytest.raises(ValueError) as e:
        siluverso.dibujar(str(ruta), "hola")
    assert str(e.value).startswith("no se pudo leer la imagen: Format error decoding Jpeg")


def test_ruta_con_nul(tmp_path):
    with pytest.raises(OSError) as e:
        siluverso.dibujar(str(tmp_path / "a\0b.png"), "hola")
    assert type(e.value) is OSError
    assert str(e.value) == "file name contained an unexpected NUL byte"


def test_webp_por_su_firma_sin_mirar_el_tamano():
    datos = bytearray(codificar(colores(), "WEBP", lossless=True))
    datos[4:8] = b"\xff\xff\xff\x7f"
    try:
        siluverso.dibujar(bytes(datos), "x")
    except ValueError as e:
        assert "could not be determined" not in str(e)
