#!/usr/bin/env bash
# Runs the fuzz targets for longer than the tests do: scripts/fuzz.sh [SECONDS_EACH] [TARGET...]
# New inputs collect in build/clang/fuzz-corpus, findings in build/clang/fuzz-findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_scene fuzz_records)
bash scripts/setup.sh
cmake --preset clang >/dev/null
cmake --build --preset clang -j "$(nproc)" --target "${targets[@]}"
mkdir -p build/clang/fuzz-findings
declare -A seeds=([fuzz_scene]="assets tests/data" [fuzz_records]="tests/data/records")
status=0
for target in "${targets[@]}"; do
  corpus=build/clang/fuzz-corpus/$target
  mkdir -p "$corpus"
  echo "== $target: ${seconds}s"
  # shellcheck disable=SC2086
  ASAN_OPTIONS=detect_leaks=1 "build/clang/$target" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build/clang/fuzz-findings/$target-" \
    "$corpus" ${seeds[$target]} || status=1
done
exit $status
