#!/usr/bin/env bash
# Runs clang-tidy with the checks of the root .clang-tidy over every source file of src/
# and tests/ listed in the build folder's compilation database (the folder must be built:
# the Qt sources include generated files). Any finding fails the run.
# Usage: tidy.sh [build-dir [folder-or-file...]]   (JOBS=2, CLANG_TIDY=clang-tidy by default)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
[ $# -gt 0 ] && shift
jobs=${JOBS:-2}
tidy=${CLANG_TIDY:-clang-tidy}
db="$build/compile_commands.json"
if [ ! -f "$db" ]; then
  echo "tidy.sh: $db is missing: configure and build $build first (make tidy does)" >&2
  exit 2
fi
[ $# -gt 0 ] || set -- src/ tests/

files=()
for wanted in "$@"; do
  while IFS= read -r f; do files+=("$f"); done < <(
    sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$db" | grep -F "$root/$wanted" | sort -u)
done
if [ ${#files[@]} -eq 0 ]; then
  echo "tidy.sh: no source file of $* in $db" >&2
  exit 2
fi

echo "clang-tidy over ${#files[@]} source files, $jobs at a time"
# The per-file "N warnings generated." counts (system headers) are left out of the output.
printf '%s\n' "${files[@]}" | sort -u |
  xargs -P "$jobs" -n 1 "$tidy" -p "$build" --quiet --warnings-as-errors='*' 2>&1 |
  { grep -Ev '^[0-9]+ (warning|error)s?( and [0-9]+ errors?)? generated\.$' || true; } ||
  { echo "clang-tidy found the faults above" >&2; exit 1; }
echo "clang-tidy: no findings"
