import math

import pytest
import siluverso

from ayudas import con_nota


def test_un_fotograma_es_una_imagen_quieta():
    uno = siluverso.a_svg("ab")
    assert type(uno) is str
    assert uno == siluverso.a_svg(["ab"]) == siluverso.a_svg(("ab",))
    assert uno.startswith("<svg ") and uno.endswith("</svg>")
    assert "\n" not in uno
    assert "animation" not in uno
    # the default colours make a gradient
    assert '<stop offset="0.000" stop-color="#ff2d55"/>' in uno
    assert '<stop offset="1.000" stop-color="#b44dff"/>' in uno


def test_varios_fotogramas_se_animan():
    lista = siluverso.a_svg(["ab", "cd"])
    assert lista == siluverso.a_svg(("ab", "cd"))
    assert "animation:v 0.160s" in lista
    assert 'style="animation-delay:0.080s" opacity="0"' in lista


def test_un_color_y_fondo():
    svg = siluverso.a_svg("ab", colores=["#ff2d55"], fondo="  #FFF  ")
    assert "fill:#ff2d55}" in svg
    assert 'fill="#ffffff"/>' in svg
    assert svg == siluverso.a_svg("ab", colores=("#ff2d55",), fondo="#ffffff")
    assert siluverso.a_svg("ab", fondo=None) == siluverso.a_svg("ab")


def test_numeros_enteros():
    assert siluverso.a_svg("ab", tamano=14) == siluverso.a_svg("ab", tamano=14.0)
    assert siluverso.a_svg(["a", "b"], intervalo=1) == siluverso.a_svg(["a", "b"], intervalo=1.0)


@pytest.mark.parametrize(
    "args, claves, mensaje",
    [
        ([[]], {}, "no hay fotogramas"),
        ([()], {"colores": []}, "no hay fotogramas"),
        (["ab"], {"colores": []}, "hace falta al menos un color"),
        (["ab"], {"colores": ["#fff", "rojo"]}, "los colores van en hexadecimal: #rgb o #rrggbb"),
        (["ab"], {"colores": ["rojo", "azul"]}, "los colores van en hexadecimal: #rgb o #rrggbb"),
        ([[]], {"colores": ["#fff", "rojo"]}, "los colores van en hexadecimal: #rgb o #rrggbb"),
        (["ab"], {"fondo": ""}, "los colores van en hexadecimal: #rgb o #rrggbb"),
        (["ab"], {"intervalo": 0}, "intervalo, tamaño y aspecto deben ser > 0"),
        (["ab"], {"intervalo": 1e-50}, "intervalo, tamaño y aspecto deben ser > 0"),
        (["ab"], {"tamano": -1}, "intervalo, tamaño y aspecto deben ser > 0"),
        (["ab"], {"aspecto": math.nan}, "intervalo, tamaño y aspecto deben ser > 0"),
    ],
)
def test_fallos(args, claves, mensaje):
    with pytest.raises(ValueError) as e:
        siluverso.a_svg(*args, **claves)
    assert str(e.value) == "opción inválida: " + mensaje


def test_colores_de_tipo_equivocado():
    with pytest.raises(TypeError) as e:
        siluverso.a_svg("ab", colores="#fff")
    assert str(e.value) == "'str' object cannot be converted to a list"
    assert con_nota(e.value, "colores")
    with pytest.raises(TypeError) as e:
        siluverso.a_svg("ab", colores=None)
    assert str(e.value) == "'None' is not an instance of 'Sequence'"
    with pytest.raises(TypeError) as e:
        siluverso.a_svg("ab", fondo=255)
    assert con_nota(e.value, "fondo")


def test_svg_de_un_dibujo(png):
    dibujo = siluverso.dibujar(png, "hola", color=True)
    svg = siluverso.a_svg(dibujo)
    assert "<tspan" in svg and "fill=" in svg
