#!/usr/bin/env bash
# Starts an installed app under a private X server, session bus, home and network (no service is
# needed: the page may fail to load), and checks that it stays up and maps its main window.
#   usage: deb-smoke.sh EXECUTABLE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib/desktop-session.sh
source "$here/../../scripts/lib/desktop-session.sh"
[ $# -eq 1 ] || { echo "usage: $0 EXECUTABLE" >&2; exit 2; }
app=$1
ds_isolate bash "$0" "$@"
trap ds_cleanup EXIT

ds_private_home
ds_start_xvfb
"$app" >"$DS_TMP/app.log" 2>&1 &
app_pid=$!
ds_track "$app_pid"

window=""
for _ in $(seq 150); do
  kill -0 "$app_pid" 2>/dev/null || break
  window=$(xdotool search --onlyvisible --classname '^zuvo$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.2
done
status=0
if [ -n "$window" ]; then echo "ok: the installed app maps its window ($(xdotool getwindowname "$window"))"; else echo "FAIL: the installed app maps a window" >&2; status=1; fi
sleep 2
if kill -0 "$app_pid" 2>/dev/null; then echo "ok: the installed app stays up"; else echo "FAIL: the installed app ended" >&2; status=1; fi
[ "$status" -eq 0 ] || { echo "--- app output"; tail -n 30 "$DS_TMP/app.log"; }
exit "$status"
