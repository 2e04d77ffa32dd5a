#!/usr/bin/env bash
# Runs bench_frame (default: build-bench/bench/bench_frame) at 1920x1080 and 3840x2160,
# each on a new Xvfb with openbox; further arguments go to the benchmark. The reused window
# runs in a process of its own, so that it too starts from a fresh program.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${1:-build-bench/bench/bench_frame}
shift || true
for screen in 1920x1080x24 3840x2160x24; do
  echo "== $screen"
  for part in 'Capture|SixWindows' 'OneReusedWindow'; do
    env -u DISPLAY GLIMMO_SCREEN="$screen" scripts/with-display.sh "$bench" \
      --benchmark_filter="$part" "$@"
  done
done
