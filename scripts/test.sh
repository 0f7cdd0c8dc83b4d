#!/usr/bin/env bash
# Builds the program, the tests and the benchmarks, then runs every test.
# In CI (CI set) warnings are errors; the format is checked first, then, after
# the tests, everything is built with clang as well (the fuzzer runs a minute,
# clang-tidy checks the changed files), and a last pass builds and runs the
# whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [ -n "${CI:-}" ]; then
  bash scripts/format.sh --check
fi
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDAILY_REPORT_WARNINGS_AS_ERRORS="${CI:+ON}" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
(cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
if [ -n "${CI:-}" ] || [ -n "${CLANG:-}" ]; then
  bash scripts/test-clang.sh
fi
if [ -n "${CI:-}" ] || [ -n "${SANITIZE:-}" ]; then
  bash scripts/test-sanitizers.sh
fi
