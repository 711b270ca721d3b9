#!/usr/bin/env bash
# Builds every preset and runs every test in each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
# clang: the same code through the other compiler (the browser toolchain is clang), with the fuzz
# targets run briefly.
for preset in default sanitize clang; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
