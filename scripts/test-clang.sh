#!/usr/bin/env bash
# Builds everything once more with clang (warnings are errors) in
# build-clang/, with the reader's libFuzzer harness that only clang builds;
# runs the architecture test on that build, the fuzzer for FUZZ_SECONDS (60)
# from the kept seeds, and clang-tidy over the files the change touched.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR="${CLANG_BUILD_DIR:-build-clang}"
CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDAILY_REPORT_BUILD_BENCH=ON -DDAILY_REPORT_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
(cd "$BUILD_DIR" && ctest --output-on-failure -R '^architecture_includes$')

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
fuzzer="$PWD/$BUILD_DIR/bin/fuzz_read_excel"
if ! (cd "$corpus" && "$fuzzer" -dict="$OLDPWD/tests/fuzz/xlsx.dict" \
        -max_total_time="${FUZZ_SECONDS:-60}" -rss_limit_mb=2048 -timeout=10 \
        "$corpus" "$OLDPWD/tests/fuzz/seeds" >"$corpus/fuzz.log" 2>&1); then
  tail -60 "$corpus/fuzz.log" >&2
  echo "fuzz_read_excel failed; the input is in its log above" >&2
  exit 1
fi
grep -E '^Done [0-9]+ runs' "$corpus/fuzz.log" || true

bash scripts/tidy-changed.sh "$BUILD_DIR"
