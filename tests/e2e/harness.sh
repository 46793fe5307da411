#!/usr/bin/env bash
# Desktop end-to-end harness: runs one case against the real app under Xvfb, with a tint2 tray
# host, a private session bus, a private network namespace (so port 3000 is ours alone) and a
# temporary home. Pages report what they saw to the development service; this script reads the
# reports back and compares. Every wait is bounded; nothing here measures speed.
#   usage: harness.sh CASE ZUVO DEVSERVICE SEND_CLOSE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/lib/desktop-session.sh
source "$root/scripts/lib/desktop-session.sh"
[ $# -eq 4 ] || { echo "usage: $0 CASE ZUVO DEVSERVICE SEND_CLOSE" >&2; exit 2; }
case_name=$1 app_bin=$2 service_bin=$3 send_close=$4

ds_isolate bash "$0" "$@"

app_pid=""
# Failures are counted in a file: many checks run inside $(...), whose variables die with it.
failure_log=$(mktemp "${TMPDIR:-/tmp}/zuvo-e2e-failures.XXXXXX")
failures() { wc -l <"$failure_log"; }
ok() { echo "ok: $*"; }
# On standard error, so that a failure inside $(...) is shown and not taken for the result.
bad() {
  echo "FAIL: $*" >&2
  echo "$*" >>"$failure_log"
}
finish() {
  local status=$? failures
  failures=$(failures)
  rm -f "$failure_log"
  if [ "$failures" -gt 0 ] || [ "$status" -ne 0 ]; then
    [ -n "${DISPLAY:-}" ] && import -window root "$PWD/e2e-$case_name-failure.png" 2>/dev/null || true
    [ -n "${WAYLAND_DISPLAY:-}" ] && grim "$PWD/e2e-$case_name-failure.png" 2>/dev/null || true
    [ -f "$DS_TMP/app.log" ] && { echo "--- app output"; tail -n 40 "$DS_TMP/app.log"; }
  fi
  ds_cleanup
  if [ "$failures" -gt 0 ]; then exit 1; fi
  exit "$status"
}
trap finish EXIT

# check DESCRIPTION JSON JQ_CONDITION: the condition on the JSON must hold.
check() {
  local what=$1 json=$2 cond=$3
  if jq -e "$cond" >/dev/null 2>&1 <<<"$json"; then
    ok "$what"
  else
    bad "$what (got $(jq -c . <<<"$json" 2>/dev/null || echo "$json"))"
  fi
}

# wait_for DESCRIPTION JQ_FILTER SECONDS: prints the matching report's "report" member.
wait_for() {
  local what=$1 filter=$2 seconds=$3 hit
  if hit=$(ds_wait_report "$filter" "$seconds"); then
    jq -c .report <<<"$hit"
    return 0
  fi
  bad "$what: no report within ${seconds}s"
  echo '{}'
  return 1
}

# Which tray hosts a case's session has: "xembed" (tint2), "sni" (the stand-in StatusNotifierItem
# host), both, or "none". Cases set it before start_session.
tray_hosts=xembed
sni_host="$(dirname "$send_close")/zuvo-e2e-sni-host"

# The number of reports so far: what wait_since and wait_after look past.
report_count() { ds_reports 0 | jq length; }

# wait_after SINCE DESCRIPTION JQ_FILTER SECONDS: like wait_for, among the reports after the first
# SINCE; prints the match's "report" member.
wait_after() {
  local hit status=0
  hit=$(wait_since "$@") || status=$?
  jq -c .report <<<"$hit"
  return "$status"
}

# wait_since SEQ DESCRIPTION JQ_FILTER SECONDS: like wait_for, among the reports after the first
# SEQ; prints the match whole ({seq, report}).
wait_since() {
  local since=$1 what=$2 filter=$3 seconds=$4 hit
  if hit=$(ds_wait_report "$filter" "$seconds" "$since"); then
    echo "$hit"
    return 0
  fi
  bad "$what: no report within ${seconds}s"
  echo '{"seq": 0, "report": {}}'
  return 1
}

# app_ends DESCRIPTION: the app ends by itself within 10 s, with status 0.
app_ends() {
  local i status=0
  for i in $(seq 100); do app_alive || break; sleep 0.1; done
  if app_alive; then
    bad "$1"
    return 1
  fi
  wait "$app_pid" || status=$?
  [ "$status" -eq 0 ] && ok "$1 (status 0)" || bad "$1 with status 0 (status $status)"
}

start_session() {
  ds_private_home
  ds_start_xvfb
  case $tray_hosts in *xembed*) ds_start_tray_host ;; esac
  case $tray_hosts in *sni*) ds_start_sni_host "$sni_host" ;; esac
  ds_start_devservice "$service_bin" "$@"
}

start_app() {
  "$app_bin" "$@" >"$DS_TMP/app.log" 2>&1 &
  app_pid=$!
  ds_track "$app_pid"
}

# wait_log DESCRIPTION PATTERN SECONDS: a line of the app's output matches the extended PATTERN.
wait_log() {
  local what=$1 pattern=$2 seconds=$3 i
  for i in $(seq $((seconds * 10))); do
    if grep -Eq "$pattern" "$DS_TMP/app.log" 2>/dev/null; then
      ok "$what"
      return 0
    fi
    sleep 0.1
  done
  bad "$what: no line like '$pattern' within ${seconds}s"
  return 1
}

app_alive() { kill -0 "$app_pid" 2>/dev/null; }

# Prints "X Y W H" of the tray icon with id ID (default: the application's, main) once the tray host
# has given it its real size.
tray_icon_geometry() {
  local id=${1:-main} i wid X Y WIDTH HEIGHT
  for i in $(seq 100); do
    wid=$(xdotool search --classname "^com\.zuvo\.app\.tray\.$id\$" 2>/dev/null | head -n1 || true)
    if [ -n "$wid" ]; then
      eval "$(xdotool getwindowgeometry --shell "$wid")"
      if [ "$WIDTH" -gt 1 ]; then
        echo "$X $Y $WIDTH $HEIGHT"
        return 0
      fi
    fi
    sleep 0.1
  done
  return 1
}

# The visible window of ours whose title is exactly NAME (xdotool's own matching ignores case).
visible_window() {
  local w
  for w in $(xdotool search --onlyvisible --classname '^zuvo$' 2>/dev/null || true); do
    if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ]; then
      echo "$w"
      return 0
    fi
  done
}


# The visible windows of ours (the main window, the tray panel, open popup menus), one id a line.
our_windows() { xdotool search --onlyvisible --classname '^zuvo$' 2>/dev/null | sort || true; }

