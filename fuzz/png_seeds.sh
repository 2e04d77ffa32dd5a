#!/usr/bin/env bash
# Makes the seed corpus of fuzz_png_decode: every PngSuite file twice, with the options
# byte 0x00 (in place, plain) and 0x0D (buffered, MacBinary check, written back).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: png_seeds.sh <corpus-dir>}
mkdir -p "$out"
for file in "$here"/../tests/data/pngsuite/*.png; do
  name=$(basename "$file" .png)
  { cat "$file"; printf '\x00'; } > "$out/$name-a"
  { cat "$file"; printf '\x0d'; } > "$out/$name-b"
done
