"""Property tests: no input crashes the interpreter, and the drawing and the
analysis agree on every picture."""

import pytest
import siluverso
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st
from PIL import Image

from imagenes import codificar, colores, transparente

ajustes = settings(deadline=None, suppress_health_check=[HealthCheck.too_slow])

FIRMAS = [
    b"\x89PNG\r\n\x1a\n",
    b"\xff\xd8\xff",
    b"GIF89a",
    b"GIF87a",
    b"RIFF\0\0\0\0WEBP",
    b"BM",
    b"II*\0",
    b"qoif",
    b"P6",
]

VALIDAS = [
    codificar(colores(), "PNG"),
    codificar(transparente(), "PNG"),
    codificar(colores().quantize(4), "GIF"),
    codificar(colores(), "JPEG"),
    codificar(colores(), "JPEG", progressive=True),
    codificar(colores(), "WEBP"),
    codificar(transparente(), "WEBP", lossless=True),
    codificar(colores(), "BMP"),
    codificar(colores().quantize(4), "BMP"),
]


def leer(datos):
    try:
        return siluverso.dibujar(datos, "x", ancho=8)
    except (ValueError, OSError) as e:
        assert type(e) in (ValueError, OSError)
        if type(e) is ValueError:
            assert str(e).startswith("no se pudo leer la imagen: ") or str(e) == (
                "no se encontró ninguna silueta en la imagen"
            )
        return None


@ajustes
@given(st.sampled_from(FIRMAS + [b""]), st.binary(max_size=512))
def test_bytes_al_azar(firma, resto):
    leer(firma + resto)


@ajustes
@given(
    st.sampled_from(VALIDAS),
    st.lists(st.tuples(st.integers(0, 10**6), st.integers(0, 255)), max_size=6),
    st.integers(0, 10**6),
)
def test_imagenes_estropeadas(datos, cambios, corte):
    datos = bytearray(datos)
    for posicion, valor in cambios:
        datos[posicion % len(datos)] = valor
    leer(bytes(datos[: max(1, corte % (len(datos) + 1))]))


@st.composite
def dibujos(draw):
    ancho = draw(st.integers(1, 24))
    alto = draw(st.integers(1, 24))
    pixeles = draw(st.lists(st.integers(0, 255), min_size=ancho * alto, max_size=ancho * alto))
    imagen = Image.new("L", (ancho, alto))
    imagen.putdata(pixeles)
    return codificar(imagen, "PNG")


@ajustes
@given(dibujos(), st.integers(1, 40), st.floats(0.25, 4.0), st.booleans(), st.integers(0, 3))
def test_dibujo_y_analisis_coinciden(imagen, ancho, aspecto, invertir, suavizar):
    opciones = dict(ancho=ancho, aspecto=aspecto, invertir=invertir, suavizar=suavizar)
    try:
        medidas = siluverso.analizar(imagen, **opciones)
    except ValueError as e:
        assert str(e) == "no se encontró ninguna silueta en la imagen"
        with pytest.raises(ValueError, match="^no se encontró ninguna silueta en la imagen$"):
            siluverso.dibujar(imagen, "x", espacios="sin", **opciones)
        return
    assert len(medidas["letras_por_fila"]) == medidas["filas"]
    assert sum(medidas["letras_por_fila"]) == medidas["letras"]
    assert medidas["palabras_aprox"] == medidas["letras"] // 6
    dibujo = siluverso.dibujar(imagen, "x", espacios="sin", **opciones)
    assert dibujo.replace("x", "#") == medidas["plantilla"]


valores = st.one_of(
    st.none(),
    st.booleans(),
    st.integers(-(2**70), 2**70),
    st.floats(allow_nan=True),
    st.text(max_size=8),
    st.binary(max_size=8),
    st.lists(st.integers(-3, 300), max_size=4),
    st.lists(st.text(max_size=3), max_size=3),
)
PARAMETROS = ["ancho", "aspecto", "repetir", "espacios", "umbral", "invertir", "huecos", "suavizar", "desfase",
              "color"]


@ajustes
@given(st.one_of(valores, st.just("/no/existe.png")), st.one_of(valores, st.just("hola")),
       st.dictionaries(st.sampled_from(PARAMETROS), valores, max_size=4))
def test_argumentos_al_azar(imagen, texto, claves):
    # Only the documented exception types, never a crash; the missing file
    # keeps the cores out of it.
    try:
        siluverso.dibujar(imagen, texto, **claves)
    except (TypeError, OverflowError, ValueError, OSError) as e:
        assert type(e) in (TypeError, OverflowError, ValueError, OSError, UnicodeEncodeError)
