import math
import re

import pytest
import siluverso


def test_cada_fotograma_avanza_el_texto(rect):
    cuadros = siluverso.animar(rect, "abc", ancho=10)
    assert type(cuadros) is list and len(cuadros) == 4  # "abc" and its separator
    for k, cuadro in enumerate(cuadros):
        assert type(cuadro) is str
        assert cuadro == siluverso.dibujar(rect, "abc", ancho=10, desfase=k)
    assert siluverso.animar(rect, "abc", ancho=10, desfase=2)[0] == cuadros[2]


@pytest.mark.parametrize(
    "claves, n",
    [
        ({}, 4),
        ({"paso": 2}, 2),
        ({"paso": 3}, 4),
        ({"paso": 4}, 1),
        ({"espacios": "sin"}, 3),
        ({"fotogramas": 1}, 1),
        ({"fotogramas": None}, 4),
        ({"fotogramas": 7}, 7),
        ({"paso": 0}, 1),
        ({"paso": 0, "latido": 0.5}, 24),
        ({"latido": 0.5}, 4),
        ({"latido": 0}, 4),
        ({"latido": -1e-50}, 4),
        ({"desfase": 2**64 - 1, "paso": 2**64 - 1}, 4),
    ],
)
def test_numero_de_fotogramas(rect, claves, n):
    cuadros = siluverso.animar(rect, "abc", ancho=10, **claves)
    assert len(cuadros) == n
    assert all(type(c) is str for c in cuadros)


def test_bucle_de_como_mucho_240(png):
    assert len(siluverso.animar(png, "a" * 300)) == 240
    assert len(siluverso.animar(png, "a" * 300, fotogramas=1000)) == 1000


@pytest.mark.parametrize("latido", [1.0, 1.5, -0.5, math.nan, 0.99999999])
def test_latido_fuera_de_rango(rect, latido):
    with pytest.raises(ValueError) as e:
        siluverso.animar(rect, "abc", latido=latido)
    assert str(e.value) == "opción inválida: latido debe estar entre 0 y 1"


@pytest.mark.parametrize("texto", ["", "   "])
def test_texto_vacio(rect, texto):
    with pytest.raises(ValueError) as e:
        siluverso.animar(rect, texto)
    assert str(e.value) == "el texto está vacío"


def test_color(rect):
    con = siluverso.animar(rect, "abc", ancho=10, color=True)
    sin = siluverso.animar(rect, "abc", ancho=10)
    assert all("\x1b[38;2;" in c for c in con)
    assert all("\x1b" not in c for c in sin)
    assert [re.sub(r"\x1b\[[0-9;]*m", "", c) for c in con] == sin


def test_latido_cambia_la_figura(png):
    quieto = siluverso.animar(png, "abcdefghij", ancho=30)
    latiendo = siluverso.animar(png, "abcdefghij", ancho=30, latido=0.5)
    assert len(latiendo) == len(quieto)
    assert latiendo != quieto
