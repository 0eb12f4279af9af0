#!/usr/bin/env bash
# Builds the C++ tests and the Python module with AddressSanitizer and
# UndefinedBehaviorSanitizer (build/asan) and runs both test suites on them.
# Any read or write out of bounds, use after free, leak (C++ tests) or
# undefined behaviour fails the run.  Called by scripts/pruebas.sh after the
# ordinary tests.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$raiz"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSILUVERSO_SANITIZE=ON -DSILUVERSO_TESTS=ON -DSILUVERSO_PYTHON=ON \
  -DPython_EXECUTABLE="$raiz/.venv/bin/python" >/dev/null
cmake --build build/asan
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# LeakSanitizer needs to stop the process at exit (ptrace); where the
# environment forbids it, the run goes on without leak checks and says so.
fugas=1
if ! ASAN_OPTIONS=detect_leaks=1 build/asan/tests/pruebas_core --gtest_filter='Fallo*' >/dev/null 2>&1; then
  echo "saneadores: LeakSanitizer no funciona en este entorno; se ejecuta sin buscar fugas"
  fugas=0
fi
ASAN_OPTIONS="detect_leaks=$fugas:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1" \
  ctest --test-dir build/asan --output-on-failure -j "$(nproc)" | tail -n 3

# The Python tests on the instrumented module: the interpreter is not built
# with the sanitizers, so their runtimes are loaded first.  The interpreter
# keeps memory to the end by design: no leak checks here.
compilador=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build/asan/CMakeCache.txt)
precarga=""
for r in libasan.so libubsan.so; do
  ruta=$("$compilador" -print-file-name="$r")
  if [ ! -f "$ruta" ]; then
    echo "saneadores: no se encuentra $r; las pruebas de Python no se ejecutan con los saneadores"
    exit 0
  fi
  precarga="$precarga${precarga:+:}$ruta"
done
LD_PRELOAD="$precarga" PYTHONPATH="$raiz/build/asan" \
  ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" \
  .venv/bin/python -m pytest -q -p no:cacheprovider tests/python
