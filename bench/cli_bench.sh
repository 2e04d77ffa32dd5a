#!/usr/bin/env bash
# Whole-process times of a full-screen capture written to a file: glimmo's command line
# beside scrot and ImageMagick's `import -window root`, at 1920x1080 and 3840x2160, each
# size on a new Xvfb with openbox whose desktop shows a tiled screenshot (screen-like
# content: text, flat areas, a few gradients). Median wall time of RUNS runs (default 7)
# and the size of the file written. Run by hand after a Release build:
#   bench/cli_bench.sh [path/to/glimmo]      (default build-bench/src/app/glimmo)
# Needs the Debian packages scrot and imagemagick (scripts/install-deps.sh --bench).
set -euo pipefail
cd "$(dirname "$0")/.."
glimmo=$(realpath "${1:-build-bench/src/app/glimmo}")

if [ "${GLIMMO_CLI_BENCH_SCREEN:-}" = "" ]; then
  for screen in 1920x1080 3840x2160; do
    echo "== $screen"
    env -u DISPLAY GLIMMO_SCREEN="${screen}x24" GLIMMO_CLI_BENCH_SCREEN="$screen" \
      scripts/with-display.sh "$0" "$glimmo"
  done
  exit 0
fi

runs=${RUNS:-7}
screen=$GLIMMO_CLI_BENCH_SCREEN
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# display sets the root window's background and exits with 1 even when it did so.
display -size "$screen" -window root tile:docs/screenshot.png || true

# glimmo reads its format options from the user's settings: first the defaults (Adam7
# interlacing on, progressive JPEG), then interlacing and progressive mode off, as scrot
# and import write their files.
export XDG_CONFIG_HOME="$work/defaults"
mkdir -p "$work/plain/Tavari"
printf '[Glimmo]\nInterlace=0\nProgress=0\n' >"$work/plain/Tavari/Glimmo.conf"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# measure LABEL OUTPUT COMMAND...
measure() {
  local label=$1 output=$2
  shift 2
  local ms
  ms=$(for _ in $(seq "$runs"); do
    rm -f "$output"
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
  done | median)
  printf '%-52s %6d ms %10d bytes\n' "$label" "$ms" "$(stat -c %s "$output")"
}

measure "glimmo --full -o out.png (defaults: interlaced)" "$work/g.png" \
  "$glimmo" --full -o "$work/g.png"
measure "glimmo --full --type 5 -o out.jpg (progressive)" "$work/g.jpg" \
  "$glimmo" --full --type 5 -o "$work/g.jpg"
measure "glimmo --full -o out.png (not interlaced)" "$work/p.png" \
  env XDG_CONFIG_HOME="$work/plain" "$glimmo" --full -o "$work/p.png"
measure "glimmo --full --type 5 -o out.jpg (baseline)" "$work/p.jpg" \
  env XDG_CONFIG_HOME="$work/plain" "$glimmo" --full --type 5 -o "$work/p.jpg"
measure "scrot -o out.png" "$work/s.png" scrot -o "$work/s.png"
measure "scrot -o out.jpg" "$work/s.jpg" scrot -o "$work/s.jpg"
measure "import -window root out.png" "$work/i.png" import -window root "$work/i.png"
measure "import -window root out.jpg" "$work/i.jpg" import -window root "$work/i.jpg"
