#!/usr/bin/env bash
# Runs a command in a headless sway session of its own (no GPU, no input devices, a solid
# background), as an unprivileged user when started as root, since sway refuses root.
# That user cannot reach a build under /root: the binaries are copied into a world-readable
# temporary folder, which goes away afterwards. Every step has a time limit.
# Usage: run-in-sway.sh SECONDS PROGRAM... -- COMMAND ARGUMENTS
# The PROGRAMs are copied to $GLIMMO_TEST_BIN, named as they are; COMMAND is one of them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
limit=$1
shift
programs=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do programs+=("$1"); shift; done
[ $# -gt 1 ] || { echo "usage: run-in-sway.sh SECONDS PROGRAM... -- COMMAND ARGUMENTS" >&2; exit 2; }
shift

for tool in sway swaymsg grim weston dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh --test" >&2; exit 1; }
done

dir=$(mktemp -d /tmp/glimmo-wayland.XXXXXX)
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"
mkdir "$dir/bin" "$dir/home" "$dir/out" "$dir/run"
cp "${programs[@]}" "$here/sway-session.sh" "$dir/bin/"
chmod -R a+rX "$dir/bin"
chmod 700 "$dir/run"
cat >"$dir/sway.config" <<'CONFIG'
xwayland disable
output * bg #336699 solid_color
output HEADLESS-1 mode 1280x720 position 0 0
default_border normal 3
for_window [app_id="glimmo-solid"] floating enable
CONFIG
chmod 644 "$dir/sway.config"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$dir/home" "$dir/out" "$dir/run"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

command=$1
shift
# timeout signals its whole process group: sway, the D-Bus daemon and every client go too.
status=0
timeout --kill-after=5 "$limit" "${as_user[@]}" env -i \
  PATH=/usr/bin:/bin HOME="$dir/home" LANG=C.UTF-8 XDG_RUNTIME_DIR="$dir/run" \
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  GLIMMO_TEST_BIN="$dir/bin" GLIMMO_TEST_OUT="$dir/out" \
  dbus-run-session -- "$dir/bin/sway-session.sh" "$dir/sway.config" \
  "$dir/bin/$(basename "$command")" "$@" || status=$?
[ $status -eq 124 ] && echo "the Wayland session took longer than $limit seconds" >&2
exit $status
