#!/usr/bin/env bash
# Runs clang-tidy (the root .clang-tidy) over the C++ sources that changed
# since BASE: every changed .cpp, and for a changed header the .cpp of its
# name beside it. At most TIDY_MAX_FILES of them (40), so that CI stays
# short; clang-tidy takes some 8 s a file.
#   tidy-changed.sh BUILD_DIR [BASE]
# BUILD_DIR: a clang build (its compile_commands.json). BASE: a commit; by
# default the commit before HEAD on main's line (HEAD^1: for a merge, the
# main it was merged into), so CI checks what the change brought.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: tidy-changed.sh BUILD_DIR [BASE]}
base=${2:-${TIDY_BASE:-HEAD^1}}
max=${TIDY_MAX_FILES:-40}
CLANG_TIDY="${CLANG_TIDY:-clang-tidy-14}"

if ! base_commit=$(git rev-parse --verify -q "$base^{commit}"); then
  echo "clang-tidy: no commit $base to compare with; nothing checked"
  exit 0
fi
base_commit=$(git merge-base "$base_commit" HEAD)

mapfile -t changed < <(git diff --name-only --diff-filter=ACMR "$base_commit" HEAD -- \
  'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' 'bench/*.cpp' 'bench/*.hpp' 'tools/*.cpp')
units=()
for f in "${changed[@]}"; do
  case "$f" in
    *.hpp) f="${f%.hpp}.cpp" ;;
  esac
  if [ -f "$f" ] && grep -qF "\"file\": \"$PWD/$f\"" "$build/compile_commands.json"; then
    units+=("$PWD/$f")
  fi
done
mapfile -t units < <(printf '%s\n' "${units[@]}" | sort -u | sed '/^$/d')
if [ ${#units[@]} -eq 0 ]; then
  echo "clang-tidy: no compiled C++ file changed since ${base_commit:0:12}"
  exit 0
fi
if [ ${#units[@]} -gt "$max" ]; then
  echo "clang-tidy: ${#units[@]} files changed; checking the first $max"
  units=("${units[@]:0:$max}")
fi
echo "clang-tidy: ${#units[@]} file(s) changed since ${base_commit:0:12}"
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 1 "$CLANG_TIDY" -p "$build" --quiet
