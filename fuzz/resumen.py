"""Sums up the fuzzing logs in build/fuzz/registros/: per target, the runs,
the seconds, the executions, the coverage at the first start and at the
end, and in the last run the share of its executions after which nothing
new was found.

    python3 fuzz/resumen.py [build/fuzz/registros]
"""

import collections
import pathlib
import re
import sys


def leer(ruta):
    texto = ruta.read_text(errors="replace")
    ejecuciones = [int(n) for n in re.findall(r"^#(\d+)\s", texto, re.M)]
    hecho = re.search(r"^Done (\d+) runs in (\d+) second", texto, re.M)
    tiempo = re.search(r"-max_total_time=(\d+)", texto)
    cobertura = [int(c) for c in re.findall(r"^#\d+\s+\w+\s+cov: (\d+)", texto, re.M)]
    inicial = re.search(r"^#\d+\s+INITED\s+cov: (\d+)", texto, re.M)
    nuevos = [int(n) for n in re.findall(r"^#(\d+)\s+NEW\s", texto, re.M)]
    # The execution at which the edge coverage last grew.
    ultima_cobertura, anterior = 0, None
    for n, c in re.findall(r"^#(\d+)\s+\w+\s+cov: (\d+)", texto, re.M):
        if anterior is not None and int(c) > anterior:
            ultima_cobertura = int(n)
        anterior = int(c)
    return {
        "ejecuciones": int(hecho.group(1)) if hecho else max(ejecuciones, default=0),
        "segundos": int(hecho.group(2)) if hecho else None,
        "cov_inicial": int(inicial.group(1)) if inicial else None,
        "cov_final": cobertura[-1] if cobertura else None,
        "ultimo_nuevo": nuevos[-1] if nuevos else 0,
        "ultima_cobertura": ultima_cobertura,
        "fallo": bool(re.search(r"^(==\d+==ERROR|SUMMARY: libFuzzer)", texto, re.M)),
    }


def main():
    carpeta = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/fuzz/registros")
    por_objetivo = collections.defaultdict(list)
    for ruta in sorted(carpeta.glob("*.log")):
        objetivo = re.sub(r"-(\d{8}-\d{6}|ronda\d+|interrumpido)$", "", ruta.stem)
        por_objetivo[objetivo].append((ruta.stat().st_mtime, leer(ruta)))
    print("objetivo\truns\tsegundos\tejecuciones\tcov_inicial\tcov_final\tultima_cov_%"
          "\tultimo_nuevo_%\tfallos")
    for objetivo, corridas in sorted(por_objetivo.items()):
        corridas.sort(key=lambda c: c[0])
        datos = [c[1] for c in corridas]
        segundos = sum(d["segundos"] or 0 for d in datos)
        ejecuciones = sum(d["ejecuciones"] for d in datos)
        ultimo = datos[-1]
        total = max(ultimo["ejecuciones"], 1)
        parte = 100 * ultimo["ultimo_nuevo"] / total
        cobertura = 100 * ultimo["ultima_cobertura"] / total
        print(
            f"{objetivo}\t{len(datos)}\t{segundos}\t{ejecuciones}\t{datos[0]['cov_inicial']}"
            f"\t{ultimo['cov_final']}\t{cobertura:.0f}\t{parte:.0f}\t{sum(d['fallo'] for d in datos)}"
        )


if __name__ == "__main__":
    main()
