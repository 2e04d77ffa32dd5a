#!/usr/bin/env bash
# Runs every benchmark program of a Release build (on an X display for the capture
# benchmarks) and keeps the JSON results in <build>/bench-results/.
set -euo pipefail
build=${1:?usage: run-benchmarks.sh <build-dir>}
out="$build/bench-results"
mkdir -p "$out"
here=$(cd "$(dirname "$0")" && pwd)
for program in "$build"/bench/bench_*; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  # The frame benchmark wants a fresh display per screen size and a process per part.
  if [ "$name" = bench_frame ]; then
    echo "== $name"
    "$here/../bench/frame_bench.sh" "$program" --benchmark_repetitions=5 \
      --benchmark_report_aggregates_only=true
    continue
  fi
  echo "== $name"
  "$here/with-display.sh" "$program" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$name.json" --benchmark_out_format=json
done
