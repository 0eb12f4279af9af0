import importlib.util
import inspect

import pytest
import siluverso

FUNCIONES = ["dibujar", "analizar", "animar", "a_svg", "reproducir", "cli"]

FIRMAS = {
    "dibujar": "(imagen, texto, ancho=Ellipsis, aspecto=2.0, repetir=True, espacios='normal', "
    "umbral=None, invertir=False, huecos=False, suavizar=0, desfase=0, color=False)",
    "analizar": "(imagen, texto=None, ancho=Ellipsis, aspecto=2.0, espacios='normal', "
    "umbral=None, invertir=False, huecos=False, suavizar=0)",
    "animar": "(imagen, texto, fotogramas=None, paso=1, latido=0.0, ancho=Ellipsis, "
    "aspecto=2.0, repetir=True, espacios='normal', umbral=None, invertir=False, huecos=False, "
    "suavizar=0, desfase=0, color=False)",
    "a_svg": "(fotogramas, intervalo=0.08, colores=Ellipsis, fondo=None, tamano=14.0, aspecto=2.0)",
    "reproducir": "(fotogramas, intervalo=0.08, veces=None, colores=None)",
    "cli": "()",
}

DOCUMENTOS = {
    "dibujar": "Escribe `texto` dentro de la silueta de `imagen` (ruta o bytes) y devuelve\n"
    "el resultado como texto multilínea. `ancho=\"auto\"` elige el menor ancho en\n"
    "el que cabe todo el texto. `color=True` pinta cada letra (ANSI truecolor)\n"
    "con el color de la imagen en su posición.",
    "animar": "Fotogramas de un siluverso animado: el texto avanza `paso` letras por\n"
    "fotograma y, con `latido` > 0, la figura late una vez por vuelta. Con\n"
    "`fotogramas=None` se calculan los justos para un bucle sin costura.",
    "a_svg": "SVG (animado si hay varios fotogramas) listo para un README o una web.",
    "analizar": "Examina la silueta sin escribir nada: cuántas letras/palabras caben, cómo\n"
    "se reparten por fila y, si se pasa `texto`, en qué ancho cabe completo.",
    "reproducir": "Reproduce los fotogramas en la terminal. `veces=None` repite hasta Ctrl+C.",
    "cli": "Punto de entrada del script `siluverso`. Devuelve el código de salida.",
}


def test_atributos_del_modulo():
    assert siluverso.__all__ == ["__version__"] + FUNCIONES
    assert type(siluverso.__all__) is list
    assert siluverso.__version__ == "0.3.3"
    assert siluverso.__doc__ == ""


@pytest.mark.parametrize("nombre", FUNCIONES)
def test_funciones(nombre):
    f = getattr(siluverso, nombre)
    assert type(f).__name__ == "builtin_function_or_method"
    assert f.__name__ == nombre
    assert f.__self__ is siluverso
    assert f.__module__ == "siluverso"
    assert str(inspect.signature(f)) == FIRMAS[nombre]
    assert f.__doc__ == DOCUMENTOS[nombre]
    assert f.__text_signature__ == FIRMAS[nombre].replace("Ellipsis", "...").replace(
        "'normal'", '"normal"'
    )


def test_todos_los_parametros_son_posicionales_o_por_nombre():
    for nombre in FUNCIONES:
        for p in inspect.signature(getattr(siluverso, nombre)).parameters.values():
            assert p.kind is inspect.Parameter.POSITIONAL_OR_KEYWORD


def test_cli_no_admite_argumentos():
    with pytest.raises(TypeError):
        siluverso.cli(1)
    with pytest.raises(TypeError):
        siluverso.cli(x=1)


def _nuevo_modulo(preparar=None):
    """Runs the module's execution step on a fresh module object."""
    hallado = importlib.util.find_spec("siluverso")
    modulo = importlib.util.module_from_spec(hallado)
    if preparar:
        preparar(modulo)
    hallado.loader.exec_module(modulo)
    return modulo


def test_cada_modulo_es_independiente():
    otro = _nuevo_modulo()
    assert otro is not siluverso
    assert otro.__all__ == siluverso.__all__
    assert otro.__all__ is not siluverso.__all__
    assert otro.dibujar.__self__ is otro
    assert siluverso.dibujar.__self__ is siluverso


def test_all_existente_se_amplia():
    otro = _nuevo_modulo(lambda m: setattr(m, "__all__", ["previo"]))
    assert otro.__all__ == ["previo", "__version__"] + FUNCIONES


def test_all_que_no_es_lista_detiene_el_paso():
    def preparar(m):
        m.__all__ = ("previo",)

    with pytest.raises(TypeError) as e:
        _nuevo_modulo(preparar)
    assert str(e.value) == "'tuple' object is not an instance of 'list'"
