"""Failures become OSError (image input/output) or ValueError (everything
else), and the order in which a body meets them."""
import os

import pytest
import siluverso

from ayudas import con_nota

NO_EXISTE = f"{os.strerror(2)} (os error 2)"


def fallo(funcion, *posicionales, **claves):
    with pytest.raises(BaseException) as e:
        funcion(*posicionales, **claves)
    return e.value


@pytest.mark.parametrize("funcion", [siluverso.dibujar, siluverso.animar, siluverso.analizar])
def test_archivo_inexistente_es_oserror_simple(funcion, inexistente):
    e = fallo(funcion, inexistente, "hola")
    assert type(e) is OSError
    assert not isinstance(e, FileNotFoundError)
    assert str(e) == NO_EXISTE
    assert e.args == (NO_EXISTE,)
    assert e.errno is None and e.strerror is None and e.filename is None


def test_archivo_inexistente_sin_extension(tmp_path):
    # The file is opened before its extension is looked at.
    e = fallo(siluverso.dibujar, str(tmp_path / "sin_extension"), "hola")
    assert type(e) is OSError and str(e) == NO_EXISTE


def test_un_directorio_no_es_imagen(tmp_path):
    e = fallo(siluverso.dibujar, str(tmp_path), "hola")
    assert isinstance(e, (OSError, ValueError))


@pytest.mark.parametrize(
    "datos, texto",
    [
        (b"", "The image format could not be determined"),
        (b"hola, no soy una imagen", "The image format could not be determined"),
        (b"II*\0" + bytes(20), "The image format Tiff is not supported"),
    ],
)
def test_bytes_que_no_son_imagen(datos, texto):
    e = fallo(siluverso.dibujar, datos, "hola")
    assert type(e) is ValueError
    assert str(e) == "no se pudo leer la imagen: " + texto


def test_texto_en_blanco(png):
    e = fallo(siluverso.dibujar, png, "   \t\n")
    assert type(e) is ValueError and str(e) == "el texto está vacío"


@pytest.mark.parametrize("ancho", [0, "0", "+0", "000"])
def test_ancho_cero(png, ancho):
    e = fallo(siluverso.dibujar, png, "hola", ancho=ancho)
    assert type(e) is ValueError and str(e) == "opción inválida: ancho debe ser > 0"


# --- order of failures -------------------------------------------------------------


def test_tipo_de_color_antes_que_la_imagen(inexistente):
    e = fallo(siluverso.dibujar, inexistente, "hola", color=1)
    assert type(e) is TypeError and con_nota(e, "color")
    e = fallo(siluverso.dibujar, b"no es imagen", "hola", color="si")
    assert type(e) is TypeError


def test_texto_de_ancho_antes_que_la_imagen(inexistente):
    e = fallo(siluverso.dibujar, inexistente, "hola", ancho="ancho")
    assert type(e) is ValueError and str(e) == 'opción inválida: ancho debe ser un entero o "auto"'


def test_ancho_antes_que_espacios(inexistente):
    e = fallo(siluverso.dibujar, inexistente, "hola", ancho="x", espacios="x")
    assert "ancho debe ser" in str(e)


def test_espacios_antes_que_la_imagen(inexistente):
    e = fallo(siluverso.dibujar, inexistente, "hola", espacios="muchos")
    assert type(e) is ValueError and "espacios debe ser" in str(e)


@pytest.mark.parametrize("texto", ["", "   "])
def test_imagen_antes_que_el_texto(inexistente, texto):
    e = fallo(siluverso.dibujar, inexistente, texto)
    assert type(e) is OSError


def test_imagen_antes_que_ancho_y_aspecto(inexistente):
    e = fallo(siluverso.dibujar, inexistente, "hola", ancho=0, aspecto=-1)
    assert type(e) is OSError
    e = fallo(siluverso.analizar, inexistente, ancho=0)
    assert type(e) is OSError


def test_animar_fotogramas_cero_tras_la_imagen(inexistente, png):
    assert type(fallo(siluverso.animar, inexistente, "hola", fotogramas=0)) is OSError
    e = fallo(siluverso.animar, png, "hola", fotogramas=0)
    assert type(e) is ValueError and str(e) == "opción inválida: fotogramas debe ser > 0"


def test_animar_latido_lo_comprueba_el_nucleo(inexistente):
    e = fallo(siluverso.animar, inexistente, "hola", latido=5.0, espacios="x")
    assert type(e) is ValueError and "espacios debe ser" in str(e)
    assert type(fallo(siluverso.animar, inexistente, "hola", latido=5.0)) is OSError


def test_analizar_texto_antes_que_espacios(inexistente):
    e = fallo(siluverso.analizar, inexistente, 5, espacios="x")
    assert type(e) is TypeError and con_nota(e, "texto")


def test_analizar_invertir_entero_antes_que_ancho(inexistente):
    e = fallo(siluverso.analizar, inexistente, ancho="x", invertir=1)
    assert type(e) is TypeError and con_nota(e, "invertir")


def test_a_svg_color_antes_que_fotogramas_vacios():
    e = fallo(siluverso.a_svg, [], colores=["#fff", "rojo"])
    assert type(e) is ValueError
    assert str(e) == "opción inválida: los colores van en hexadecimal: #rgb o #rrggbb"
