#!/usr/bin/env bash
# Checks that every C++ file of src/, tests/, bench/ and fuzz/ is as clang-format (the root
# .clang-format) would write it; names the files that are not and fails. Changes nothing.
# Usage: format-check.sh   (CLANG_FORMAT=clang-format by default)
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
                                   'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
if ! findings=$("$format" --dry-run --Werror "${files[@]}" 2>&1); then
  echo "$findings" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/not formatted: \1/p' | sort -u >&2
  echo "run: $format -i <file> (the root .clang-format)" >&2
  exit 1
fi
echo "clang-format: ${#files[@]} files formatted"
