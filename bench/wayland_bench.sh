#!/usr/bin/env bash
# Whole-process time of a full-screen capture to a PNG file in a headless sway session
# (1280x720 and 1920x1080, a solid background): `glimmo --full -o` and `grim` interleaved
# RUNS times (default 21), median of each and their ratio, with glimmo's start-up alone and
# a capture to a bitmap file (no PNG encoding) for where the time goes; then the windowed
# program's whole-screen command to the picture shown (bench_frame, a native Wayland
# client). Run by hand after a Release build:
#   bench/wayland_bench.sh [path/to/glimmo [path/to/bench_frame]]
#   (defaults build-bench/src/app/glimmo and build-bench/bench/bench_frame)
# Needs sway and grim (scripts/install-deps.sh --test).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" != "--inside-session" ]; then
  glimmo=$(realpath "${1:-$here/../build-bench/src/app/glimmo}")
  frame=$(realpath "${2:-$(dirname "$glimmo")/../../bench/bench_frame}")
  exec "$here/../tests/wayland/run-in-sway.sh" 900 "$glimmo" "$(dirname "$glimmo")/glimmo-gui" "$frame" "$0" -- "$(basename "$0")" \
    --inside-session "${RUNS:-21}"
fi

# Inside the session: the copied glimmo sits beside this script.
runs=$2
out=$GLIMMO_TEST_OUT
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
elapsed() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 100000))  # tenths of a millisecond
}
tenths() { printf '%d.%d' $(($1 / 10)) $(($1 % 10)); }

# Glimmo's defaults interlace PNG files (Adam7); grim does not: both settings are shown.
mkdir -p "$HOME/plain/Tavari"
printf '[Glimmo]\nInterlace=0\n' >"$HOME/plain/Tavari/Glimmo.conf"

for mode in 1280x720 1920x1080; do
  swaymsg "output HEADLESS-1 mode $mode" >/dev/null
  sleep 0.5
  : >"$out/glimmo" && : >"$out/plain" && : >"$out/grim" && : >"$out/bmp" && : >"$out/start"
  for _ in $(seq "$runs"); do
    elapsed "$GLIMMO_TEST_BIN/glimmo" --version >>"$out/start"
    elapsed "$GLIMMO_TEST_BIN/glimmo" --full -o "$out/g.bmp" >>"$out/bmp"
    elapsed "$GLIMMO_TEST_BIN/glimmo" --full -o "$out/g.png" >>"$out/glimmo"
    elapsed env XDG_CONFIG_HOME="$HOME/plain" "$GLIMMO_TEST_BIN/glimmo" --full -o "$out/p.png" \
      >>"$out/plain"
    elapsed grim "$out/grim.png" >>"$out/grim"
  done
  g=$(median <"$out/glimmo") p=$(median <"$out/plain") r=$(median <"$out/grim")
  echo "== $mode, median of $runs runs"
  printf '%-44s %7s ms\n' "glimmo --version (start-up alone)" "$(tenths "$(median <"$out/start")")"
  printf '%-44s %7s ms %9d bytes\n' "glimmo --full -o x.bmp (no PNG encoding)" \
    "$(tenths "$(median <"$out/bmp")")" "$(stat -c %s "$out/g.bmp")"
  printf '%-44s %7s ms %9d bytes\n' "glimmo --full -o x.png (defaults: interlaced)" \
    "$(tenths "$g")" "$(stat -c %s "$out/g.png")"
  printf '%-44s %7s ms %9d bytes\n' "glimmo --full -o x.png (not interlaced)" \
    "$(tenths "$p")" "$(stat -c %s "$out/p.png")"
  printf '%-44s %7s ms %9d bytes\n' "grim x.png" "$(tenths "$r")" "$(stat -c %s "$out/grim.png")"
  printf 'ratio glimmo/grim: %s (defaults), %s (not interlaced)\n' \
    "$(awk "BEGIN { printf \"%.2f\", $g / $r }")" "$(awk "BEGIN { printf \"%.2f\", $p / $r }")"
done

# The frame tiled over the output, the picture shown in a new image window each time.
swaymsg "output HEADLESS-1 mode 1920x1080" >/dev/null
echo "== the frame's whole-screen command at 1920x1080 (bench_frame)"
QT_QPA_PLATFORM=wayland "$GLIMMO_TEST_BIN/bench_frame" --benchmark_filter=Capture 2>&1 |
  grep -E 'Capture.*(repeats:1/|median)'
