#!/usr/bin/env bash
# The Debian package as a user gets it: made with cpack from a release-style build, installed with
# apt-get on this machine, started under a private X server, then removed, leaving nothing in
# /usr/lib/zuvo. It installs system-wide, so it runs only as root (the CI's fresh Debian 12), only
# where no Zuvo is installed already, and the package is removed again however the test ends.
#   usage: deb-install.sh BUILD_DIR     (scripts/test's build-release)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$1
# CTest reports this status as a skipped test.
skip() { echo "SKIPPED: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "installing a package system-wide needs root (the CI runs as root)"
[ -f "$build/CPackConfig.cmake" ] || skip "no configured build in $build (scripts/test makes build-release)"
for tool in apt-get dpkg dpkg-deb cpack; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
if dpkg-query -W -f='${Status}' zuvo 2>/dev/null | grep -q 'install ok installed'; then
  skip "a zuvo package is installed on this machine; this test would replace and remove it"
fi
[ ! -e /usr/lib/zuvo ] && [ ! -e /usr/bin/zuvo ] || skip "/usr/lib/zuvo or /usr/bin/zuvo exists; this test would replace it"

failures=0
ok() { echo "ok: $*"; }
bad() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d "${TMPDIR:-/tmp}/zuvo-deb.XXXXXX")
installed=""
finish() {
  local status=$?
  if [ -n "$installed" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq zuvo >/dev/null 2>&1 || dpkg --remove zuvo >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
  [ "$failures" -eq 0 ] || exit 1
  exit "$status"
}
trap finish EXIT

# Quick when scripts/test has just built it.
cmake --build "$build" --target zuvo zuvo-render-worker >/dev/null
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; bad "cpack makes the package"; exit 1; }
version=$(jq -r .version "$build/generated/app.json")
deb="$work/out/zuvo_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] && ok "the package is $(basename "$deb")" || { bad "no $(basename "$deb") in: $(ls "$work/out")"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
  *libwebkit2gtk-4.1-0*libgtk-3-0* | *libgtk-3-0*libwebkit2gtk-4.1-0*) ok "it depends on the libraries the app links ($depends)" ;;
  *) bad "it depends on GTK and WebKitGTK (Depends: $depends)" ;;
esac

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; bad "apt-get installs the package"; exit 1; }
installed=1
ok "apt-get installs it"

[ "$(readlink -f /usr/bin/zuvo)" = /usr/lib/zuvo/zuvo ] && ok "/usr/bin/zuvo starts /usr/lib/zuvo/zuvo" ||
  bad "/usr/bin/zuvo leads to /usr/lib/zuvo/zuvo (it leads to $(readlink -f /usr/bin/zuvo))"
[ -x /usr/lib/zuvo/zuvo-render-worker ] && ok "the render worker is beside the app" || bad "the render worker is beside the app"
entry=/usr/share/applications/com.zuvo.app.desktop
if grep -qx 'MimeType=x-scheme-handler/zuvo;' "$entry" && grep -qx 'Exec="/usr/bin/zuvo" -- %u' "$entry"; then
  ok "the desktop entry starts /usr/bin/zuvo and handles zuvo:// links"
else
  bad "the desktop entry starts /usr/bin/zuvo and handles zuvo:// links ($(cat "$entry" 2>&1))"
fi
[ -f /usr/share/icons/hicolor/scalable/apps/com.zuvo.app.svg ] && [ -f /usr/share/icons/hicolor/128x128/apps/com.zuvo.app.png ] &&
  ok "the icons are in the hicolor theme" || bad "the icons are in the hicolor theme"
jq -e '.kind == "zuvo-bundle" and .managedBy == "package-manager"' /usr/lib/zuvo/zuvo-bundle.json >/dev/null &&
  ok "the bundle marker says the package manager keeps it" || bad "the bundle marker says the package manager keeps it ($(cat /usr/lib/zuvo/zuvo-bundle.json))"
[ "$(dpkg-query -S /usr/lib/zuvo/zuvo 2>/dev/null | cut -d: -f1)" = zuvo ] && ok "dpkg owns the installed files" || bad "dpkg owns the installed files"

bash "$here/deb-smoke.sh" /usr/bin/zuvo || bad "the installed app starts and shows its window"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq zuvo >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; bad "apt-get removes it"; }
installed=""
[ ! -e /usr/lib/zuvo ] && [ ! -e /usr/bin/zuvo ] && [ ! -e "$entry" ] && ok "removing it leaves no /usr/lib/zuvo, /usr/bin/zuvo or desktop entry" ||
  bad "removing it leaves nothing behind (left: $(ls -d /usr/lib/zuvo /usr/bin/zuvo "$entry" 2>/dev/null | tr '\n' ' '))"
echo "deb-install: $failures failed"
