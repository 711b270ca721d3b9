#!/usr/bin/env bash
# Builds every preset and runs every test in each, then builds the browser version and plays it in
# headless Chromium. The clang preset (the other compiler, and the browser toolchain's) builds the
# game, the runner and the fuzz targets warning-free and runs the fuzz targets briefly; building and
# running every test a third time would add about half again to the native builds, for code the other
# two presets already test.
#
# IDLE_LEAN_DISK=1 (set by CI) is for a machine short of disk: debug info keeps only line tables,
# downloaded package archives are not kept and each preset's build tree is removed once its tests
# pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
lean=${IDLE_LEAN_DISK:-0}
configure_args=()
if [ "$lean" = 1 ]; then configure_args+=(-DIDLE_LINE_TABLES_ONLY=ON); fi
for preset in default sanitize clang; do
  if [ "$lean" = 1 ]; then df -h . | tail -1; fi
  cmake --preset "$preset" "${configure_args[@]}" >/dev/null
  if [ "$preset" = clang ]; then
    cmake --build --preset clang -j "$jobs" --target game idlegame fuzz_scene fuzz_records
    ctest --preset clang -j "$jobs" -L fuzz
  else
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
  fi
  if [ "$lean" = 1 ]; then rm -rf "build/$preset"; fi
done
# The browser's toolchain and Chromium are installed only now, so that the native builds never share
# the disk with them.
bash scripts/setup.sh --web
cmake --preset web >/dev/null
start=$(date +%s)
cmake --build --preset web -j "$jobs"
echo "web build: $(( $(date +%s) - start )) s"
(cd web/tests && node --test browser.test.mjs sound.test.mjs)
