#!/usr/bin/env bash
# Runs a command on a display of its own: starts Xvfb (1920x1080x24, or the screen that
# GLIMMO_SCREEN names) and the openbox window manager for the command's lifetime and stops
# them afterwards, whatever DISPLAY says, so tests never move the user's pointer or type
# into the user's windows. GLIMMO_TEST_DISPLAY=1 runs the command on $DISPLAY instead, for
# a developer who wants to watch (the GUI tests assume a 1920x1080 screen and openbox).
set -euo pipefail

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="/tmp/glimmo-runtime-$(id -u)"
fi
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

if [ "${GLIMMO_TEST_DISPLAY:-}" = 1 ]; then
  if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    echo "GLIMMO_TEST_DISPLAY=1 but DISPLAY (${DISPLAY:-unset}) cannot be opened" >&2
    exit 1
  fi
  exec "$@"
fi
# Nothing of the desktop session may leak in: its Wayland socket and its Qt platform
# choice would take the programs elsewhere.
unset DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE GLIMMO_SESSION
export QT_QPA_PLATFORM=xcb

# Xvfb picks a free display number itself and reports it through -displayfd, so two
# runs started at the same moment never share a display.
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${GLIMMO_SCREEN:-1920x1080x24}" -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb_pid=$!
openbox_pid=""
cleanup() {
  [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -f "$displayfile" "$displayfile.wm"
}
trap cleanup EXIT
for _ in $(seq 200); do
  [ -s "$displayfile" ] && break
  sleep 0.05
done
[ -s "$displayfile" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$displayfile")"
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.05
done
# openbox sets _NET_SUPPORTING_WM_CHECK while it is still starting, and a window mapped
# then can stay unmapped and unmanaged; its start-up command runs once it is ready.
startedfile="$displayfile.wm"
openbox --startup "touch $startedfile" >/dev/null 2>&1 &
openbox_pid=$!
for _ in $(seq 200); do
  [ -e "$startedfile" ] && break
  sleep 0.05
done
[ -e "$startedfile" ] || { echo "openbox did not start" >&2; exit 1; }
"$@"
