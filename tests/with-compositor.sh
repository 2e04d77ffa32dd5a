#!/usr/bin/env bash
# Runs a command on a desktop whose screen a compositing manager draws (xcompmgr, which
# paints every window from an off-screen copy), then stops the manager again.
set -euo pipefail
xcompmgr >/dev/null 2>&1 &
manager=$!
trap 'kill $manager 2>/dev/null; wait $manager 2>/dev/null || true' EXIT
sleep 0.5
kill -0 $manager 2>/dev/null || { echo "xcompmgr did not start" >&2; exit 1; }
"$@"
