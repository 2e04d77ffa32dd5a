#!/usr/bin/env bash
# Runs a command on a desktop that asks for DPI (Xft.dpi in the root window's resources, as
# a 150 % desktop sets it), then takes the setting away again.
set -euo pipefail
dpi=$1; shift
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	${dpi}
"
status=0
"$@" || status=$?
xprop -root -remove RESOURCE_MANAGER
exit $status
