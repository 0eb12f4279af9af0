"""Conversion of each argument: accepted values, and the exception, text and
note of each refused one.

A value whose conversion passes lets the call go on to read the image; with a
missing file that gives OSError, so `pasa` checks acceptance without drawing.
"""
import pathlib

import pytest
import siluverso

from ayudas import con_nota


def fallo(funcion, *posicionales, **claves):
    with pytest.raises(BaseException) as e:
        funcion(*posicionales, **claves)
    return e.value


def comprobar(excepcion, tipo, mensaje, parametro):
    assert type(excepcion) is tipo, repr(excepcion)
    if mensaje is not None:
        assert str(excepcion) == mensaje
    assert con_nota(excepcion, parametro)


def pasa(funcion, *posicionales, **claves):
    e = fallo(funcion, *posicionales, **claves)
    assert type(e) is OSError, repr(e)


class ConIndice:
    def __init__(self, n):
        self.n = n

    def __index__(self):
        return self.n


class ConFloat:
    def __float__(self):
        return 2.5


class Externa:
    class Interna:
        pass


class MalStr(Exception):
    def __str__(self):
        raise RuntimeError("sin texto")


class IndiceConCausa:
    def __index__(self):
        raise ValueError("a") from KeyError("b")


class IndiceMalStr:
    def __index__(self):
        raise MalStr()


class RutaEnBytes:
    def __fspath__(self):
        return b"/tmp/x.png"


class SecuenciaQueFalla:
    def __len__(self):
        return 3

    def __getitem__(self, i):
        if i == 1:
            raise RuntimeError("se rompió")
        return "#fff"


# --- text ------------------------------------------------------------------------


@pytest.mark.parametrize(
    "valor, tipo, mensaje",
    [
        (5, TypeError, "'int' object is not an instance of 'str'"),
        (None, TypeError, "'None' is not an instance of 'str'"),
        (b"hola", TypeError, "'bytes' object is not an instance of 'str'"),
        (["hola"], TypeError, "'list' object is not an instance of 'str'"),
        (Externa.Interna(), TypeError, "'Externa.Interna' object is not an instance of 'str'"),
        ("a\udc80", UnicodeEncodeError, None),
    ],
)
def test_texto_rechazado(inexistente, valor, tipo, mensaje):
    comprobar(fallo(siluverso.dibujar, inexistente, valor), tipo, mensaje, "texto")


def test_texto_subclase_de_str(inexistente):
    class Mio(str):
        pass

    pasa(siluverso.dibujar, inexistente, Mio("hola"))


def test_primer_fallo_en_orden_de_parametros(inexistente):
    e = fallo(siluverso.dibujar, inexistente, None, ancho=None, aspecto="x")
    comprobar(e, TypeError, "'None' is not an instance of 'str'", "texto")
    e = fallo(siluverso.dibujar, inexistente, "t", aspecto="x", repetir=1)
    comprobar(e, TypeError, None, "aspecto")


# --- flag ------------------------------------------------------------------------


@pytest.mark.parametrize("parametro", ["repetir", "invertir", "huecos", "color"])
@pytest.mark.parametrize(
    "valor, mensaje",
    [
        (1, "'int' object is not an instance of 'bool'"),
        (0, "'int' object is not an instance of 'bool'"),
        (None, "'None' is not an instance of 'bool'"),
        ("True", "'str' object is not an instance of 'bool'"),
        (1.0, "'float' object is not an instance of 'bool'"),
    ],
)
def test_bandera_rechazada(inexistente, parametro, valor, mensaje):
    e = fallo(siluverso.dibujar, inexistente, "t", **{parametro: valor})
    comprobar(e, TypeError, mensaje, parametro)


@pytest.mark.parametrize("valor", [True, False])
def test_bandera_aceptada(inexistente, valor):
    pasa(siluverso.dibujar, inexistente, "t", repetir=valor, invertir=valor, huecos=valor, color=valor)


# --- count -----------------------------------------------------------------------


@pytest.mark.parametrize("parametro", ["suavizar", "desfase"])
@pytest.mark.parametrize(
    "valor, tipo",
    [(-1, OverflowError), (2**64, OverflowError), (1.0, TypeError), (None, TypeError), ("1", TypeError)],
)
def test_cuenta_rechazada(inexistente, parametro, valor, tipo):
    comprobar(fallo(siluverso.dibujar, inexistente, "t", **{parametro: valor}), tipo, None, parametro)


@pytest.mark.parametrize("valor", [0, True, 2**64 - 1, ConIndice(7)])
def test_cuenta_aceptada(inexistente, valor):
    pasa(siluverso.dibujar, inexistente, "t", suavizar=valor, desfase=valor)


@pytest.mark.parametrize("parametro", ["fotogramas", "paso"])
def test_cuenta_de_animar(inexistente, parametro):
    comprobar(fallo(siluverso.animar, inexistente, "t", **{parametro: -1}), OverflowError, None, parametro)
    pasa(siluverso.animar, inexistente, "t", **{parametro: 3})


