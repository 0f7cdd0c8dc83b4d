#!/usr/bin/env bash
# Fails when a source file includes a header of a layer it may not use.
# The arrows: executables -> ui -> store / documents / calendar -> config,
# with charts beside ui. Documents take the store's plain records, so they
# may include its record headers, and nothing else of the store; so does the
# wording of the store's answers, which the ui, start-up and the tool use.
#   check_includes.sh SRC_DIR
set -euo pipefail
src=${1:?usage: check_includes.sh SRC_DIR}
cd "$src"

# The layer a file belongs to, from its folder.
layer_of() {
  case "$1" in
    app/core/*) echo config ;;
    app/startup/*) echo startup ;;
    app/tool/*) echo tool ;;
    app/wording/*) echo wording ;;
    app/main.cpp) echo main ;;
    calendar/*) echo calendar ;;
    store/*) echo store ;;
    documents/*) echo documents ;;
    charts/*) echo charts ;;
    ui/*) echo ui ;;
    *) echo unknown ;;
  esac
}

# What each layer may include, as layers.
allowed() {
  case "$1" in
    config) echo "config" ;;
    calendar) echo "config calendar" ;;
    store) echo "config calendar store" ;;
    documents) echo "config calendar documents records" ;;
    wording) echo "config calendar records wording" ;;
    charts) echo "config calendar documents records charts" ;;
    ui) echo "config calendar store documents records charts wording ui" ;;
    startup) echo "config calendar store documents records wording startup" ;;
    tool) echo "config calendar store documents records charts wording startup tool" ;;
    main) echo "config calendar store documents records charts wording startup ui main" ;;
    *) echo "" ;;
  esac
}

# The layer an included header belongs to; the store's plain record
# headers count as "records".
header_layer() {
  case "$1" in
    store/*records.hpp | store/progress.hpp) echo records ;;
    *) layer_of "$1" ;;
  esac
}

failures=0
while IFS= read -r file; do
  from=$(layer_of "$file")
  if [ "$from" = unknown ]; then
    echo "unplaced file: $file" >&2
    failures=$((failures + 1))
    continue
  fi
  ok=" $(allowed "$from") "
  while IFS= read -r header; do
    to=$(header_layer "$header")
    if [ "$to" = records ] && [[ "$ok" != *" records "* ]] && [[ "$ok" == *" store "* ]]; then
      continue
    fi
    if [[ "$ok" != *" $to "* ]]; then
      echo "$file ($from) includes $header ($to)" >&2
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) | sed 's|^\./||' | sort)

if [ "$failures" -ne 0 ]; then
  echo "$failures include(s) against the layers" >&2
  exit 1
fi
echo "includes follow the layers"
