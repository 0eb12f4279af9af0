import re

import pytest
import siluverso

CLAVES = [
    "ancho",
    "filas",
    "letras",
    "palabras_aprox",
    "letras_por_fila",
    "tramos",
    "tramo_min",
    "tramo_max",
    "plantilla",
    "letras_por_ancho",
]
CLAVES_TEXTO = ["texto_letras", "ancho_recomendado", "sobran"]


def test_bloque_sin_texto(rect):
    r = siluverso.analizar(rect, ancho=10)
    assert list(r) == CLAVES
    assert {k: r[k] for k in CLAVES[:9]} == {
        "ancho": 10,
        "filas": 3,
        "letras": 24,
        "palabras_aprox": 4,
        "letras_por_fila": [8, 8, 8],
        "tramos": 3,
        "tramo_min": 8,
        "tramo_max": 8,
        "plantilla": "########\n########\n########",
    }
    assert type(r["letras_por_ancho"]) is dict
    assert list(r["letras_por_ancho"]) == [a for a in (30, 40, 50, 60, 80, 100, 120) if a in r["letras_por_ancho"]]
    assert all(type(v) is int and v > 0 for v in r["letras_por_ancho"].values())


def test_por_defecto_60_columnas(png):
    r = siluverso.analizar(png)
    assert list(r) == CLAVES
    assert r["ancho"] == 60
    assert r == siluverso.analizar(png, None, 60, 2.0, "normal", None, False, False, 0)
    assert r == siluverso.analizar(png, texto=None, umbral=None)
    assert r["letras_por_ancho"][60] == r["letras"]


def test_con_texto(rect):
    r = siluverso.analizar(rect, "hola", ancho=10)
    assert list(r) == CLAVES + CLAVES_TEXTO
    assert r["texto_letras"] == 4
    assert siluverso.analizar(rect, ancho=r["ancho_recomendado"])["letras"] >= 4
    assert r["sobran"] == 24 - 4


def test_auto_usa_el_ancho_recomendado(rect):
    r = siluverso.analizar(rect, "abcdefghijklmnopqrstuvwx", ancho="Auto")
    assert r["ancho"] == r["ancho_recomendado"]
    assert r["sobran"] >= 0


@pytest.mark.parametrize("texto, espacios", [("", "normal"), ("   ", "normal"), ("   ", "sin")])
def test_texto_vacio_con_ancho_fijo(rect, texto, espacios):
    r = siluverso.analizar(rect, texto, ancho=10, espacios=espacios)
    assert r["texto_letras"] == 0
    assert r["ancho_recomendado"] is None
    assert r["sobran"] == r["letras"] == 24


def test_blancos_con_todos(rect):
    assert siluverso.analizar(rect, "   ", ancho=10, espacios="todos")["texto_letras"] == 3


def test_texto_vacio_con_auto(rect):
    with pytest.raises(ValueError) as e:
        siluverso.analizar(rect, "", ancho="auto")
    assert str(e.value) == "el texto está vacío"


def test_auto_sin_texto(rect):
    with pytest.raises(ValueError) as e:
        siluverso.analizar(rect, ancho="auto")
    assert str(e.value) == 'opción inválida: ancho="auto" necesita un texto'


def test_texto_que_no_cabe(rect):
    r = siluverso.analizar(rect, "a" * 300000, ancho=10)
    assert r["ancho_recomendado"] is None
    assert r["sobran"] == 24 - 300000
    with pytest.raises(ValueError) as e:
        siluverso.analizar(rect, "a" * 300000, ancho="auto")
    assert re.fullmatch(r"el texto tiene 300000 letras y la silueta admite como mucho \d+ \(con 1000 columnas\)",
                        str(e.value))


@pytest.mark.parametrize("ancho", [0, "0"])
def test_ancho_cero(rect, ancho):
    with pytest.raises(ValueError) as e:
        siluverso.analizar(rect, ancho=ancho)
    assert str(e.value) == "opción inválida: ancho debe ser > 0"


@pytest.mark.parametrize("aspecto", [0, -1.0, float("inf"), float("nan"), 1e300, 1e-60])
def test_aspecto_invalido(rect, aspecto):
    with pytest.raises(ValueError) as e:
        siluverso.analizar(rect, aspecto=aspecto)
    assert str(e.value) == "opción inválida: aspecto debe ser > 0"


@pytest.mark.parametrize("umbral", [0, 255])
def test_umbral_en_los_extremos(rect, umbral):
    try:
        siluverso.analizar(rect, umbral=umbral)
    except ValueError as e:
        assert str(e) == "no se encontró ninguna silueta en la imagen"


@pytest.mark.parametrize("ancho", [1, 7, 10, 33, 60, 150])
@pytest.mark.parametrize("texto", [None, "Hola mundo"])
def test_invariantes(png, ancho, texto):
    r = siluverso.analizar(png, texto, ancho=ancho)
    assert len(r["letras_por_fila"]) == r["filas"]
    assert sum(r["letras_por_fila"]) == r["letras"]
    assert r["palabras_aprox"] == r["letras"] // 6
    assert 1 <= r["tramo_min"] <= r["tramo_max"] <= r["ancho"]
    assert r["plantilla"].count("#") == r["letras"]
    assert len(r["plantilla"].split("\n")) == r["filas"]
    # the template is the drawing of a one-letter text
    dibujo = siluverso.dibujar(png, "x", ancho=ancho, espacios="sin")
    assert dibujo.replace("x", "#") == r["plantilla"]
    if texto:
        assert r["sobran"] == r["letras"] - r["texto_letras"]
