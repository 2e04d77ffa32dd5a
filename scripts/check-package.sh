#!/usr/bin/env bash
# Builds the Debian package and checks it the way a user meets it: lintian (errors fail),
# AppStream and desktop-entry validation, then an apt install on this machine, the installed
# program, manual pages and shell completion, and a purge that must leave no file behind.
# Installs and removes packages: meant for CI's throwaway machine (or one you may change).
# Usage: check-package.sh [build folder]   (default build-package)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

fail() {
  echo "check-package: $*" >&2
  exit 1
}

# A Glimmo installed before would be replaced and then removed: leave it alone instead.
if dpkg-query -W -f='${Status}' glimmo 2>/dev/null | grep -q 'install ok installed'; then
  fail "the package glimmo is installed already; remove it first (this check installs and purges it)"
fi

scripts/install-deps.sh --package --package-check
make package PACKAGE_BUILD="$build" JOBS="${JOBS:-$(nproc)}"
debs=("$build"/glimmo_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "expected one glimmo_*.deb in $build, found: ${debs[*]}"
fi
deb=$(realpath "${debs[0]}")
echo "== $(basename "$deb"): $(stat -c %s "$deb") bytes"
dpkg-deb --field "$deb" Version Depends Recommends Suggests

echo "== lintian"
# Errors fail; warnings are listed, each with its reason, in docs/ARCHITECTURE.md.
lintian --fail-on error --display-info "$deb"

echo "== install"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb"
trap '$sudo dpkg --purge glimmo >/dev/null 2>&1 || true' EXIT
mapfile -t files < <(dpkg -L glimmo)

echo "== the installed files"
expected=(/usr/bin/glimmo /usr/libexec/glimmo/glimmo-gui /usr/share/applications/glimmo.desktop
  /usr/share/icons/hicolor/scalable/apps/glimmo.svg /usr/share/man/man1/glimmo.1.gz
  /usr/share/man/ja/man1/glimmo.1.gz /usr/share/bash-completion/completions/glimmo
  /usr/share/zsh/vendor-completions/_glimmo /usr/share/fish/vendor_completions.d/glimmo.fish
  /usr/share/doc/glimmo/copyright /usr/share/doc/glimmo/changelog.gz
  /usr/share/doc/glimmo/README.md /usr/share/doc/glimmo/help/index.html)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/glimmo.png")
done
for path in "${expected[@]}"; do
  printf '%s\n' "${files[@]}" | grep -qxF "$path" || fail "the package does not install $path"
done
metainfo=$(printf '%s\n' "${files[@]}" | grep '^/usr/share/metainfo/.*\.metainfo\.xml$') ||
  fail "the package installs no AppStream file"
version=$(dpkg-deb --field "$deb" Version)
[ "$(glimmo --version)" = "Glimmo $version" ] || fail "glimmo --version says \"$(glimmo --version)\", not Glimmo $version"
# glimmo hands the window program's lines to glimmo-gui where it is installed: without a
# display, the message is glimmo-gui's own, not that it could not be started.
set +e
window=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM glimmo 2>&1)
status=$?
set -e
[ $status -eq 1 ] && [[ "$window" == *"X display"* ]] ||
  fail "glimmo without a display said \"$window\" (status $status), not glimmo-gui's message"
grep -qx 'Exec=/usr/libexec/glimmo/glimmo-gui' /usr/share/applications/glimmo.desktop ||
  fail "the desktop entry does not start /usr/libexec/glimmo/glimmo-gui by its full path (KWin needs it)"
desktop-file-validate /usr/share/applications/glimmo.desktop
appstreamcli validate --no-net "$metainfo"
for page in /usr/share/man/man1/glimmo.1.gz /usr/share/man/ja/man1/glimmo.1.gz; do
  # In a UTF-8 locale, as a Japanese reader has one; any groff warning fails.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page warns: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" | grep -q -- '--region' || fail "$page shows no --region"
done
offered=$(bash -c '
  source /usr/share/bash-completion/bash_completion
  _completion_loader glimmo
  COMP_WORDS=(glimmo --fu) COMP_CWORD=1 COMP_LINE="glimmo --fu" COMP_POINT=11
  $(complete -p glimmo | sed -n "s/.*-F \([^ ]*\).*/\1/p") glimmo --fu glimmo
  printf "%s\n" "${COMPREPLY[@]}"')
[ "$offered" = "--full" ] || fail "bash completes \"glimmo --fu\" to \"$offered\", not --full"

echo "== purge"
$sudo dpkg --purge glimmo
trap - EXIT
# Whatever the package listed and is still there must belong to another package (shared
# folders such as /usr/share/man/ja); anything else was left behind.
left=()
for path in "${files[@]}"; do
  [ "$path" != "/." ] || continue
  [ -e "$path" ] || [ -L "$path" ] || continue
  [ -d "$path" ] && dpkg -S "$path" >/dev/null 2>&1 && continue
  left+=("$path")
done
[ ${#left[@]} -eq 0 ] || fail "the purge left behind: ${left[*]}"
echo "check-package: $(basename "$deb") passed"
