#!/usr/bin/env bash
# Formats every tracked C++ file with the clang-format that install-deps.sh
# installs (14), after the root .clang-format. With --check it changes
# nothing and fails, listing the differences, when a file is not formatted.
#   format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT="${CLANG_FORMAT:-clang-format-14}"
mapfile -t files < <(git ls-files '*.cpp' '*.hpp' '*.h')
if [ "${1:-}" = --check ]; then
  if ! "$CLANG_FORMAT" --dry-run --Werror "${files[@]}"; then
    echo "Not formatted: run scripts/format.sh (or cmake --build build --target format)" >&2
    exit 1
  fi
  echo "${#files[@]} files formatted"
else
  "$CLANG_FORMAT" -i "${files[@]}"
fi