def test_none_solo_donde_se_admite(inexistente):
    pasa(siluverso.animar, inexistente, "t", fotogramas=None, umbral=None)
    comprobar(fallo(siluverso.animar, inexistente, "t", paso=None), TypeError, None, "paso")


# --- numbers ---------------------------------------------------------------------


@pytest.mark.parametrize("valor", ["2", None, [2.0], 1j])
def test_numero_rechazado(inexistente, valor):
    comprobar(fallo(siluverso.dibujar, inexistente, "t", aspecto=valor), TypeError, None, "aspecto")
    comprobar(fallo(siluverso.animar, inexistente, "t", latido=valor), TypeError, None, "latido")


@pytest.mark.parametrize("valor", [2, 2.0, ConFloat(), ConIndice(3), 1e300, float("nan"), -1.0])
def test_numero_aceptado(inexistente, valor):
    # Range checks belong to the cores, after the image is read.
    pasa(siluverso.dibujar, inexistente, "t", aspecto=valor)


def test_numero_demasiado_grande_para_float(inexistente):
    comprobar(fallo(siluverso.dibujar, inexistente, "t", aspecto=10**400), OverflowError, None, "aspecto")


# --- optional byte ---------------------------------------------------------------


@pytest.mark.parametrize("valor", [256, -1, 2**63 - 1, -(2**63)])
def test_umbral_fuera_de_rango(inexistente, valor):
    e = fallo(siluverso.dibujar, inexistente, "t", umbral=valor)
    comprobar(e, OverflowError, "out of range integral type conversion attempted", "umbral")


@pytest.mark.parametrize("valor", [2**64, -(2**63) - 1])
def test_umbral_fuera_de_64_bits(inexistente, valor):
    comprobar(fallo(siluverso.dibujar, inexistente, "t", umbral=valor), OverflowError, None, "umbral")


@pytest.mark.parametrize("valor, tipo", [(1.5, TypeError), ("3", TypeError)])
def test_umbral_de_otro_tipo(inexistente, valor, tipo):
    comprobar(fallo(siluverso.dibujar, inexistente, "t", umbral=valor), tipo, None, "umbral")


@pytest.mark.parametrize("valor", [None, 0, 255, True, ConIndice(128)])
def test_umbral_aceptado(inexistente, valor):
    pasa(siluverso.dibujar, inexistente, "t", umbral=valor)


# --- list of texts ---------------------------------------------------------------


@pytest.mark.parametrize(
    "valor, tipo, mensaje",
    [
        ("#fff", TypeError, "'str' object cannot be converted to a list"),
        (None, TypeError, "'None' is not an instance of 'Sequence'"),
        (5, TypeError, "'int' object is not an instance of 'Sequence'"),
        ({"#fff": 1}, TypeError, "'dict' object is not an instance of 'Sequence'"),
        ({"#fff"}, TypeError, "'set' object is not an instance of 'Sequence'"),
        (["#fff", 3], TypeError, "'int' object is not an instance of 'str'"),
        (["#fff", None], TypeError, "'None' is not an instance of 'str'"),
        (SecuenciaQueFalla(), RuntimeError, "se rompió"),
    ],
)
def test_lista_de_textos_rechazada(valor, tipo, mensaje):
    e = fallo(siluverso.a_svg, "x", colores=valor)
    comprobar(e, tipo, mensaje, "colores")


# --- Fotogramas ------------------------------------------------------------------


def test_fotogramas_enum_entero():
    e = fallo(siluverso.a_svg, 5)
    comprobar(
        e,
        TypeError,
        "failed to extract enum Fotogramas ('Uno | Varios')\n"
        "- variant Uno (Uno): TypeError: failed to extract field Fotogramas::Uno.0, caused by "
        "TypeError: 'int' object is not an instance of 'str'\n"
        "- variant Varios (Varios): TypeError: failed to extract field Fotogramas::Varios.0, "
        "caused by TypeError: 'int' object is not an instance of 'Sequence'",
        "fotogramas",
    )
    assert e.__cause__ is None


def test_fotogramas_lista_con_un_entero():
    e = fallo(siluverso.a_svg, ["a", 1])
    assert type(e) is TypeError
    uno, varios = str(e).split("\n")[1:]
    assert uno.endswith("caused by TypeError: 'list' object is not an instance of 'str'")
    assert varios.endswith("caused by TypeError: 'int' object is not an instance of 'str'")


# --- Imagen ----------------------------------------------------------------------


def test_imagen_lista_con_256():
    e = fallo(siluverso.dibujar, [0, 256], "t")
    lineas = str(e).split("\n")
    assert lineas[0] == "failed to extract enum Imagen ('Bytes | Ruta')"
    assert lineas[1] == (
        "- variant Bytes (Bytes): TypeError: failed to extract field Imagen::Bytes.0, caused by "
        "OverflowError: out of range integral type conversion attempted"
    )
    assert lineas[2].startswith(
        "- variant Ruta (Ruta): TypeError: failed to extract field Imagen::Ruta.0, caused by TypeError: "
    )
    comprobar(e, TypeError, None, "imagen")


