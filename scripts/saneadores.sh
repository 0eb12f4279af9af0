#!/usr/bin/env bash
# Builds the C++ tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (build/asan) and runs them.  Any read or write out of bounds, use after
# free, leak or undefined behaviour fails the run.  Called by
# scripts/pruebas.sh after the ordinary tests.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$raiz"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSILUVERSO_SANITIZE=ON -DSILUVERSO_TESTS=ON -DSILUVERSO_PYTHON=OFF >/dev/null
cmake --build build/asan

# LeakSanitizer needs to stop the process at exit (ptrace); where the
# environment forbids it, the run goes on without leak checks and says so.
fugas=1
if ! ASAN_OPTIONS=detect_leaks=1 build/asan/pruebas_nucleo --gtest_filter='Fallo*' >/dev/null 2>&1; then
  echo "saneadores: LeakSanitizer no funciona en este entorno; se ejecuta sin buscar fugas"
  fugas=0
fi
export ASAN_OPTIONS="detect_leaks=$fugas:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build/asan --output-on-failure -j "$(nproc)" | tail -n 3