# wait_new_window BEFORE: prints a window of ours that is visible now and was not in BEFORE.
wait_new_window() {
  local before=$1 i w
  for i in $(seq 50); do
    w=$(comm -13 <(echo "$before") <(our_windows) | head -n1)
    if [ -n "$w" ]; then
      echo "$w"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# press_for_popup KEY...: presses the keys in an open menu and waits until the popup they open is
# on screen, so the next keys reach that popup and not the one before it.
press_for_popup() {
  local before
  before=$(our_windows)
  xdotool key "$@"
  wait_new_window "$before" >/dev/null || { bad "keys $* open a popup menu"; return 1; }
}

# Right-clicks the tray icon and waits for the tray menu.
open_tray_menu() {
  local geometry x y w h before
  geometry=$(tray_icon_geometry) || return 1
  read -r x y w h <<<"$geometry"
  before=$(our_windows)
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 3
  wait_new_window "$before" >/dev/null
}

# Opens the first menu of the main window's menu bar by clicking its title, at the bar's left end.
open_menu_bar() {
  local main=$1 before X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$main")"
  before=$(our_windows)
  xdotool mousemove $((X + 16)) $((Y + 12)) click 1
  wait_new_window "$before" >/dev/null
}

# expect_event DESCRIPTION EVENT PAYLOAD_JSON SECONDS: the next event the shell page reports (they
# are numbered) must be EVENT with exactly PAYLOAD_JSON, so an earlier or stray one cannot pass.
last_event=0
expect_event() {
  local what=$1 event=$2 payload=$3 seconds=$4 hit
  if ! hit=$(ds_wait_report ".kind == \"event\" and .n == $((last_event + 1))" "$seconds"); then
    bad "$what: no event within ${seconds}s"
    return 1
  fi
  last_event=$((last_event + 1))
  check "$what" "$(jq -c .report <<<"$hit")" ".event == \"$event\" and .payload == $payload"
}

# Starts the app on the shell page and waits until the page listens; sets main_window.
main_window=""
start_shell() {
  start_session --redirect /login=/e2e/shell
  start_app
  wait_for "shell page" '.kind == "shell-ready"' 60 >/dev/null || return 1
  find_main_window
}

# Waits up to 5 s for the main window to be on screen; sets main_window.
find_main_window() {
  local i
  main_window=""
  for i in $(seq 50); do
    main_window=$(visible_window Zuvo)
    [ -n "$main_window" ] && return 0
    sleep 0.1
  done
  bad "the main window is on screen"
  return 1
}

# ---- cases ----

case_commands() {
  start_session --redirect /login=/e2e/commands
  start_app
  local r version
  r=$(wait_for "commands page" '.kind == "commands"' 60) || return 0
  version=$(jq -c .version "$root/config/app.json")
  check "the bridge is in the page" "$r" '.bridge == "object"'
  check "plugin:app|version answers the configured version" "$r" ".version == {ok: true, value: $version}"
  check "an unknown command is not found" "$r" '.notFound == {ok: false, error: "Command nope not found"}'
  check "odd command names arrive whole, also in a batch" "$r" \
    '.oddNames == [{ok: false, error: "Command \"q\" not found"}, {ok: false, error: "Command sign_out\u0000x not found"}, {ok: false, error: "Command a\nb not found"}]'
  check "a number as path is refused with the decoder text" "$r" \
    '.badPath == {ok: false, error: "invalid args `path` for command `navigate_main_window`: invalid type: integer `5`, expected a string"}'
  check "a command name that is not a string is refused" "$r" '.notString == {ok: false, error: "the command name must be a string"}'
  check "JSON null arrives as a result" "$r" '.deepLinkBefore == {ok: true, value: null} and .signOut == {ok: true, value: null}'
  check "navigate_main_window emits navigate to the listener" "$r" '.navigate == {ok: true, value: null} and .events == ["/e2e-nav"]'
  check "unlisten stops delivery" "$r" '.unlisten.ok == true'
  check "emit reaches listeners with its payload, nulls included" "$r" '.emit.ok == true and .pinged == [{a: null, b: [1, "x"]}, "last"]'
}

case_foreign_origin() {
  start_session --redirect /login=/e2e/iframe
  start_app
  local r
  r=$(wait_for "own page" '.kind == "own-top"' 60) || return 0
  check "the own page has the bridge and is allowed" "$r" '.bridge == "object" and .version.ok == true'
  r=$(wait_for "foreign frame" '.kind == "frame"' 30) || return 0
  check "a cross-origin frame cannot reach the bridge" "$r" \
    '.origin == "http://127.0.0.1:3001" and .bridge == "undefined" and .handler == "undefined" and .parentBridge == "blocked"'
  r=$(wait_for "foreign page" '.kind == "foreign"' 30) || return 0
  check "the foreign page is refused the application's commands" "$r" \
    '.origin == "http://127.0.0.1:3001" and .signOut == {ok: false, error: "Command sign_out not allowed by ACL"}'
  check "the foreign page is refused event listening" "$r" '.listen == {ok: false, error: "Command plugin:event|listen not allowed by ACL"}'
  check "the foreign page is refused plug-in commands" "$r" '.version == {ok: false, error: "Command plugin:app|version not allowed by ACL"}'
}

# One click on a foreign page's link to an address of 300 000 characters, opened outside the app.
case_foreign_long_link() {
  start_session --redirect /login=/e2e/long-link
  start_app
  local r X Y WIDTH HEIGHT
  r=$(wait_for "the foreign page with the link" '.kind == "long-link-ready"' 60) || return 0
  check "the link holds the whole address (and the path's slash)" "$r" '.length == 300010'
  find_main_window || return 0
  eval "$(xdotool getwindowgeometry --shell "$main_window")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  r=$(wait_for "the page calls the app after the click" '.kind == "after-click"' 20) || return 0
  check "the app answers after the click" "$r" '.version == {ok: false, error: "Command plugin:app|version not allowed by ACL"}'
  app_alive && ok "the app runs on after the click" || bad "the app died"
}

case_tray_click() {
  # The panel's page is laid out larger than the panel, which must not grow with it.
  start_session --redirect /login=/e2e/state --redirect /tray=/e2e/wide-panel
  start_app
  wait_for "main page" '.kind == "main-ready"' 60 >/dev/null || return 0
  wait_for "the tray panel's page" '.kind == "wide-panel-ready"' 30 >/dev/null || return 0
  wait_for "tray panel hidden at start" '.kind == "tray-visibility" and .outcome == {ok: true, value: false}' 20 >/dev/null || return 0
  local geometry x y w h cx cy r X Y WIDTH HEIGHT
  if ! geometry=$(tray_icon_geometry); then
    bad "the tray icon is embedded in the tray host"
    return 0
  fi
  ok "the tray icon is embedded in the tray host ($geometry)"
  read -r x y w h <<<"$geometry"
  cx=$((x + w / 2)) cy=$((y + h / 2))
  xdotool mousemove "$cx" "$cy" click 1
  if r=$(wait_for "tray panel shown by a left click" '.kind == "tray-visibility" and .outcome.value == true' 15); then
    local panel since
    panel=$(visible_window 'Zuvo Tray')
    eval "$(xdotool getwindowgeometry --shell "$panel")"
    check "the tray panel is centred under the click, 34 px from the top" "{\"x\": $X, \"y\": $Y}" \
      "{x: $((cx - 130)), y: 34} == ."
    check "the tray panel has its configured size" "{\"width\": $WIDTH, \"height\": $HEIGHT}" '. == {width: 260, height: 480}'
    # The window manager's close hides the panel; it stays there for the next click.
    since=$(report_count)
    "$send_close" "$panel"
    r=$(wait_after "$since" "the tray panel leaves on the window manager's close" \
      '.kind == "tray-visibility" and .outcome != {ok: true, value: true}' 15) &&
      check "the closed tray panel is hidden, not destroyed" "$r" '.outcome == {ok: true, value: false}'
    since=$(report_count)
    xdotool mousemove "$cx" "$cy" click 1
    wait_after "$since" "a left click shows the closed tray panel again" '.kind == "tray-visibility" and .outcome.value == true' 15 >/dev/null &&
      ok "a left click shows the closed tray panel again"
    since=$(report_count)
    xdotool mousemove "$cx" "$cy" click 1
    wait_after "$since" "tray panel hidden by a second left click" '.kind == "tray-visibility" and .outcome.value == false' 15 >/dev/null &&
      ok "a second left click hides the tray panel"
  fi
  app_alive && ok "the app runs on after tray clicks" || bad "the app died"
}

case_tray_menu() {
  start_session --redirect /login=/e2e/state
  start_app
  wait_for "main page" '.kind == "main-ready"' 60 >/dev/null || return 0
  open_tray_menu && ok "a right click opens the tray menu" || { bad "a right click opens the tray menu"; return 0; }
  # Down x5 walks Open Zuvo, Show Companion, Active Brand, Launch at Login, Settings…
  xdotool key Down Down Down Down Down Return
  wait_for "Settings… in the tray menu navigates to /settings" '.kind == "navigate" and .payload == "/settings"' 15 >/dev/null || true
  xdotool key Escape
  app_alive && ok "the app runs on after the tray menu" || bad "the app died"
}

case_close_main() {
  start_session --redirect /login=/e2e/state --redirect /tray=/e2e/tray-state
  start_app
  local ready token main r
  ready=$(wait_for "main page" '.kind == "main-ready"' 60) || return 0
  token=$(jq -r .token <<<"$ready")
  wait_for "tray page" '.kind == "main-visible" and .outcome == {ok: true, value: true}' 30 >/dev/null || return 0
  main=$(visible_window Zuvo)
  [ -n "$main" ] || { bad "the main window is on screen"; return 0; }
  "$send_close" "$main"
  r=$(wait_for "the tray page sees the main window go" '.kind == "main-visible" and .outcome != {ok: true, value: true}' 20) || return 0
  app_alive && ok "closing the main window does not end the process" || bad "closing the main window ended the process"
  local i gone=0
  for i in $(seq 50); do
    if [ -z "$(visible_window Zuvo)" ]; then gone=1; break; fi
    sleep 0.1
  done
  [ "$gone" = 1 ] && ok "the main window left the screen" || bad "the main window is still on screen"
  check "the main window is hidden, not destroyed" "$r" '.outcome == {ok: true, value: false}'
  if [ "$(jq -c .outcome <<<"$r")" = '{"ok":true,"value":false}' ]; then
    curl -fsS -X POST -d '{"kind": "restore-main"}' http://127.0.0.1:3000/report >/dev/null
    r=$(wait_for "show_main_window from the tray page" '.kind == "show-main"' 20) || return 0
    check "show_main_window succeeds" "$r" '.outcome == {ok: true, value: null}'
    wait_for "the same page is back, state intact" \
      ".kind == \"main-visibility\" and .state == \"visible\" and .token == \"$token\"" 20 >/dev/null && ok "the main page kept its state"
  fi
}

# The main window hidden by its close, then `zuvo` started again with no link: the running app shows
# it, the same page, and the second process ends at once.
case_second_start() {
  start_session --redirect /login=/e2e/state
  start_app
  local ready token since status=0 i
  ready=$(wait_for "main page" '.kind == "main-ready"' 60) || return 0
  token=$(jq -r .token <<<"$ready")
  find_main_window || return 0
  "$send_close" "$main_window"
  for i in $(seq 50); do
    [ -z "$(visible_window Zuvo)" ] && break
    sleep 0.1
  done
  [ -z "$(visible_window Zuvo)" ] || { bad "closing hides the main window"; return 0; }
  since=$(report_count)
  timeout 20 "$app_bin" >"$DS_TMP/second.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] && ok "the second start hands over and ends with status 0" ||
    bad "the second start ends with status 0 (status $status: $(cat "$DS_TMP/second.log"))"
  find_main_window && ok "the second start shows the main window"
  wait_after "$since" "the same page is back" ".kind == \"main-visibility\" and .state == \"visible\" and .token == \"$token\"" 20 >/dev/null &&
    ok "the main page kept its state"
  app_alive && ok "the first process runs on" || bad "the first process ended"
}

# No tray host on the display: closing the main window quits, saying why once.
case_close_main_no_tray() {
  ds_private_home
  ds_start_xvfb
  ds_start_devservice "$service_bin" --redirect /login=/e2e/state
  start_app
  wait_for "main page" '.kind == "main-ready"' 60 >/dev/null || return 0
  find_main_window || return 0
  "$send_close" "$main_window"
  app_ends "without a tray host closing the main window quits the app" || return 0
  [ "$(grep -c "This desktop shows no tray icons, so Zuvo cannot show its tray icon" "$DS_TMP/app.log")" = 1 ] &&
    ok "the app says once on standard error why it quit" || bad "the app says once why it quit ($(cat "$DS_TMP/app.log"))"
}

case_deep_link() {
  start_session --redirect /login=/e2e/deeplink
  start_app
  local r
  r=$(wait_for "deep-link page" '.kind == "deeplink-ready"' 60) || return 0
  check "no link before one is opened" "$r" '.outcome == {ok: true, value: null}'
  if timeout 20 gio open 'zuvo://auth/callback?x=1'; then ok "gio open hands the link over"; else bad "gio open failed"; fi
  r=$(wait_for "the link reaches the running app" '.kind == "deeplink"' 20) || return 0
  check "plugin:deep-link|get_current has the link" "$r" '.outcome == {ok: true, value: ["zuvo://auth/callback?x=1"]}'
  app_alive && ok "the running app handled the link" || bad "the app died"
}

case_deep_link_cold() {
  start_session --redirect /login=/e2e/deeplink
  start_app -- 'zuvo://auth/callback?cold=1'
  local r
  r=$(wait_for "the link opened at launch" \
    '(.kind == "deeplink-ready" or .kind == "deeplink") and .outcome.value != null' 60) || return 0
  check "a launch with a link delivers it after setup" "$r" '.outcome == {ok: true, value: ["zuvo://auth/callback?cold=1"]}'
}

# Menus opened by a click have nothing selected: the first Down selects the first entry, and the
# keyboard passes over disabled entries and separators. Right on a submenu entry opens it with its
# first entry selected.
case_menu_state() {
  local main r
  start_shell || return 0
  main=$main_window
  # Before any state push New Brand Profile is disabled, so the second Down lands on New Brand Asset.
  open_menu_bar "$main" || { bad "a click on the menu bar opens its first menu"; return 0; }
  press_for_popup Right || return 0
  xdotool key Down Down Return
  expect_event "before the push, File › New Brand Profile is disabled (skipped)" navigate '"/hub?new=1"' 15 || return 0

  curl -fsS -X POST -d '{"kind": "push-menu-state"}' http://127.0.0.1:3000/report >/dev/null
  r=$(wait_for "the page pushes the menu state" '.kind == "menu-state-pushed"' 20) || return 0
  check "update_app_menu_state succeeds" "$r" '.outcome == {ok: true, value: null}'

  # File: New Chat, New Brand Profile (enabled now), New Brand Asset, ...
  open_menu_bar "$main" || { bad "the menu bar opens again"; return 0; }
  press_for_popup Right || return 0
  xdotool key Down Down Return
  expect_event "after the push, File › New Brand Profile is enabled and opens the new brand form" \
    navigate '"/settings/brands?new=1"' 15 || return 0

  # Zuvo, File, Edit, View: Brand Hub, Chat, Analyse, Switch Brand › Alpha, Beta, Gamma.
  open_menu_bar "$main" || { bad "the menu bar opens again"; return 0; }
  press_for_popup Right Right Right || return 0
  press_for_popup Down Down Down Down Right || return 0
  xdotool key Down Down Return
  expect_event "View › Switch Brand lists the pushed brands in order; the third is b3" brand-changed '"b3"' 15 || return 0

  # Tray: Open Zuvo, Show Companion, Active Brand: Beta › Alpha, Beta, Gamma.
  open_tray_menu || { bad "a right click opens the tray menu"; return 0; }
  press_for_popup Down Down Down Right || return 0
  xdotool key Return
  expect_event "the tray's third entry is the brand submenu, listing the pushed brands; the first is b1" \
    brand-changed '"b1"' 15 || return 0
  open_tray_menu || { bad "the tray menu opens again"; return 0; }
  press_for_popup Down Down Down Right || return 0
  xdotool key End Return
  expect_event "the tray's brand list ends with b3" brand-changed '"b3"' 15 || return 0
  app_alive && ok "the app runs on after the menus" || bad "the app died"
}

case_accelerators() {
  local main X Y WIDTH HEIGHT
  start_shell || return 0
  main=$main_window
  # As a user would: point at the window and give it the keyboard.
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+comma
  expect_event "Ctrl+, opens the settings" navigate '"/settings"' 15 || return 0
  xdotool key ctrl+2
  expect_event "Ctrl+2 opens the chat" navigate '"/companion"' 15 || return 0
  xdotool key ctrl+alt+s
  expect_event "Ctrl+Alt+S toggles the sidebar" toggle-sidebar null 15 || return 0
}

case_auth_callback() {
  local link='zuvo://auth/callback?b=1%202&a=x+y&b=3'
  start_shell || return 0
  if timeout 20 gio open "$link"; then ok "gio open hands the link over"; else bad "gio open failed"; fi
  expect_event "the callback's parameters arrive decoded, the last of a repeated name winning" \
    auth-callback '{"a": "x y", "b": "3"}' 20 || return 0
  if grep -qFx 'Deep link received: zuvo://auth/callback' "$DS_TMP/app.log"; then
    ok "the app prints the link without its query"
  else
    bad "the app prints the link without its query (got: $(grep -F 'Deep link' "$DS_TMP/app.log" || true))"
  fi
  if grep -F 'Deep link' "$DS_TMP/app.log" | grep -qE 'x\+y|1%202|\?'; then bad "the query reached the output"; else ok "the query stays off the output"; fi
}

# clipboard_go STEP: tells the clipboard page to make its next copy.
clipboard_go() {
  curl -fsS -X POST -H 'Content-Type: application/json' -d "{\"kind\": \"clipboard-go\", \"step\": \"$1\"}" \
    http://127.0.0.1:3000/report >/dev/null
}

# clipboard_step STEP: the page's report of one copy.
clipboard_step() {
  wait_for "copy step $1" ".kind == \"clipboard\" and .step == \"$1\"" 30
}

case_clipboard() {
  start_session --redirect /login=/e2e/clipboard
  start_app
  local r targets
  r=$(clipboard_step text) || return 0
  check "copy_text_to_clipboard answers null" "$r" '.outcome == {ok: true, value: null}'
  check "the text is on the clipboard as UTF-8" "{\"text\": $(xclip -selection clipboard -o | jq -Rs .)}" '.text == "Grüße, Zuvo ✓"'

  clipboard_go logo
  r=$(clipboard_step logo) || return 0
  check "copy_svg_logo_to_clipboard answers null" "$r" '.outcome == {ok: true, value: null}'
  targets=$(xclip -selection clipboard -t TARGETS -o | sort | tr '\n' ' ')
  case "$targets" in
    *application/pdf*image/png*image/svg+xml*) ok "the logo is offered as SVG, PDF and PNG ($targets)" ;;
    *) bad "the logo is offered as SVG, PDF and PNG (got: $targets)" ;;
  esac
  if [ "$(xclip -selection clipboard -t image/svg+xml -o)" = "$(jq -r .logo <<<"$r")" ]; then
    ok "the SVG flavour is the page's own text"
  else
    bad "the SVG flavour is the page's own text"
  fi
  xclip -selection clipboard -t image/png -o >"$DS_TMP/logo.png"
  check "the PNG flavour is a 512x256 RGBA picture" \
    "{\"png\": \"$(identify -format '%m %wx%h %[channels]' "$DS_TMP/logo.png" 2>/dev/null)\"}" '.png | startswith("PNG 512x256 srgba")'
  if xclip -selection clipboard -t application/pdf -o | head -c 5 | grep -q '%PDF-'; then
    ok "the PDF flavour is a PDF document"
  else
    bad "the PDF flavour is a PDF document"
  fi

  clipboard_go png
  r=$(clipboard_step png) || return 0
  check "copy_svg_as_png_to_clipboard answers null" "$r" '.outcome == {ok: true, value: null}'
  targets=$(xclip -selection clipboard -t TARGETS -o | tr '\n' ' ')
  case "$targets" in
    *image/png*) if [[ "$targets" == *pdf* ]]; then bad "only the PNG is offered (got: $targets)"; else ok "only the PNG is offered"; fi ;;
    *) bad "the PNG is offered (got: $targets)" ;;
  esac

  clipboard_go bad
  r=$(clipboard_step bad) || return 0
  check "an SVG that does not parse fails with the parse message" "$r" '.outcome.ok == false and (.outcome.error | startswith("Failed to parse SVG: "))'
  targets=$(xclip -selection clipboard -t TARGETS -o | tr '\n' ' ')
  if [[ "$targets" == *image/png* && "$targets" != *pdf* ]]; then ok "a failed copy leaves the clipboard as it was"; else bad "a failed copy leaves the clipboard as it was (got: $targets)"; fi

  clipboard_go crash
  r=$(clipboard_step crash) || return 0
  check "a drawing that crashes the renderer fails the copy" "$r" '.outcome == {ok: false, error: "Failed to allocate pixmap for SVG render"}'
  app_alive && ok "the app runs on after the renderer crashed" || bad "the app died with the renderer"
  clipboard_go after
  r=$(clipboard_step after) || return 0
  check "the next copy works" "$r" '.outcome == {ok: true, value: null}'
  if grep -q "Gtk-CRITICAL" "$DS_TMP/app.log"; then
    bad "copies print no GTK critical ($(grep -m3 "Gtk-CRITICAL" "$DS_TMP/app.log"))"
  else
    ok "copies print no GTK critical"
  fi
}