def test_imagen_ruta_en_bytes():
    e = fallo(siluverso.dibujar, RutaEnBytes(), "t")
    assert str(e).endswith(
        "Imagen::Ruta.0, caused by TypeError: 'bytes' object is not an instance of 'str'"
    )
    assert "Imagen::Bytes.0, caused by TypeError: 'RutaEnBytes' object is not an instance of 'Sequence'" in str(e)
    comprobar(e, TypeError, None, "imagen")


def test_imagen_str_nunca_es_bytes():
    # A str is a path; the Bytes alternative refuses it with the list text.
    e = fallo(siluverso.dibujar, None, "t")
    assert "Imagen::Bytes.0, caused by TypeError: 'None' is not an instance of 'Sequence'" in str(e)


@pytest.mark.parametrize(
    "valor",
    [
        lambda r: r,
        lambda r: pathlib.Path(r),
        lambda r: type("P", (), {"__fspath__": lambda self: r})(),
    ],
)
def test_imagen_rutas(inexistente, valor):
    pasa(siluverso.dibujar, valor(inexistente), "t")


def test_imagen_ruta_con_nul(tmp_path):
    e = fallo(siluverso.dibujar, str(tmp_path / "a\0b.png"), "t")
    assert type(e) is OSError


# --- AnchoPy ---------------------------------------------------------------------


@pytest.mark.parametrize(
    "valor, num, texto",
    [
        (-1, "OverflowError: ", "TypeError: 'int' object is not an instance of 'str'"),
        (60.0, "TypeError: ", "TypeError: 'float' object is not an instance of 'str'"),
        (None, "TypeError: ", "TypeError: 'None' is not an instance of 'str'"),
        (2**64, "OverflowError: ", "TypeError: 'int' object is not an instance of 'str'"),
    ],
)
def test_ancho_enum(inexistente, valor, num, texto):
    e = fallo(siluverso.dibujar, inexistente, "t", ancho=valor)
    comprobar(e, TypeError, None, "ancho")
    cabeza, linea_num, linea_texto = str(e).split("\n")
    assert cabeza == "failed to extract enum AnchoPy ('Num | Texto')"
    assert linea_num.startswith(
        "- variant Num (Num): TypeError: failed to extract field AnchoPy::Num.0, caused by " + num
    )
    assert linea_texto == (
        "- variant Texto (Texto): TypeError: failed to extract field AnchoPy::Texto.0, caused by " + texto
    )


def test_ancho_cadena_de_causas(inexistente):
    e = fallo(siluverso.dibujar, inexistente, "t", ancho=IndiceConCausa())
    assert str(e).split("\n")[1] == (
        "- variant Num (Num): TypeError: failed to extract field AnchoPy::Num.0, caused by "
        "ValueError: a, caused by KeyError: 'b'"
    )


def test_ancho_mensaje_que_no_se_puede_leer(inexistente):
    e = fallo(siluverso.dibujar, inexistente, "t", ancho=IndiceMalStr())
    assert str(e).split("\n")[1].endswith("caused by MalStr: <exception str() failed>")


@pytest.mark.parametrize("valor", [80, "80", "+80", "080", "auto", "AUTO", "aUtO", True, 0, "0", ConIndice(5)])
def test_ancho_aceptado(inexistente, valor):
    pasa(siluverso.dibujar, inexistente, "t", ancho=valor)


@pytest.mark.parametrize("valor", ["-1", " 60", "60 ", "60px", "", "+", "1.5", "auto ", "18446744073709551616", "٣"])
def test_ancho_texto_invalido(inexistente, valor):
    e = fallo(siluverso.dibujar, inexistente, "t", ancho=valor)
    assert type(e) is ValueError
    assert str(e) == 'opción inválida: ancho debe ser un entero o "auto"'
    assert not getattr(e, "__notes__", None)


# --- spaces ----------------------------------------------------------------------


@pytest.mark.parametrize("valor", ["normal", "SIN", "Todos"])
def test_espacios_aceptados(inexistente, valor):
    pasa(siluverso.dibujar, inexistente, "t", espacios=valor)


@pytest.mark.parametrize("valor", ["sin ", "", "nada"])
def test_espacios_invalidos(inexistente, valor):
    e = fallo(siluverso.dibujar, inexistente, "t", espacios=valor)
    assert type(e) is ValueError
    assert str(e) == 'opción inválida: espacios debe ser "normal", "sin" o "todos"'


def test_espacios_de_otro_tipo(inexistente):
    comprobar(fallo(siluverso.dibujar, inexistente, "t", espacios=None), TypeError, None, "espacios")
