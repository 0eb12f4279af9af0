import pathlib
import re

import pytest
import siluverso

from ayudas import con_nota

from imagenes import codificar, rectangulo

ANSI = re.compile(r"\x1b\[[0-9;]*m")


def test_bloque_exacto(rect):
    assert siluverso.dibujar(rect, "abc", ancho=10) == "abc abc\nabc abc\nabc abc"
    assert siluverso.dibujar(rect, "abc", ancho=10, desfase=1) == "bc abc a\nbc abc a\nbc abc a"
    assert siluverso.dibujar(rect, "abc", ancho=10, espacios="sin") == "abcabcab\ncabcabca\nbcabcabc"
    # without repetition the text runs out; the empty rows stay as empty lines
    assert siluverso.dibujar(rect, "abc", ancho=10, repetir=False) == "abc\n\n"


def test_valores_por_defecto(png):
    explicito = siluverso.dibujar(
        png, "Hola mundo", 60, 2.0, True, "normal", None, False, False, 0, 0, False
    )
    assert siluverso.dibujar(png, "Hola mundo") == explicito
    assert siluverso.dibujar(imagen=png, texto="Hola mundo") == explicito
    assert siluverso.dibujar(texto="Hola mundo", imagen=png) == explicito
    assert siluverso.dibujar(png, "Hola mundo", umbral=None) == explicito
    assert max(len(linea) for linea in explicito.split("\n")) <= 60


def test_letras_en_orden(png):
    dibujo = siluverso.dibujar(png, "Hola mundo", ancho=30)
    assert isinstance(dibujo, str)
    assert not dibujo.endswith("\n")
    assert all(linea == linea.rstrip() for linea in dibujo.split("\n"))
    letras = "".join(dibujo.split())
    assert letras == ("Holamundo" * (len(letras) // 9 + 1))[: len(letras)]
    assert "\x1b" not in dibujo


def test_misma_imagen_por_ruta_y_por_bytes(rect):
    datos = codificar(rectangulo(), "PNG")
    esperado = siluverso.dibujar(rect, "abc", ancho=10)
    for imagen in (
        pathlib.Path(rect),
        datos,
        bytearray(datos),
        list(datos),
        tuple(datos),
        memoryview(datos),
        type("Ruta", (), {"__fspath__": lambda self: rect})(),
    ):
        assert siluverso.dibujar(imagen, "abc", ancho=10) == esperado


@pytest.mark.parametrize("ancho", ["10", "+10", "010", 10])
def test_formas_del_ancho(rect, ancho):
    assert siluverso.dibujar(rect, "abc", ancho=ancho) == "abc abc\nabc abc\nabc abc"


def test_ancho_auto(rect):
    texto = "abcdefghijklmnopqrstuvwx"  # 24 letters: exactly the cells at 10 columns
    dibujo = siluverso.dibujar(rect, texto, ancho="auto")
    assert siluverso.dibujar(rect, texto, ancho="AUTO") == dibujo
    assert "".join(dibujo.split()).startswith(texto)


def test_ancho_auto_no_cabe(rect):
    with pytest.raises(ValueError) as e:
        siluverso.dibujar(rect, "a" * 300000, ancho="auto")
    assert re.fullmatch(
        r"el texto tiene 300000 letras y la silueta admite como mucho \d+ \(con 1000 columnas\)", str(e.value)
    )


def test_ancho_booleano_es_una_columna(png):
    assert siluverso.dibujar(png, "x", ancho=True) == siluverso.dibujar(png, "x", ancho=1) == "x"


def test_aspecto_entero(png):
    assert siluverso.dibujar(png, "abc", aspecto=2) == siluverso.dibujar(png, "abc")


@pytest.mark.parametrize("aspecto", [0, -0.0, -1, float("inf"), float("nan"), 1e300, 1e-50])
def test_aspecto_invalido(png, aspecto):
    with pytest.raises(ValueError) as e:
        siluverso.dibujar(png, "abc", aspecto=aspecto)
    assert str(e.value) == "opción inválida: aspecto debe ser > 0"


def test_aspecto_justo_por_encima_del_mayor_float(rect):
    # Rounds to the largest 32-bit float, which is finite and so accepted; the
    # grid is then one row.
    dibujo = siluverso.dibujar(rect, "abc", ancho=10, aspecto=3.4028235e38 * (1 + 2**-26))
    assert isinstance(dibujo, str)


def test_espacios(rect):
    assert siluverso.dibujar(rect, "a b", ancho=10, espacios="SIN") == siluverso.dibujar(
        rect, "ab", ancho=10, espacios="sin"
    )


def test_color(rect):
    dibujo = siluverso.dibujar(rect, "abc", ancho=10, color=True)
    lineas = dibujo.split("\n")
    assert len(lineas) == 3
    for linea in lineas:
        assert re.fullmatch(r"\x1b\[38;2;\d+;\d+;\d+mabc abc\x1b\[0m", linea)
    assert ANSI.sub("", dibujo) == siluverso.dibujar(rect, "abc", ancho=10)


def test_invertir_y_umbral(rect):
    # Inverted, the white surround is the figure.
    invertido = siluverso.dibujar(rect, "x", ancho=10, invertir=True, espacios="sin")
    assert invertido.count("x") == 50 - 24
    # With the highest threshold nothing is figure.
    with pytest.raises(ValueError) as e:
        siluverso.dibujar(rect, "x", ancho=10, umbral=255)
    assert str(e.value) == "no se encontró ninguna silueta en la imagen"


def test_texto_con_sustituto_solitario(png):
    with pytest.raises(UnicodeEncodeError) as e:
        siluverso.dibujar(png, "a\ud800")
    assert con_nota(e.value, "texto")
