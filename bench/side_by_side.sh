#!/usr/bin/env bash
# Glimmo's command line against scrot, whole process from start to the file on disk, on
# photo-like screens at 1920x1080 and 3840x2160: runs interleaved round by round, medians
# of wall time, the median of the per-round ratios to scrot, peak memory and file sizes,
# and ImageMagick's `import -window root` file size. Run by hand after a build:
#   bench/side_by_side.sh [path/to/glimmo]      (default build-bench/src/app/glimmo)
# ROUNDS (default 11) rounds; SIZES (default "1920x1080 3840x2160"). Needs scrot and
# imagemagick (scripts/install-deps.sh --bench).
set -euo pipefail
cd "$(dirname "$0")/.."
glimmo=$(realpath "${1:-build-bench/src/app/glimmo}")

if [ "${GLIMMO_SIDE_BY_SIDE_SCREEN:-}" = "" ]; then
  echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  for screen in ${SIZES:-1920x1080 3840x2160}; do
    echo "== $screen"
    env -u DISPLAY GLIMMO_SCREEN="${screen}x24" GLIMMO_SIDE_BY_SIDE_SCREEN="$screen" \
      scripts/with-display.sh "$0" "$glimmo"
  done
  echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
  exit 0
fi

rounds=${ROUNDS:-11}
screen=$GLIMMO_SIDE_BY_SIDE_SCREEN
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The desktop: a photo-like wallpaper (a seeded plasma fractal with grain, passed through
# JPEG as a real wallpaper is) with a real screenshot of a window on it. A tiled UI
# picture compresses far better than a real screen and would flatter every PNG figure.
convert -seed 7 -size "$screen" plasma:fractal -blur 0x2 -attenuate 0.15 +noise Gaussian \
  -quality 90 "$work/wallpaper.jpg"
convert "$work/wallpaper.jpg" docs/screenshot.png -gravity center -composite \
  "$work/desktop.png"
# display sets the root window's background and exits with 1 even when it did so.
display -window root "$work/desktop.png" || true

# glimmo reads its format options from the user's settings.
settings() {
  mkdir -p "$work/$1/Tavari"
  printf '[Glimmo]\n%s\n' "$2" >"$work/$1/Tavari/Glimmo.conf"
}
settings default ''
settings small 'PngSmall=1
Interlace=0'
settings jpeg 'Progress=0
Quality=75'
settings progressive 'Quality=75'

labels=("glimmo PNG, defaults (Adam7)" "glimmo PNG, smaller file, not interlaced"
        "glimmo JPEG, baseline, quality 75" "glimmo JPEG, progressive, quality 75"
        "scrot PNG" "scrot JPEG (quality 75)")
outputs=(g.png s.png g.jpg p.jpg scrot.png scrot.jpg)
commands=(
  "env XDG_CONFIG_HOME=$work/default $glimmo --full -o $work/g.png"
  "env XDG_CONFIG_HOME=$work/small $glimmo --full -o $work/s.png"
  "env XDG_CONFIG_HOME=$work/jpeg $glimmo --full --type 5 -o $work/g.jpg"
  "env XDG_CONFIG_HOME=$work/progressive $glimmo --full --type 5 -o $work/p.jpg"
  "scrot -o $work/scrot.png"
  "scrot -o $work/scrot.jpg"
)
# Which scrot run each row is paired with.
pairs=(4 4 5 5 4 5)

# One run: wall milliseconds and peak resident KB, appended to the tool's lists.
run() {
  local i=$1 start end
  rm -f "$work/${outputs[$i]}"
  start=$(date +%s%N)
  # shellcheck disable=SC2086 # the command lines are split on purpose
  /usr/bin/time -f %M -o "$work/mem" ${commands[$i]} >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000)) >>"$work/ms.$i"
  cat "$work/mem" >>"$work/kb.$i"
}

for i in "${!commands[@]}"; do run "$i"; done # warm the caches; not counted
rm -f "$work"/ms.* "$work"/kb.*
for round in $(seq "$rounds"); do
  # Each round starts with another tool, so that none always follows the same one.
  for k in "${!commands[@]}"; do run $(((k + round) % ${#commands[@]})); done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "load now: $(cut -d' ' -f1-3 /proc/loadavg), $rounds rounds"
printf '%-44s %8s %8s %9s %11s\n' "" "median" "/scrot" "peak MB" "bytes"
for i in "${!commands[@]}"; do
  ms=$(median <"$work/ms.$i")
  ratio=$(paste "$work/ms.$i" "$work/ms.${pairs[$i]}" | awk '{ printf "%.4f\n", $1 / $2 }' | median)
  kb=$(median <"$work/kb.$i")
  printf '%-44s %5d ms %8.2f %9.1f %11d\n' "${labels[$i]}" "$ms" "$ratio" \
    "$(awk -v kb="$kb" 'BEGIN { print kb / 1024 }')" "$(stat -c %s "$work/${outputs[$i]}")"
done
import -window root "$work/import.png"
printf '%-44s %29d\n' "import PNG" "$(stat -c %s "$work/import.png")"
# The same screen in every PNG: glimmo's files must pass pngcheck and hold scrot's pixels,
# as ImageMagick (libpng) reads them.
for f in g.png s.png; do
  check=$(pngcheck -q "$work/$f" >/dev/null 2>&1 && echo "pngcheck OK" || echo "pngcheck FAILED")
  differing=$(compare -metric AE "$work/$f" "$work/scrot.png" null: 2>&1 || true)
  printf '%-44s %s, %s pixels differ from scrot'"'"'s\n' "glimmo $f" "$check" "$differing"
done
