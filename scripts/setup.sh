#!/usr/bin/env bash
# Installs the Debian packages the project builds with; does nothing when all are present.
# With --web, also what the browser build and its tests need (Emscripten, Chromium, npm, and the
# test driver from npm).
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(g++ cmake make googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
          libboost-dev libglm-dev libsqlite3-dev clang-format clang libclang-rt-dev)
web=false
[ "${1:-}" = "--web" ] && web=true
if $web; then
  packages+=(emscripten chromium)
  # npm may come with a build of node other than Debian's; then it is there without the package.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
  # On a machine short of disk the downloaded archives are not kept (they are as large again as
  # what the compilers and the browser need unpacked).
  if [ "${IDLE_LEAN_DISK:-0}" = 1 ]; then $sudo_cmd apt-get clean; fi
fi
if $web && [ ! -d web/tests/node_modules/playwright-core ]; then
  (cd web/tests && npm ci --no-audit --no-fund --loglevel=error)
fi
