#!/usr/bin/env bash
# The imaging libraries under AddressSanitizer and UndefinedBehaviorSanitizer: their test
# programs in full, the saved crashers replayed, then each fuzz target for a while on its
# seed corpus. Any sanitizer report, failed test or fuzzer finding fails the run.
# Usage: check-sanitizers.sh [build-dir]   (FUZZ_SECONDS=60 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-asan}
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}
# One build at a time in the folder; a second run waits for the first.
exec 9>/tmp/glimmo-asan.lock
flock 9

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DGLIMMO_BUILD_BENCH=OFF -DGLIMMO_BUILD_FUZZ=ON
fi
tests=(toolkit_tests toolkit_clipboard_tests dib_tests dib_qt_tests glimmo_png_tests)
replays=(dib_replay_file dib_replay_clipboard glimmo_png_crashers)
fuzzers=(fuzz_dib_file fuzz_dib_clipboard fuzz_png_decode)
cmake --build "$build" -j "$jobs" --target "${tests[@]}" "${replays[@]}" "${fuzzers[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

program() { find "$build/tests" -type f -name "$1" -perm -u+x | head -n1; }
for t in "${tests[@]}"; do
  echo "== $t"
  "$(program "$t")" --gtest_brief=1
done

crashers="$root/tests/crashers"
echo "== crasher replays"
"$(program dib_replay_file)" dib-file- "$crashers"
"$(program dib_replay_clipboard)" dib-clipboard- "$crashers"
"$(program glimmo_png_crashers)" "$crashers"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fuzz/png_seeds.sh "$work/seeds-png" >/dev/null
declare -A seeds=([fuzz_dib_file]="$root/fuzz/seeds/dib-file"
                  [fuzz_dib_clipboard]="$root/fuzz/seeds/dib-clipboard"
                  [fuzz_png_decode]="$work/seeds-png")
for f in "${fuzzers[@]}"; do
  echo "== $f for ${seconds} s"
  mkdir -p "$work/$f"
  # New inputs go to a scratch corpus; a finding is kept in the scratch folder's parent
  # and printed, so CI logs show the input that broke the target.
  if ! "$build/fuzz/$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/$f-" "$work/$f" "${seeds[$f]}" \
      2>"$work/$f.log"; then
    tail -n 60 "$work/$f.log"
    for a in "$work/$f"-*; do [ -f "$a" ] && { echo "finding: $a"; base64 "$a"; }; done
    exit 1
  fi
  grep -E '^(#[0-9]+ *DONE|stat::number_of_executed_units)' "$work/$f.log" || true
done
echo "sanitizer checks passed"
