#!/usr/bin/env bash
# Builds the game and runs it on the default content with the default save location.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target idlegame
exec ./build/default/idlegame "$@"