case_cookie() {
  start_session --redirect /login=/e2e/cookie
  start_app
  local r status data
  r=$(wait_for "first start" '.kind == "cookie"' 60) || return 0
  check "the first start carries no cookie" "$r" '.carried == ""'
  # The session ends: SIGTERM must end the event loop cleanly, with what the page stored on disk.
  kill -TERM "$app_pid"
  status=0
  wait "$app_pid" || status=$?
  if [ "$status" -eq 0 ]; then ok "SIGTERM ends the app cleanly"; else bad "SIGTERM ends the app cleanly (status $status)"; fi
  data="$XDG_DATA_HOME/com.zuvo.app.dev"
  if [ "$(stat -c %a "$data")" = 700 ]; then ok "the website data folder is owner-only"; else bad "the website data folder is owner-only ($(stat -c %a "$data"))"; fi
  start_app
  r=$(wait_for "second start" '.kind == "cookie" and .carried != ""' 60) || return 0
  check "the next start's request carries the persistent cookie" "$r" '.carried == "zuvo_e2e_session=kept"'
}

# The whole update path on the real app: installed with `cmake --install` into a prefix of its own,
# a release published with `zuvoctl release publish` on a loopback HTTPS server whose test CA the
# development build trusts; the page checks, installs, and the app restarts into the new bundle.
case_update() {
  start_session --redirect /login=/e2e/update
  local build=${ZUVO_E2E_BUILD_DIR:?} prefix="$DS_TMP/prefix" www="$DS_TMP/www" next="$DS_TMP/next/zuvo"
  local endpoint_dir="$DS_TMP/www/desktop/updates/linux-$(uname -m)" r i
  cmake --install "$build" --prefix "$prefix" >/dev/null || { bad "cmake --install lays the app out"; return 0; }
  # The release: the installed bundle with a newer marker and, as its executable, a stand-in that
  # records how it was started.
  mkdir -p "$(dirname "$next")"
  cp -a "$prefix/lib/zuvo" "$next"
  jq '.version = "3.0.1"' "$prefix/lib/zuvo/zuvo-bundle.json" >"$next/zuvo-bundle.json"
  printf '#!/bin/sh\nprintf "%%s\\n" "$0" "$@" >"%s"\n' "$DS_TMP/restarted" >"$next/zuvo"
  chmod 755 "$next/zuvo"
  "${ZUVO_E2E_ZUVOCTL:?}" release publish "$next" --secret-key "$root/tests/fixtures/updater-key/TEST-ONLY-dev-secret.key" \
    --version 3.0.1 --url "https://127.0.0.1:3443/packages/zuvo-3.0.1.tar.gz" --notes "e2e release" "$www/packages" \
    >/dev/null || { bad "zuvoctl release publish"; return 0; }
  mkdir -p "$endpoint_dir"
  cp "$www/packages/latest.json" "$endpoint_dir/3.0.0"
  bash "$root/tests/updater/make-test-ca.sh" "$DS_TMP/ca" >/dev/null 2>&1 || { bad "a test CA is made"; return 0; }
  mkdir -p "$(dirname "${ZUVO_E2E_UPDATE_CA:?}")"
  cp "$DS_TMP/ca/ca.pem" "$ZUVO_E2E_UPDATE_CA"
  "${ZUVO_E2E_UPDATE_SERVER:?}" --root "$www" --cert "$DS_TMP/ca/server.pem" --key "$DS_TMP/ca/server.key" \
    --port 3443 >"$DS_TMP/update-server.log" 2>&1 &
  ds_track $!
  app_bin="$prefix/bin/zuvo"
  start_app --flag
  r=$(wait_for "the check" '.kind == "updater" and .event == "updater-available"' 60) || { rm -f "$ZUVO_E2E_UPDATE_CA"; return 0; }
  check "the check finds the published release" "$r" \
    '.payload == {current_version: "3.0.0", notes: "e2e release", version: "3.0.1"}'
  r=$(wait_for "the check's answer" '.kind == "updater" and .event == "check-answer"' 10) &&
    check "check_for_updates answers null" "$r" '.payload == null'
  r=$(wait_for "the install" '.kind == "updater" and .event == "updater-status" and .payload == "downloading"' 30) &&
    ok "install_update reports downloading"
  for i in $(seq 600); do [ -s "$DS_TMP/restarted" ] && break; sleep 0.1; done
  rm -f "$ZUVO_E2E_UPDATE_CA"
  if [ ! -s "$DS_TMP/restarted" ]; then
    bad "the app restarts into the new bundle"
    return 0
  fi
  if [ "$(cat "$DS_TMP/restarted")" = "$prefix/lib/zuvo/zuvo"$'\n'"--flag" ]; then
    ok "the restart starts the new executable at the installed path with the same arguments"
  else
    bad "restart target and arguments (got $(tr '\n' ' ' <"$DS_TMP/restarted"))"
  fi
  check "the bundle is the new one" "$(cat "$prefix/lib/zuvo/zuvo-bundle.json")" '.version == "3.0.1"'
  grep -q '^Downloading and installing update\.\.\.$' "$DS_TMP/app.log" && grep -q '^Downloaded [0-9]* of Some([0-9]*)$' "$DS_TMP/app.log" &&
    grep -q '^Download complete, installing\.\.\.$' "$DS_TMP/app.log" &&
    grep -q '^Update installed successfully! Restarting app\.\.\.$' "$DS_TMP/app.log" &&
    ok "the install prints its lines" || bad "the install prints its lines"
}

