#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer), seeds their corpora from the test data and
# runs them.  Not part of the tests: CI does not need clang.
#
#   bash scripts/fuzz.sh SEGUNDOS [OBJETIVO...]   # all targets when none is named
#
# At most CUANTOS targets (default 4) run at once, each at the lowest
# priority.  Corpora grow in build/fuzz/corpus/OBJETIVO, logs go to
# build/fuzz/registros/ (resumen.tsv: one line per run) and inputs that fail to
# build/fuzz/hallazgos/OBJETIVO/.  An input worth keeping goes to
# tests/datos/regresion/OBJETIVO/, where the C++ tests replay it.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$raiz"
segundos=${1:?"uso: scripts/fuzz.sh SEGUNDOS [OBJETIVO...]"}
shift
cuantos=${CUANTOS:-4}

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSILUVERSO_FUZZ=ON -DSILUVERSO_PYTHON=OFF -DSILUVERSO_TESTS=OFF >/dev/null
cmake --build build/fuzz >/dev/null
python=python3
[ -x .venv/bin/python ] && python=.venv/bin/python
rm -rf build/fuzz/semillas
"$python" fuzz/semillas.py build/fuzz/semillas

objetivos=("$@")
if ((${#objetivos[@]} == 0)); then
  for f in fuzz/*.cpp; do objetivos+=("$(basename "$f" .cpp)"); done
fi

correr() {
  local o=$1 largo=4096 registro
  case $o in imagen_*) largo=262144 ;; esac
  mkdir -p "build/fuzz/corpus/$o" "build/fuzz/hallazgos/$o" build/fuzz/registros
  registro="build/fuzz/registros/$o-$(date +%Y%m%d-%H%M%S).log"
  # The decoders may use up to 512 MiB by design, and the sanitizers add
  # their own share.
  nice -n 19 "build/fuzz/fuzz/fuzz_$o" "build/fuzz/corpus/$o" "build/fuzz/semillas/$o" \
    -max_total_time="$segundos" -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=10 \
    -max_len="$largo" -print_final_stats=1 -artifact_prefix="build/fuzz/hallazgos/$o/" \
    >"$registro" 2>&1 || true
  # One line per run: target, seconds asked, executions, coverage at the
  # start and at the end, the execution that last added to the corpus, and
  # the inputs kept as findings.
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -Is)" "$o" "$segundos" \
    "$(grep -oP '^stat::number_of_executed_units:\s*\K\d+' "$registro" | tail -1)" \
    "$(grep -oP '^#\d+\s+INITED\s+cov: \K\d+' "$registro" | tail -1)" \
    "$(grep -oP '^#\d+\s+\w+\s+cov: \K\d+' "$registro" | tail -1)" \
    "$(grep -oP '^#\K\d+(?=\s+NEW)' "$registro" | tail -1)" \
    "$(ls "build/fuzz/hallazgos/$o" | wc -l)" | tee -a build/fuzz/registros/resumen.tsv
}

for o in "${objetivos[@]}"; do
  while (($(jobs -rp | wc -l) >= cuantos)); do wait -n || true; done
  correr "$o" &
done
wait
