import sys

# The note is attached with add_note, which exceptions have from Python 3.11.
CON_NOTAS = sys.version_info >= (3, 11)


def con_nota(excepcion, parametro):
    """True when the exception carries exactly the note naming `parametro`
    (always true where exceptions cannot hold notes)."""
    if not CON_NOTAS:
        return not hasattr(excepcion, "__notes__")
    return getattr(excepcion, "__notes__", None) == [f"while processing '{parametro}'"]
