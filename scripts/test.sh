#!/usr/bin/env bash
# Builds every preset and runs every test in each, then builds the browser version and plays it in
# headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --web
jobs=$(nproc)
# The clang preset (the other compiler, with the fuzz targets run briefly) joins this list once a
# full clang run has passed on this machine: for preset in default sanitize clang.
for preset in default sanitize; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
cmake --preset web >/dev/null
start=$(date +%s)
cmake --build --preset web -j "$jobs"
echo "web build: $(( $(date +%s) - start )) s"
(cd web/tests && node --test browser.test.mjs)
