#!/usr/bin/env bash
# Takes the screenshots of the options dialog's pages in docs/ with Glimmo itself: the
# program on a private display, the dialog opened from the menu, each page captured by
# `glimmo --active`. Run from the project folder after a build:
#   scripts/with-display.sh scripts/options-screenshots.sh
set -euo pipefail
glimmo=${GLIMMO:-build/src/app/glimmo}
export XDG_CONFIG_HOME=$(mktemp -d)  # the default settings, not the user's
"$glimmo" & frame=$!
trap 'kill $frame 2>/dev/null; rm -rf "$XDG_CONFIG_HOME"' EXIT
xdotool search --sync --onlyvisible --name '^Glimmo$' >/dev/null
sleep 1
xdotool key alt+t; sleep 0.5; xdotool key o
xdotool search --sync --onlyvisible --name '環境設定' >/dev/null
sleep 1
for page in general bmp jpeg png option; do
  "$glimmo" --active -o "docs/options-$page.png"
  xdotool key ctrl+Tab; sleep 0.7
done
xdotool key Escape
