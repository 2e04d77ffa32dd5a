#!/bin/sh
# Inside the test session's own D-Bus, as the unprivileged user: starts headless sway on
# the given config, waits for its sockets, runs the given command there, then stops sway.
# Usage: sway-session.sh CONFIG COMMAND...
set -u
config=$1
shift
sway --config "$config" >"$HOME/sway.log" 2>&1 &
sway=$!
trap 'kill $sway 2>/dev/null; wait $sway 2>/dev/null' EXIT

tries=0
until [ -n "$(ls "$XDG_RUNTIME_DIR" | grep -E '^wayland-[0-9]+$')" ] &&
      [ -n "$(ls "$XDG_RUNTIME_DIR" | grep -E '^sway-ipc\..*\.sock$')" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ] || ! kill -0 $sway 2>/dev/null; then
    echo "sway did not start:" >&2
    cat "$HOME/sway.log" >&2
    exit 1
  fi
  sleep 0.1
done
WAYLAND_DISPLAY=$(ls "$XDG_RUNTIME_DIR" | grep -E '^wayland-[0-9]+$' | head -n 1)
SWAYSOCK="$XDG_RUNTIME_DIR/$(ls "$XDG_RUNTIME_DIR" | grep -E '^sway-ipc\..*\.sock$' | head -n 1)"
export WAYLAND_DISPLAY SWAYSOCK
"$@"