# publish_tray_colors RRGGBB: as a tray host that publishes its colours does (tint2 does not), sets
# _NET_SYSTEM_TRAY_COLORS on the tray selection's owner: that foreground, and fixed error, warning
# and success colours, 16 bits a channel.
publish_tray_colors() {
  local hex=$1 manager="" r g b i
  for i in $(seq 50); do
    manager=$("$(dirname "$send_close")/zuvo-e2e-tray-manager") && break
    sleep 0.1
  done
  [ -n "$manager" ] || { bad "a tray host owns the tray selection"; return 1; }
  r=$((16#${hex:0:2} * 257)) g=$((16#${hex:2:2} * 257)) b=$((16#${hex:4:2} * 257))
  xprop -id "$manager" -f _NET_SYSTEM_TRAY_COLORS 32c -set _NET_SYSTEM_TRAY_COLORS \
    "$r,$g,$b,65535,0,0,65535,32768,0,0,65535,0"
}

# icon_pixels RRGGBB OTHER: how many pixels of the tray icon, as on screen now, have exactly each
# colour, as "N M".
icon_pixels() {
  local x y w h
  read -r x y w h <<<"$icon_geometry"
  import -window root "$DS_TMP/root.png"
  convert "$DS_TMP/root.png" -crop "${w}x${h}+${x}+${y}" +repage txt:- |
    awk -v a="#$1" -v b="#$2" '{ c = tolower($3) } c == a { n++ } c == b { m++ } END { print n + 0, m + 0 }'
}

# wait_icon_colour DESCRIPTION RRGGBB OTHER: the icon is drawn in the colour (a good part of a
# 20-pixel shape) and nowhere in OTHER; the repaint is waited for, up to ten seconds.
icon_geometry=""
wait_icon_colour() {
  local what=$1 hex=$2 other=$3 i n=0 m=0
  for i in $(seq 40); do
    read -r n m <<<"$(icon_pixels "$hex" "$other")"
    if [ "$n" -ge 10 ] && [ "$m" -eq 0 ]; then
      ok "$what ($n pixels of #$hex)"
      return 0
    fi
    sleep 0.25
  done
  bad "$what (#$hex: $n pixels, #$other: $m)"
  return 1
}

case_tray_colors() {
  local light_host=1a237e dark_host=ffeb3b
  start_session
  # A light panel asks for a dark foreground before the app starts...
  publish_tray_colors "$light_host" || return 0
  start_app
  wait_for "main page" '.kind == "loaded" and .path == "/login"' 60 >/dev/null || return 0
  icon_geometry=$(tray_icon_geometry) || { bad "the tray icon is embedded in the tray host"; return 0; }
  wait_icon_colour "on a light host the template icon takes the host's dark foreground" "$light_host" "$dark_host" || true
  # ...and a switch to a dark panel while it runs asks for a light one.
  publish_tray_colors "$dark_host" || return 0
  wait_icon_colour "after the host turns dark the icon is redrawn in its light foreground" "$dark_host" "$light_host" || true
  app_alive && ok "the app runs on" || bad "the app died"
}

case_tray_panel_independent() {
  start_session --redirect /login=/e2e/endless
  start_app
  wait_for "the main page starts arriving" '.kind == "endless-started"' 60 >/dev/null || return 0
  local r
  r=$(wait_for "the tray panel's page loads though the main page never finishes" '.kind == "loaded" and .path == "/tray"' 30) || return 0
  check "the tray panel's page has the bridge" "$r" '.bridge == true'
  if ds_reports 0 | jq -e 'any(.[]; .report.kind == "loaded" and .report.path == "/login")' >/dev/null; then
    bad "the main page never finished (yet it reported loaded)"
  else
    ok "the main page is still loading"
  fi
}

case_window_queries() {
  start_session --redirect /login=/e2e/window
  start_app
  local r
  r=$(wait_for "window page" '.kind == "window"' 60) || return 0
  check "the one Xvfb screen is the only monitor, primary and current" "$r" \
    '(.available_monitors.value | length) == 1 and .available_monitors.value[0].size == {width: 1280, height: 800}
     and .primary_monitor.value == .available_monitors.value[0] and .current_monitor.value == .available_monitors.value[0]
     and .available_monitors.value[0].scaleFactor == 1'
  check "a point on the screen is on it, one far off on none" "$r" \
    '.fromPoint.value == .available_monitors.value[0] and .outside == {ok: true, value: null}'
  check "the theme is light or dark" "$r" '.theme.value == "light" or .theme.value == "dark"'
  check "the pointer has a position" "$r" '(.cursor_position.value.x | type) == "number" and (.cursor_position.value.y | type) == "number"'
  check "the main window's page area has a size inside its frame" "$r" \
    '.inner_size.value.width > 0 and .inner_size.value.height > 0 and .outer_size.value.width >= .inner_size.value.width
     and .outer_size.value.height >= .inner_size.value.height and (.inner_position.value.x | type) == "number"'
  check "the main window's states" "$r" \
    '.is_visible.value == true and .is_decorated.value == true and .is_resizable.value == true and .is_minimized.value == false
     and .is_fullscreen.value == false and .trayDecorated.value == false'
  check "mobile notions answer null" "$r" '.activity_name == {ok: true, value: null}'
  check "the webviews, and the main one below the menu bar, as wide as the page area" "$r" \
    '(.webviews.value | map(.label)) == ["main", "tray"] and .webviewPosition.value.x == 0 and .webviewPosition.value.y > 0
     and .webviewSize.value.width == .inner_size.value.width and .webviewSize.value.height < .inner_size.value.height'
}

# A visible window of ours other than the main window: an open popup menu (the tray panel is hidden).
wait_popup() {
  local i w main
  for i in $(seq 50); do
    main=$(visible_window Zuvo)
    for w in $(our_windows); do
      if [ -n "$main" ] && [ "$w" != "$main" ]; then
        echo "$w"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

case_page_menu_tray() {
  start_session --redirect /login=/e2e/page-menu
  start_app
  local r geometry x y w h
  r=$(wait_for "page menu page" '.kind == "page-menu"' 60) || return 0
  check "the page sees the one Xvfb monitor" "$r" \
    '(.monitors.value | length) == 1 and .monitors.value[0].size == {width: 1280, height: 800}'
  check "the theme is light or dark" "$r" '.theme.value == "light" or .theme.value == "dark"'
  check "the page's menu holds its two entries" "$r" \
    '(.items.value | map([.id, .kind])) == [["alpha", "Icon"], ["beta", "Check"]]'
  check "the page's tray icon is made" "$r" '.tray.value.id == "e2e"'
  check "the context menu opens" "$r" '.popup == {ok: true, value: null}'

  if wait_popup >/dev/null; then
    ok "the context menu is on screen"
    xdotool key Down Down Return
    r=$(wait_for "menu activation" '.kind == "menu-event"' 15) || true
    check "choosing Beta reaches the page's channel, its mark set" "$r" \
      '.payload == {channel: 5, id: "beta"} and .checked == {ok: true, value: true}'
  else
    bad "the context menu is on screen"
    xdotool key Escape  # a menu that is open but was not found would take the click below
  fi

  if geometry=$(tray_icon_geometry e2e); then
    ok "the page's tray icon is in the tray"
    read -r x y w h <<<"$geometry"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
    r=$(wait_for "tray icon click" '.kind == "tray-event"' 15) || true
    check "a left click on it reaches the page's channel" "$r" \
      '.payload.channel == 9 and .payload.id == "e2e" and .payload.type == "Click" and .payload.button == "Left"'
  else
    bad "the page's tray icon is in the tray"
  fi
  if tray_icon_geometry >/dev/null; then ok "the application's own tray icon stays"; else bad "the application's own tray icon stays"; fi
}

# The page asks twice for an attachment named logo.svg while the user already has a logo.svg in the
# download folder the desktop names: theirs stays as it was, the two downloads arrive beside it as
# "logo (1).svg" and "logo (2).svg", and no partial file is left behind. A third download, cut off
# on the way, fails and leaves nothing.
# Hands the pages a report, as if a page had sent it: pages that wait for a step read it.
post_report() {
  curl -fsS -X POST -H 'Content-Type: application/json' -d "$1" http://127.0.0.1:3000/report >/dev/null ||
    bad "the service takes a report"
}

# Waits for the save dialog, gives it the focus, presses KEYS, and waits until it has gone.
answer_save_dialog() {
  local i w=""
  for i in $(seq 150); do
    w=$(xdotool search --onlyvisible --name '^Save File$' 2>/dev/null | head -n1 || true)
    [ -n "$w" ] && break
    sleep 0.1
  done
  [ -n "$w" ] || { bad "the save dialog is on screen"; return 1; }
  xdotool windowfocus --sync "$w" 2>/dev/null || true
  # Give the dialog a moment to settle: it fills in the folder and the name after it is mapped.
  sleep 0.5
  xdotool key "$@"
  for i in $(seq 100); do
    [ -z "$(xdotool search --onlyvisible --name '^Save File$' 2>/dev/null || true)" ] && return 0
    sleep 0.1
  done
  bad "the save dialog goes once answered"
  return 1
}

case_download() {
  start_session --redirect /login=/e2e/download
  start_notification_service || return 0
  # The save dialog keeps its settings; there is no settings service on the private bus.
  export GSETTINGS_BACKEND=memory
  local folder="$HOME/Fetched" served i saved=0 failed=0 n shown="$HOME/shown.txt"
  # A stand-in file manager: the desktop's handler for folders, which Show in Folder falls back to
  # when no file manager answers on the bus. GLib hands it a local folder as a path.
  mkdir -p "$XDG_DATA_HOME/applications"
  printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$shown" >"$HOME/files"
  chmod +x "$HOME/files"
  printf '[Desktop Entry]\nType=Application\nName=Files\nExec=%s %%u\nMimeType=inode/directory;\n' \
    "$HOME/files" >"$XDG_DATA_HOME/applications/e2e-files.desktop"
  printf '[Default Applications]\ninode/directory=e2e-files.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
  mkdir -p "$folder"
  printf 'XDG_DOWNLOAD_DIR="$HOME/Fetched"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
  printf 'the user'"'"'s own logo\n' >"$folder/logo.svg"
  served=$(curl -fsS http://127.0.0.1:3000/e2e-download) || { bad "the service serves the attachment"; return 0; }
  start_app
  wait_for "the download page" '.kind == "download-asked"' 60 >/dev/null || return 0
  for i in $(seq 300); do
    saved=$(grep -c '^Download saved: ' "$DS_TMP/app.log" || true)
    failed=$(grep -c '^Download failed: ' "$DS_TMP/app.log" || true)
    [ $((saved + failed)) -ge 3 ] && break
    sleep 0.1
  done
  if [ "$saved" -eq 2 ]; then ok "two downloads are saved"; else bad "two downloads are saved ($saved)"; fi
  check "the cut-off download fails, said once with its name only" \
    "$(grep '^Download failed: ' "$DS_TMP/app.log" | jq -Rsc .)" '. == "Download failed: cut.svg (the transfer failed)\n"'
  if [ "$(cat "$folder/logo.svg")" = "the user's own logo" ]; then ok "the user's logo.svg is unchanged"; else bad "the user's logo.svg is unchanged"; fi
  for i in 1 2; do
    if [ -f "$folder/logo ($i).svg" ] && [ "$(cat "$folder/logo ($i).svg")" = "$served" ]; then
      ok "logo ($i).svg holds the served file"
    else
      bad "logo ($i).svg holds the served file"
    fi
  done
  check "the folder holds those three files and nothing else, no partial file" \
    "$(cd "$folder" && ls -A | jq -Rsc 'split("\n") | map(select(. != ""))')" '. == ["logo (1).svg", "logo (2).svg", "logo.svg"]'
  check "the desktop is told of each end, the saved ones with Show in Folder" \
    "$(jq -sc 'map(select(.call == "Notify")) | map({summary, body, actions}) | sort_by(.summary, .body)' "$notices")" \
    'map(.actions |= (map(sub("\\(.*"; "")))) == [
       {summary: "Download failed", body: "cut.svg was not saved: the transfer failed. Try downloading it again.", actions: []},
       {summary: "Download saved", body: "logo (1).svg", actions: ["default", "", "app.zuvo-show-file", "Show in Folder"]},
       {summary: "Download saved", body: "logo (2).svg", actions: ["default", "", "app.zuvo-show-file", "Show in Folder"]}]'

  # Show in Folder on a saved download's notification, as the desktop announces a button's click.
  n=$(wait_notice '.body == "logo (1).svg"') || bad "the saved download's notification is there"
  click_notice "$(jq -r .id <<<"$n")" "$(jq -r '.actions[2]' <<<"$n")" || bad "Show in Folder can be clicked"
  for i in $(seq 100); do
    [ -s "$shown" ] && break
    sleep 0.1
  done
  check "Show in Folder opens the download folder" "$(jq -Rsc . <"$shown" 2>/dev/null || echo null)" \
    "$(jq -n --arg f "$folder" '". == \($f + "\n" | tojson)"' -r)"

  # The page follows a link to an export the view cannot show: offered with a save dialog, which
  # the user cancels.
  post_report '{"kind": "follow-export"}'
  answer_save_dialog Escape || return 0
  wait_log "cancelling the dialog cancels the download" '^Download failed: brand-kit\.zip \(cancelled\)$' 20
  check "a cancelled download leaves nothing behind" \
    "$(cd "$folder" && ls -A | jq -Rsc 'split("\n") | map(select(. != ""))')" '. == ["logo (1).svg", "logo (2).svg", "logo.svg"]'
  check "a cancelled download is not notified" "$(jq -sc 'map(select(.call == "Notify")) | length' "$notices")" '. == 3'
  if [ -e "$HOME/Downloads" ]; then bad "nothing is made in ~/Downloads when the desktop names a folder"; else ok "~/Downloads is left alone"; fi
  check "the app logs the saved names" "$(grep '^Download saved: ' "$DS_TMP/app.log" | sort | jq -Rsc .)" \
    '. == "Download saved: logo (1).svg\nDownload saved: logo (2).svg\n"'
  app_alive && ok "the app runs on" || bad "the app died"
}

# A right click on a link opens the app's menu, whose first entry hands the link to the system
# browser: a stand-in registered as the desktop's https handler writes down what it was given.
case_context_menu() {
  start_session --redirect /login=/e2e/context-menu
  local opened="$HOME/opened.txt" i X Y WIDTH HEIGHT
  mkdir -p "$XDG_DATA_HOME/applications"
  printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$opened" >"$HOME/browser"
  chmod +x "$HOME/browser"
  printf '[Desktop Entry]\nType=Application\nName=Browser\nExec=%s %%u\nMimeType=x-scheme-handler/https;\n' \
    "$HOME/browser" >"$XDG_DATA_HOME/applications/e2e-browser.desktop"
  printf '[Default Applications]\nx-scheme-handler/https=e2e-browser.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
  start_app
  wait_for "the page with the link" '.kind == "context-menu-ready"' 60 >/dev/null || return 0
  find_main_window || return 0
  eval "$(xdotool getwindowgeometry --shell "$main_window")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
  if ! wait_popup >/dev/null; then
    bad "the right-click menu is on screen"
    return 0
  fi
  ok "the right-click menu is on screen"
  xdotool key Down Return
  for i in $(seq 100); do
    [ -s "$opened" ] && break
    sleep 0.1
  done
  check "Open Link in Browser hands the link to the system browser, once" "$(jq -Rsc . <"$opened" 2>/dev/null || echo null)" \
    '. == "https://example.com/opened-from-the-menu\n"'
  app_alive && ok "the app runs on" || bad "the app died"
}

# wait_geometry WINDOW JQ_CONDITION: waits up to 5 s for the window's {x, y, width, height} to
# meet the condition; prints the last one seen.
wait_geometry() {
  local window=$1 cond=$2 i g X Y WIDTH HEIGHT SCREEN
  for i in $(seq 50); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    g="{\"x\": $X, \"y\": $Y, \"width\": $WIDTH, \"height\": $HEIGHT}"
    jq -e "$cond" >/dev/null 2>&1 <<<"$g" && break
    sleep 0.1
  done
  echo "$g"
}

# quit_app: SIGTERM, which ends the event loop the way Quit does; the app must end cleanly.
quit_app() {
  local status=0
  kill -TERM "$app_pid"
  wait "$app_pid" || status=$?
  if [ "$status" -eq 0 ]; then ok "SIGTERM ends the app cleanly"; else bad "SIGTERM ends the app cleanly (status $status)"; fi
}

# The main window comes back where the user left it; a remembered place on no monitor is not.
case_window_memory() {
  local state g
  start_session --redirect /login=/e2e/state
  state="$XDG_STATE_HOME/com.zuvo.app/window-state.json"
  start_app
  wait_for "main page" '.kind == "main-ready"' 60 >/dev/null || return 0
  find_main_window || return 0
  xdotool windowsize "$main_window" 900 650
  xdotool windowmove "$main_window" 150 90
  g=$(wait_geometry "$main_window" '. == {x: 150, y: 90, width: 900, height: 650}')
  check "the main window moved and resized" "$g" '. == {x: 150, y: 90, width: 900, height: 650}'
  quit_app
  if [ -f "$state" ]; then
    check "the state file holds the main window's rectangle, not the hidden tray panel" "$(cat "$state")" \
      '.windows == {main: {x: 150, y: 90, width: 900, height: 650, maximized: false}}'
  else
    bad "quitting writes $state"
  fi

  start_app
  find_main_window || return 0
  g=$(wait_geometry "$main_window" '(.x - 150 | fabs) <= 4 and (.y - 90 | fabs) <= 4 and .width == 900 and .height == 650')
  check "the next start puts the main window back where it was, as big as it was" "$g" \
    '(.x - 150 | fabs) <= 4 and (.y - 90 | fabs) <= 4 and .width == 900 and .height == 650'
  quit_app

  # As if the monitor it was on had gone.
  echo '{"windows": {"main": {"x": -5000, "y": 4000, "width": 900, "height": 650, "maximized": false}}}' >"$state"
  start_app
  find_main_window || return 0
  g=$(wait_geometry "$main_window" '.x == 190 and .y == 75')
  check "a remembered place on no monitor: the size kept, centred on the screen" "$g" \
    '.x == 190 and .y == 75 and .width == 900 and .height == 650'
  quit_app

  echo '{"windows": {"main": {"x": "left", "y": null}}' >"$state"
  start_app
  find_main_window || return 0
  app_alive && ok "a corrupt state file is ignored" || bad "a corrupt state file kills the app"
  g=$(wait_geometry "$main_window" '.width == 1200 and .height == 800')
  check "a corrupt state file gives the configured size" "$g" '.width == 1200 and .height == 800'
}

# The service is down when the app starts: both windows show the offline page, and once the
# service is up they load their pages by themselves.
case_offline_start() {
  ds_private_home
  ds_start_xvfb
  ds_start_tray_host
  start_app
  wait_log "the main window shows the offline page" '^Offline page in window main: cannot reach the service' 30 || return 0
  wait_log "the tray panel shows the offline page" '^Offline page in window tray: cannot reach the service' 30 || return 0
  find_main_window || return 0
  ds_start_devservice "$service_bin"
  local r
  r=$(wait_for "the main window loads its page by itself" '.kind == "loaded" and .path == "/login"' 45) || return 0
  check "the main page has the bridge again" "$r" '.bridge == true'
  r=$(wait_for "the tray panel loads its page by itself" '.kind == "loaded" and .path == "/tray"' 45) || return 0
  check "the tray panel's page has the bridge again" "$r" '.bridge == true'
}

# The service answers 503 with a Retry-After to a page the user opened: the offline page waits as
# long as asked, and when the service is back, the page the user wanted loads (not the first page).
case_offline_retry_after() {
  start_session --redirect /login=/e2e/outage
  start_app
  wait_for "the service goes down" '.kind == "outage-started"' 60 >/dev/null || return 0
  wait_log "the main window shows the offline page, waiting as long as the service asked" \
    '^Offline page in window main: the service is temporarily unavailable; trying again in 3 s' 30 || return 0
  curl -fsS -d "" "http://127.0.0.1:3000/e2e-outage-end" >/dev/null
  wait_for "the page the user wanted loads by itself" '.kind == "loaded" and .path == "/settings"' 30 >/dev/null || return 0
  local starts
  starts=$(ds_reports 0 | jq '[.[] | select(.report.kind == "outage-started")] | length')
  check "the first page was not loaded again" "$starts" '. == 1'
}

# The service asks for five minutes: only a click on "Try again" brings the wanted page back within
# the case.
case_offline_try_again() {
  start_session --redirect "/login=/e2e/outage?retry-after=300"
  start_app
  wait_for "the service goes down" '.kind == "outage-started"' 60 >/dev/null || return 0
  wait_log "the main window shows the offline page for five minutes" \
    '^Offline page in window main: the service is temporarily unavailable; trying again in 300 s' 30 || return 0
  curl -fsS -d "" "http://127.0.0.1:3000/e2e-outage-end" >/dev/null
  find_main_window || return 0
  local X Y WIDTH HEIGHT
  # The button sits just below the middle of the window (under the menu bar, the page is centred).
  eval "$(xdotool getwindowgeometry --shell "$main_window")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2 + 39)) click 1
  wait_for "Try again loads the page the user wanted" '.kind == "loaded" and .path == "/settings"' 30 >/dev/null || return 0
}

# ---- Wayland: the same app on a headless wlroots compositor (sway), no X server at all ----

wl_pointer="$(dirname "$send_close")/zuvo-e2e-wl-pointer"

start_wayland_session() {
  ds_private_home
  ds_start_wayland
  ds_start_devservice "$service_bin" --redirect /login=/e2e/wayland --redirect /tray=/e2e/wayland-panel
}

# The app's toplevels as sway lists them: "app_id title" a line.
sway_windows() { swaymsg -t get_tree | jq -r '.. | objects | select(.type? == "con" and .app_id? != null) | "\(.app_id) \(.name)"'; }

no_criticals() {
  if grep -q CRITICAL "$DS_TMP/app.log"; then
    bad "nothing critical is printed (got: $(grep CRITICAL "$DS_TMP/app.log" | head -n 3))"
  else
    ok "nothing critical is printed"
  fi
}

# The colour of one pixel of a screenshot, as six hex digits.
pixel_at() { convert "$1" -format '%[hex:u.p{'"$2,$3"'}]' info:- | cut -c1-6 | tr 'A-F' 'a-f'; }

case_wayland_panel() {
  start_wayland_session
  start_app
  local r shot="$DS_TMP/wayland.png" colours
  r=$(wait_for "the main page on Wayland" '.kind == "wayland-ready"' 60) || return 0
  [ -z "${DISPLAY:-}" ] && ok "no X display in the session" || bad "an X display is set: $DISPLAY"
  check "the compositor's one output is the only monitor" "$r" \
    '(.monitors.value | length) == 1 and .monitors.value[0].size == {width: 1280, height: 800}'
  check "the pointer's place on the screen is an error, not a made-up point" "$r" \
    '.cursor.ok == false and (.cursor.error | test("not available"))'
  if sway_windows | grep -qx 'zuvo Zuvo'; then ok "the main window is a Wayland toplevel"; else bad "the main window is a Wayland toplevel (got: $(sway_windows))"; fi
  wait_for "the panel is hidden at start" '.kind == "panel-visibility" and .outcome == {ok: true, value: false}' 20 >/dev/null || return 0
  wait_for "the panel's page loads" '.kind == "panel-ready" and .bridge == true' 30 >/dev/null || return 0

  # No tray to click here: View › Show/Hide Companion, clicked where the default theme draws them
  # on the 1280x800 output. (Keys cannot do it on headless sway: it leaves the keyboard on the
  # main window while a menu is open, so Return reaches the menu bar and not the open menu.) On a
  # busy machine the menu may open after the second click: a click on the page closes it, and the
  # pair is tried again.
  local attempt shown=0
  for attempt in 1 2 3; do
    "$wl_pointer" 1280 800 162 12 250 169 || { bad "the virtual pointer clicks"; return 0; }
    if ds_wait_report '.kind == "panel-visibility" and .outcome == {ok: true, value: true}' 10 >/dev/null; then
      shown=1
      break
    fi
    "$wl_pointer" 1280 800 640 600 || true
  done
  [ "$shown" = 1 ] && ok "View › Show/Hide Companion shows the panel" || { bad "View › Show/Hide Companion shows the panel"; return 0; }
  if sway_windows | grep -q 'Zuvo Tray'; then bad "the panel is a layer surface, not a toplevel"; else ok "the panel is a layer surface, not a toplevel"; fi

  # Until a tray click places it, the panel sits at the output's top-right corner.
  local i colour=""
  for i in $(seq 50); do
    grim "$shot" 2>/dev/null && colour=$(pixel_at "$shot" 1270 10)
    [ "$colour" = d0208a ] && break
    sleep 0.2
  done
  colours=$(identify -format '%k' "$shot" 2>/dev/null || echo 0)
  [ "$colours" -gt 1 ] && ok "the screenshot is not blank ($colours colours)" || bad "the screenshot is blank"
  [ "$colour" = d0208a ] && ok "the panel is at the top-right corner" || bad "the panel is at the top-right corner (pixel $colour)"
  [ "$(pixel_at "$shot" 10 790)" != d0208a ] && ok "the panel covers only its corner" || bad "the panel covers the bottom-left corner"
  no_criticals
  app_alive && ok "the app runs on" || bad "the app died"
}

case_wayland_deep_link() {
  start_wayland_session
  start_app
  local r
  r=$(wait_for "the main page on Wayland" '.kind == "wayland-ready"' 60) || return 0
  check "no link before one is opened" "$r" '.links == {ok: true, value: null}'
  if timeout 20 "$app_bin" -- 'zuvo://auth/callback?second=1'; then ok "a second start hands its link over and ends"; else bad "a second start did not end well"; fi
  r=$(wait_for "the second start's link reaches the running app" '.kind == "links" and .outcome.value != null' 20) || return 0
  check "the running app has the link" "$r" '.outcome == {ok: true, value: ["zuvo://auth/callback?second=1"]}'
  if timeout 20 gio open 'zuvo://auth/callback?gio=1'; then ok "gio open hands the link over"; else bad "gio open failed"; fi
  r=$(wait_for "the link reaches the running app" \
    '.kind == "links" and .outcome.value == ["zuvo://auth/callback?gio=1"]' 20) || return 0
  ok "a zuvo:// link reaches the running app"
  [ "$(sway_windows | grep -c '^zuvo ')" = 1 ] && ok "one main window: the second start opened none" || bad "windows: $(sway_windows)"
  no_criticals
  app_alive && ok "the first instance runs on" || bad "the app died"
}

# ---- window keys: reload, zoom, find (the page /e2e/keys reports loads, its size, selections) ----


# Starts the app on the keys page and gives the page the keyboard, as a click into it would.
start_keys_page() {
  local X Y WIDTH HEIGHT
  start_app
  find_main_window || return 1
  eval "$(xdotool getwindowgeometry --shell "$main_window")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 40)) click 1
  xdotool windowfocus --sync "$main_window"
}

case_reload_keys() {
  local hit
  start_session --redirect /login=/e2e/keys
  start_keys_page || return 0
  wait_for "the keys page" '.kind == "keys-load" and .n == 1' 60 >/dev/null || return 0
  xdotool key F5
  wait_for "F5 reloads the page" '.kind == "keys-load" and .n == 2' 15 >/dev/null && ok "F5 reloads the page"
  xdotool key ctrl+r
  wait_for "Ctrl+R reloads the page" '.kind == "keys-load" and .n == 3' 15 >/dev/null && ok "Ctrl+R reloads the page"
  # This load takes Ctrl+R itself: the window must leave it be. Had it reloaded, F5 would bring load 5.
  xdotool key ctrl+r
  wait_for "the page hears the Ctrl+R it takes" '.kind == "keys-kept" and .n == 3' 15 >/dev/null || return 0
  xdotool key F5
  hit=$(wait_for "F5 reloads the page again" '.kind == "keys-load" and .n >= 4' 15) || return 0
  check "a Ctrl+R the page took does not reload it" "$hit" '.n == 4'
  app_alive && ok "the app runs on" || bad "the app died"
}

case_zoom_keys() {
  local state hit since width0 level
  start_session --redirect /login=/e2e/keys
  state="$XDG_STATE_HOME/com.zuvo.app/zoom.json"
  start_keys_page || return 0
  hit=$(wait_for "the keys page" '.kind == "keys-load" and .n == 1' 60) || return 0
  width0=$(jq .innerWidth <<<"$hit")
  since=$(report_count)
  # Each key's level, told by the page's width in CSS pixels: the window's width over the level.
  for step in "ctrl+equal 1.1" "ctrl+plus 1.25" "ctrl+minus 1.1" "ctrl+0 1" "ctrl+KP_Add 1.1" "ctrl+KP_Add 1.25"; do
    set -- $step
    level=$2
    xdotool key "$1"
    hit=$(wait_since "$since" "$1 zooms to $level" \
      ".kind == \"keys-size\" and ((.innerWidth * $level - $width0) | fabs) <= 3" 15) || return 0
    ok "$1 zooms the page to $level"
    since=$(jq .seq <<<"$hit")
  done
  quit_app
  if [ -f "$state" ]; then check "the zoom level is kept" "$(cat "$state")" '. == {zoom: 1.25}'; else bad "zooming writes $state"; fi

  since=$(report_count)
  start_app
  hit=$(wait_since "$since" "the page after a restart" '.kind == "keys-load"' 60) || return 0
  check "the next start shows the page at the kept level" "$(jq .report <<<"$hit")" \
    "((.innerWidth * 1.25 - $width0) | fabs) <= 3"
  quit_app

  echo '{"zoom": "huge"}' >"$state"
  since=$(report_count)
  start_app
  hit=$(wait_since "$since" "the page with a bad zoom file" '.kind == "keys-load"' 60) || return 0
  check "a bad zoom file gives the normal size" "$(jq .report <<<"$hit")" ".innerWidth == $width0"
  app_alive && ok "the app runs on" || bad "the app died"
}

case_find_keys() {
  local hit since height0
  start_session --redirect /login=/e2e/keys
  start_keys_page || return 0
  hit=$(wait_for "the keys page" '.kind == "keys-load" and .n == 1' 60) || return 0
  height0=$(jq .innerHeight <<<"$hit")
  since=$(report_count)
  xdotool key ctrl+f
  hit=$(wait_since "$since" "Ctrl+F opens the find bar" ".kind == \"keys-size\" and .innerHeight < $height0" 15) || return 0
  ok "Ctrl+F opens a find bar above the page"
  xdotool type --delay 30 needle
  # where: the paragraph holding the selected match.
  for step in ":first:typing finds the first match" "Return:second:Enter goes to the next" \
              "shift+Return:first:Shift+Enter goes back" "ctrl+g:second:Ctrl+G goes to the next" \
              "ctrl+shift+g:first:Ctrl+Shift+G goes back"; do
    IFS=: read -r key where what <<<"$step"
    [ -n "$key" ] && xdotool key "$key"
    hit=$(wait_since "$since" "$what" ".kind == \"keys-selection\" and .text == \"needle\" and .where == \"$where\"" 15) || return 0
    ok "$what"
    since=$(jq .seq <<<"$hit")
  done
  xdotool key Escape
  wait_since "$since" "Escape closes the find bar" ".kind == \"keys-size\" and .innerHeight == $height0" 15 >/dev/null &&
    ok "Escape closes the find bar"
  xdotool key x
  wait_since "$since" "the page has the keyboard again" '.kind == "keys-down" and .key == "x"' 15 >/dev/null &&
    ok "the page has the keyboard again"
}

# ---- the StatusNotifierItem tray (tests/e2e/sni_host.cpp plays the desktop's host) ----

# wait_sni_registrations N: waits until the host has seen N registrations.
wait_sni_registrations() {
  local i
  for i in $(seq 100); do
    [ "$(grep -c '^registered ' "$DS_TMP/sni-host.log" 2>/dev/null || true)" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# The XEmbed icon's window, if there is one.
xembed_icon() { xdotool search --onlyvisible --classname '^com\.zuvo\.app\.tray\.main$' 2>/dev/null | head -n1 || true; }

# sni_entry_id LABEL [PARENT_LABEL]: the exported menu entry with this label (access-key marks
# left out), at the top or in the named submenu.
sni_entry_id() {
  "$sni_host" layout | jq -r --arg l "$1" --arg p "${2:-}" '
    def plain: (.label // "") | gsub("_(?<c>.)"; "\(.c)");
    (if $p == "" then .children else (.children[] | select(plain == $p) | .children) end)
    | map(select(plain == $l)) | first | .id // empty'
}

sni_click() {
  local id
  id=$(sni_entry_id "$@")
  if [ -z "$id" ]; then
    bad "the exported menu has an entry \"$1\""
    return 1
  fi
  "$sni_host" click "$id"
}

case_tray_sni() {
  tray_hosts=sni
  start_session --redirect /login=/e2e/state
  start_app
  wait_for "main page" '.kind == "main-ready"' 60 >/dev/null || return 0
  wait_for "tray panel hidden at start" '.kind == "tray-visibility" and .outcome == {ok: true, value: false}' 20 >/dev/null || return 0
  wait_sni_registrations 1 && ok "the tray icon registers with the StatusNotifierWatcher" ||
    { bad "the tray icon registers with the StatusNotifierWatcher"; return 0; }
  [ -z "$(xembed_icon)" ] && ok "no XEmbed icon beside the item" || bad "no XEmbed icon beside the item"
  local p
  p=$("$sni_host" props) || { bad "the item's properties are readable"; return 0; }
  check "the item says what it is" "$p" \
    '.category == "ApplicationStatus" and .id == "com.zuvo.app.tray.main" and .title == "Zuvo" and .status == "Active" and .itemIsMenu == false and (.menu | startswith("/"))'
  check "the icon comes whole in several sizes, largest first" "$p" \
    '(.pixmaps | length) >= 2 and all(.pixmaps[]; .whole) and (.pixmaps | map(.width)) == (.pixmaps | map(.width) | sort | reverse)'
  check "the template icon is drawn in the theme's foreground (dark on the default light theme)" "$p" \
    '.pixmaps[0].colour != null and all(.pixmaps[0].colour[]; . < 128)'
  "$sni_host" activate 700 12
  if wait_for "Activate shows the tray panel" '.kind == "tray-visibility" and .outcome.value == true' 15 >/dev/null; then
    local panel X Y WIDTH HEIGHT
    panel=$(visible_window 'Zuvo Tray')
    eval "$(xdotool getwindowgeometry --shell "$panel")"
    check "the panel opens centred under the point the host gave" "{\"x\": $X, \"y\": $Y}" '. == {x: 570, y: 34}'
    "$sni_host" activate 700 12
    wait_for "a second Activate hides it" '.kind == "tray-visibility" and .outcome.value == false' 15 >/dev/null || true
  fi
  local before
  before=$(our_windows)
  "$sni_host" context-menu 700 12
  if wait_new_window "$before" >/dev/null; then ok "ContextMenu shows the tray menu"; else bad "ContextMenu shows the tray menu"; fi
  xdotool key Escape
  app_alive && ok "the app runs on" || bad "the app died"
}

# The menu as the host reads it, and each kind of entry chosen through it.
case_tray_sni_menu() {
  tray_hosts=sni
  start_shell || return 0
  wait_sni_registrations 1 || { bad "the tray icon registers"; return 0; }
  local layout
  layout=$("$sni_host" layout) || { bad "the exported menu is readable"; return 0; }
  check "the exported menu lists the tray menu's entries, with access keys" "$layout" '
    [.children[] | select(.type != "separator") | .label] ==
    ["_Open Zuvo", "_Show Companion", "_Active Brand: Loading…", "_Launch at Login", "S_ettings…",
     "_Check for Updates…", "_View Profile…", "S_ign Out", "_Quit Zuvo"]
    and ([.children[] | select(.type == "separator")] | length) == 4'
  check "Launch at Login is a check item, unticked" "$layout" \
    '.children[] | select(.label == "_Launch at Login") | ."toggle-type" == "checkmark" and (."toggle-state" // 0) == 0'

  sni_click "Settings…" && expect_event "Settings… from the exported menu navigates to /settings" navigate '"/settings"' 15

  local autostart="$XDG_CONFIG_HOME/autostart/Zuvo.desktop" i ticked=""
  sni_click "Launch at Login" || true
  for i in $(seq 50); do [ -f "$autostart" ] && break; sleep 0.1; done
  [ -f "$autostart" ] && ok "Launch at Login registers the app to start at login" || bad "Launch at Login writes $autostart"
  for i in $(seq 50); do
    ticked=$("$sni_host" layout | jq '.children[] | select(.label == "_Launch at Login") | ."toggle-state"')
    [ "$ticked" = 1 ] && break
    sleep 0.1
  done
  [ "$ticked" = 1 ] && ok "the host sees Launch at Login ticked" || bad "the host sees Launch at Login ticked (got $ticked)"

  curl -fsS -X POST -d '{"kind": "push-menu-state"}' http://127.0.0.1:3000/report >/dev/null
  wait_for "the page pushes the menu state" '.kind == "menu-state-pushed"' 20 >/dev/null || return 0
  local brands=""
  for i in $(seq 50); do
    brands=$("$sni_host" layout | jq -c '[.children[] | select(."children-display" == "submenu") | .label, [.children[] | .label, (."toggle-state" // 0)]]')
    [ "$brands" = '["_Active Brand: Beta",["_Alpha",0,"_Beta",1,"_Gamma",0]]' ] && break
    sleep 0.1
  done
  check "the brand submenu lists the pushed brands, the active one ticked" "$brands" \
    '. == ["_Active Brand: Beta", ["_Alpha", 0, "_Beta", 1, "_Gamma", 0]]'
  sni_click Gamma "Active Brand: Beta" && expect_event "a brand chosen from the exported menu" brand-changed '"b3"' 15

  "$send_close" "$main_window"
  for i in $(seq 50); do [ -z "$(visible_window Zuvo)" ] && break; sleep 0.1; done
  [ -z "$(visible_window Zuvo)" ] || bad "closing the main window hides it"
  sni_click "Open Zuvo" || true
  find_main_window && ok "Open Zuvo brings the closed main window back"

  sni_click "Quit Zuvo" || return 0
  app_ends "Quit Zuvo ends the app"
}

# The icon follows the tray hosts as they come and go, and a desktop without any is told once.
case_tray_switch() {
  tray_hosts=none
  start_session --redirect /login=/e2e/state
  start_app
  wait_for "main page" '.kind == "main-ready"' 60 >/dev/null || return 0
  local notice='No tray was found on this desktop, so the Zuvo icon and its menu cannot be shown.' i
  for i in $(seq 100); do grep -qF "$notice" "$DS_TMP/app.log" && break; sleep 0.1; done
  check "with no tray at all the app says so" "$(grep -cF "$notice" "$DS_TMP/app.log" || true)" '. == 1'

  ds_start_sni_host "$sni_host" || { bad "the stand-in host starts"; return 0; }
  wait_sni_registrations 1 && ok "a watcher that comes later gets the item" || bad "a watcher that comes later gets the item"
  ds_stop_pid "$DS_SNI_HOST_PID"
  ds_start_tray_host
  if tray_icon_geometry >/dev/null; then ok "when the watcher goes the icon docks in the XEmbed tray"; else bad "when the watcher goes the icon docks in the XEmbed tray"; fi

  ds_start_sni_host "$sni_host" || { bad "the stand-in host starts again"; return 0; }
  wait_sni_registrations 1 && ok "a new watcher gets the item again" || bad "a new watcher gets the item again"
  for i in $(seq 50); do [ -z "$(xembed_icon)" ] && break; sleep 0.1; done
  [ -z "$(xembed_icon)" ] && ok "the XEmbed icon leaves when the item takes over" || bad "the XEmbed icon leaves when the item takes over"
  "$sni_host" activate 700 12
  wait_for "Activate on the new item shows the tray panel" '.kind == "tray-visibility" and .outcome.value == true' 15 >/dev/null || true
  check "the app said it only once" "$(grep -cF "$notice" "$DS_TMP/app.log" || true)" '. == 1'
}

# Starts the stand-in notification service on the private bus; it writes every call to $notices.
notices=""
start_notification_service() {
  local i
  notices="$DS_TMP/notices.jsonl"
  "$(dirname "$send_close")/zuvo-e2e-notifications" "$notices" >"$DS_TMP/notices.out" 2>&1 &
  ds_track $!
  for i in $(seq 50); do
    [ -f "$notices" ] && return 0
    sleep 0.1
  done
  bad "the stand-in notification service owns its name on the bus"
  return 1
}

# wait_notice JQ_CONDITION: waits up to 20 s for a Notify call the condition holds for; prints it.
wait_notice() {
  local i hit
  for i in $(seq 200); do
    hit=$(jq -c "select(.call == \"Notify\" and ($1))" "$notices" 2>/dev/null | head -n1)
    [ -n "$hit" ] && { echo "$hit"; return 0; }
    sleep 0.1
  done
  echo '{}'
  return 1
}

# Clicks the notification with ID as the desktop does: the service announces ACTION on it.
click_notice() {
  dbus-send --session --print-reply --dest=org.freedesktop.Notifications /org/freedesktop/Notifications \
    org.zuvo.E2E.Notifications.Invoke "uint32:$1" "string:$2" >/dev/null
}

# click_in_main FRACTION: clicks the main window's page at FRACTION of its width, half way down.
click_in_main() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$main_window")"
  xdotool mousemove "$(jq -n "$X + $WIDTH * $1 | floor")" $((Y + HEIGHT / 2)) click 1
}

case_notifications() {
  start_session --redirect /login=/e2e/notify
  start_notification_service || return 0
  start_app
  local r n i
  wait_for "own page" '.kind == "notice-own-ready"' 60 >/dev/null || return 0
  find_main_window || return 0
  # The own page asks on a click, shows a notification and hides the window.
  click_in_main 0.5
  r=$(wait_for "own page" '.kind == "notice-own"' 30) || return 0
  check "the own origin may show notifications, granted before it asks and when it asks" "$r" \
    '.permission == "granted" and .asked == "granted" and .shown != "error" and .hidden.ok == true'
  n=$(wait_notice '.summary == "Export ready"') || bad "the page's notification reaches the desktop"
  check "it comes with its text, the application's desktop entry and icon, and a click action" "$n" \
    '.body == "Brand kit: 2 logos\nready to download" and .desktopEntry == "com.zuvo.app" and .imagePath == "com.zuvo.app" and (.actions | index("default")) != null'
  for i in $(seq 50); do
    [ -z "$(visible_window Zuvo)" ] && break
    sleep 0.1
  done
  [ -z "$(visible_window Zuvo)" ] || bad "the page hid the main window"
  click_notice "$(jq -r .id <<<"$n")" default || bad "the notification can be clicked"
  wait_for "the click reaches the page" '.kind == "notice-clicked"' 20 >/dev/null && ok "the click reaches the page"
  find_main_window && ok "a click on the notification brings the main window back"
  wait_for "foreign page" '.kind == "notice-foreign-ready"' 30 >/dev/null || return 0
  click_in_main 0.5
  r=$(wait_for "foreign page" '.kind == "notice-foreign"' 30) || return 0
  check "a foreign page is refused notifications" "$r" \
    '.origin == "http://127.0.0.1:3001" and .permission != "granted" and .asked == "denied" and .shown != "shown"'
  check "both answers are the application's" \
    "$(grep '^Web permission ' "$DS_TMP/app.log" | jq -Rsc .)" \
    '. == "Web permission allowed: notifications, asked in a page of http://127.0.0.1:3000\nWeb permission refused: notifications, asked in a page of http://127.0.0.1:3001\n"'
  check "nothing of the foreign page reaches the desktop" \
    "$(jq -sc 'map(select(.call == "Notify") | .summary)' "$notices")" '. == ["Export ready"]'
  app_alive && ok "the app runs on" || bad "the app died"
}

# The app's web processes (the engine names them WebKitWebProcess, cut to 15 characters), one id a line.
web_processes() {
  local p
  for p in $(ds_descendants "$app_pid"); do
    [ "$(cat "/proc/$p/comm" 2>/dev/null)" = WebKitWebProces ] && echo "$p"
  done
  return 0
}

# own_window_reports SINCE: the own-window page's reports from report number SINCE on, as one array.
own_window_reports() { ds_reports "$1" | jq -c '[.[] | .report | select(.kind == "own-window")]'; }

# wait_both_windows SINCE SECONDS: prints the own-window reports once both windows have sent one.
wait_both_windows() {
  local since=$1 seconds=$2 i got
  for i in $(seq $((seconds * 10))); do
    got=$(own_window_reports "$since")
    if jq -e 'any(.[]; .decorated == {ok: true, value: true}) and any(.[]; .decorated == {ok: true, value: false})' \
      >/dev/null <<<"$got"; then
      echo "$got"
      return 0
    fi
    sleep 0.1
  done
  echo "$got"
  return 1
}

case_web_process_crash() {
  start_session --redirect /login=/e2e/own-window --redirect /tray=/e2e/own-window
  start_app
  local r pids count since
  if ! r=$(wait_both_windows 0 60); then
    bad "both windows load their page with its own bridge (got $r)"
    return 0
  fi
  ok "both windows load their page, each page's calls reach its own window"
  pids=$(web_processes)
  count=$(grep -c . <<<"$pids" || true)
  check "both windows share one web process" "$count" '. == 1'
  since=$(ds_reports 0 | jq length)
  # shellcheck disable=SC2086
  kill -9 $pids
  if r=$(wait_both_windows "$since" 45); then
    ok "after the web process died, both windows' pages came back with their own bridge"
  else
    bad "after the web process died, both windows' pages came back (got $r)"
  fi
  app_alive && ok "the app runs on after its web process died" || bad "the app died with its web process"
}

# A StatusNotifierItem host on Wayland (waybar's and most Wayland bars' way): the icon registers,
# Activate toggles the panel (a layer surface), the exported menu is readable and Quit works; the
# main window's close hides it, as a tray is there to bring it back.
case_wayland_sni() {
  ds_private_home
  ds_start_wayland
  ds_start_devservice "$service_bin" --redirect /login=/e2e/state
  ds_start_sni_host "$sni_host" || { bad "the stand-in host starts"; return 0; }
  start_app
  wait_for "main page on Wayland" '.kind == "main-ready"' 60 >/dev/null || return 0
  wait_sni_registrations 1 && ok "the tray icon registers on Wayland" || { bad "the tray icon registers on Wayland"; return 0; }
  "$sni_host" activate 700 12
  wait_for "Activate shows the tray panel" '.kind == "tray-visibility" and .outcome.value == true' 15 >/dev/null || return 0
  [ "$(swaymsg -t get_tree | jq '[.. | objects | select(.app_id? == "zuvo" and .name? == "Zuvo Tray")] | length')" = 0 ] &&
    ok "the panel is no ordinary window (a layer surface)" || bad "the panel is an ordinary window"
  "$sni_host" activate 700 12
  wait_for "a second Activate hides it" '.kind == "tray-visibility" and .outcome.value == false' 15 >/dev/null || true
  local layout
  layout=$("$sni_host" layout) || { bad "the exported menu is readable"; return 0; }
  check "the exported menu is readable on Wayland" "$layout" '[.children[] | .label] | index("_Quit Zuvo") != null'
  sni_click "Quit Zuvo" || return 0
  app_ends "Quit Zuvo from the exported menu ends the app" || return 0
  no_criticals
}

type "case_$case_name" >/dev/null 2>&1 || { echo "unknown case: $case_name" >&2; exit 2; }
"case_$case_name"
echo "$case_name: $(failures) failed"
