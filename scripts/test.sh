#!/usr/bin/env bash
# Builds every preset and runs every test in each, then builds the browser version and plays it in
# headless Chromium. The clang preset (the other compiler, and the browser toolchain's) builds the
# game, the runner and the fuzz targets warning-free and runs the fuzz targets briefly; building and
# running every test a third time would add about half again to the native builds, for code the other
# two presets already test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --web
jobs=$(nproc)
for preset in default sanitize clang; do
  cmake --preset "$preset" >/dev/null
  if [ "$preset" = clang ]; then
    cmake --build --preset clang -j "$jobs" --target game idlegame fuzz_scene fuzz_records
    ctest --preset clang -j "$jobs" -L fuzz
  else
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
  fi
done
cmake --preset web >/dev/null
start=$(date +%s)
cmake --build --preset web -j "$jobs"
echo "web build: $(( $(date +%s) - start )) s"
(cd web/tests && node --test browser.test.mjs)
