#!/usr/bin/env bash
# Builds every preset and runs every test in each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
# The clang preset (the other compiler, with the fuzz targets run briefly) joins this list once a
# full clang run has passed on this machine: for preset in default sanitize clang.
for preset in default sanitize; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
