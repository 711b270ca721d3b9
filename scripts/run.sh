#!/usr/bin/env bash
# Builds the game and runs it on the default content with the default save location.
# With --web [PORT]: builds the browser version and serves it on this machine, printing its address.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--web" ]; then
  bash scripts/setup.sh --web
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$(nproc)"
  exec node web/tests/serve.mjs build/web "${2:-8080}"
fi
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target idlegame
exec ./build/default/idlegame "$@"
