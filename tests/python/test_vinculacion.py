"""Binding of positional and keyword arguments: the TypeError texts."""
import pytest
import siluverso

from ayudas import con_nota

CASOS = [
    # (function, positional arguments, keyword arguments, message)
    ("dibujar", (), {}, "dibujar() missing 2 required positional arguments: 'imagen' and 'texto'"),
    ("dibujar", ("x",), {}, "dibujar() missing 1 required positional argument: 'texto'"),
    ("dibujar", (), {"texto": "t"}, "dibujar() missing 1 required positional argument: 'imagen'"),
    ("a_svg", (), {}, "a_svg() missing 1 required positional argument: 'fotogramas'"),
    ("analizar", (), {}, "analizar() missing 1 required positional argument: 'imagen'"),
    ("animar", (), {}, "animar() missing 2 required positional arguments: 'imagen' and 'texto'"),
    ("reproducir", (), {}, "reproducir() missing 1 required positional argument: 'fotogramas'"),
    (
        "dibujar",
        (0,) * 13,
        {},
        "dibujar() takes from 2 to 12 positional arguments but 13 were given",
    ),
    # the count comes before any keyword
    (
        "dibujar",
        (0,) * 13,
        {"nada": 1},
        "dibujar() takes from 2 to 12 positional arguments but 13 were given",
    ),
    ("animar", (0,) * 16, {}, "animar() takes from 2 to 15 positional arguments but 16 were given"),
    ("a_svg", (0,) * 7, {}, "a_svg() takes from 1 to 6 positional arguments but 7 were given"),
    (
        "analizar",
        (0,) * 10,
        {},
        "analizar() takes from 1 to 9 positional arguments but 10 were given",
    ),
    (
        "reproducir",
        (0,) * 5,
        {},
        "reproducir() takes from 1 to 4 positional arguments but 5 were given",
    ),
    # keywords come before the required check
    ("dibujar", (), {"nada": 1}, "dibujar() got an unexpected keyword argument 'nada'"),
    ("dibujar", ("x", "t"), {"Ancho": 1}, "dibujar() got an unexpected keyword argument 'Ancho'"),
    ("dibujar", ("x", "t"), {"ancho ": 1}, "dibujar() got an unexpected keyword argument 'ancho '"),
    ("a_svg", ("x",), {"ñandú": 1}, "a_svg() got an unexpected keyword argument 'ñandú'"),
    # analizar has no repetir, desfase or color
    ("analizar", ("x",), {"repetir": True}, "analizar() got an unexpected keyword argument 'repetir'"),
    ("dibujar", ("x",), {"imagen": "y"}, "dibujar() got multiple values for argument 'imagen'"),
    (
        "dibujar",
        ("x", "t", 60),
        {"ancho": 60},
        "dibujar() got multiple values for argument 'ancho'",
    ),
    # the first failing key in the dict's order decides
    (
        "dibujar",
        ("x",),
        {"imagen": "y", "nada": 1},
        "dibujar() got multiple values for argument 'imagen'",
    ),
    (
        "dibujar",
        ("x",),
        {"nada": 1, "imagen": "y"},
        "dibujar() got an unexpected keyword argument 'nada'",
    ),
]


@pytest.mark.parametrize("funcion, posicionales, claves, mensaje", CASOS)
def test_textos_de_vinculacion(funcion, posicionales, claves, mensaje):
    with pytest.raises(TypeError) as e:
        getattr(siluverso, funcion)(*posicionales, **claves)
    assert type(e.value) is TypeError
    assert str(e.value) == mensaje
    assert not getattr(e.value, "__notes__", None)


def test_vinculacion_antes_de_cualquier_conversion(inexistente):
    # A bad value and a binding failure together: the binding is reported.
    with pytest.raises(TypeError, match="unexpected keyword"):
        siluverso.dibujar(5, None, nada=1)


@pytest.mark.parametrize(
    "claves",
    [
        {"imagen": None, "texto": "hola"},
        {"texto": "hola", "imagen": None},
    ],
)
def test_palabras_en_cualquier_orden(claves):
    # Both bind; the conversion of imagen is what fails.
    with pytest.raises(TypeError) as e:
        siluverso.dibujar(**claves)
    assert str(e.value).startswith("failed to extract enum Imagen")
    assert con_nota(e.value, "imagen")
