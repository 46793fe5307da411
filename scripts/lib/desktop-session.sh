# Shared by scripts/run, the desktop end-to-end harness and the benchmarks: a private X server,
# tray host, session bus and home folder, and the development service. Every process started here
# is tracked by its id and ended by ds_cleanup, and only those.
# shellcheck shell=bash

DS_PIDS=()
DS_TMP=""
DS_WAYLAND_DIR=""

ds_log() { echo "[$(date +%H:%M:%S)] $*" >&2; }

# Re-runs the calling script in a private network namespace (its own loopback, so port 3000 can
# never collide with another developer's service) and under a private session bus. Call first,
# with "$0" "$@". Falls back to the shared network when namespaces are not available.
#
# X sockets: Xvfb listens both on an abstract socket, private to the network namespace, and on
# /tmp/.X11-unix/X<n>, which is shared. Every private network has a free :0, so parallel sessions
# all take :0 and replace (and on exit delete) each other's socket file, which is the one WebKit's
# sandboxed processes connect through: they then fail to start or reach another session's display.
# A private mount namespace with its own /tmp/.X11-unix keeps each session's socket file its own.
ds_isolate() {
  if [ -z "${DS_NETNS:-}" ]; then
    export DS_NETNS=1
    if unshare -n -m true 2>/dev/null; then
      exec unshare -n -m --propagation private -- "$@"
    fi
    if unshare -n true 2>/dev/null; then
      export DS_NETNS=net-only
      exec unshare -n -- "$@"
    fi
    export DS_NETNS=shared
  fi
  if [ "$DS_NETNS" != shared ] && [ -z "${DS_LO_UP:-}" ]; then
    export DS_LO_UP=1
    ip link set lo up
    if [ "$DS_NETNS" = 1 ]; then
      mkdir -p /tmp/.X11-unix
      mount -t tmpfs -o mode=1777 zuvo-x11 /tmp/.X11-unix || ds_log "no private /tmp/.X11-unix: parallel sessions may collide"
    fi
  fi
  if [ -z "${DS_BUS:-}" ]; then
    export DS_BUS=1
    exec dbus-run-session --config-file="$(dirname "${BASH_SOURCE[0]}")/session-bus.conf" -- "$@"
  fi
}

ds_track() { DS_PIDS+=("$1"); }

# Children first, so nothing a tracked process started outlives it.
ds_descendants() {
  local pid=$1 child
  for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do
    ds_descendants "$child"
    echo "$child"
  done
}

ds_stop_pid() {
  local pid=$1 i
  kill -0 "$pid" 2>/dev/null || return 0
  local kids
  kids=$(ds_descendants "$pid")
  kill "$pid" 2>/dev/null || true
  for i in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  for k in $kids; do kill -9 "$k" 2>/dev/null || true; done
  wait "$pid" 2>/dev/null || true
}

ds_cleanup() {
  local i
  for ((i = ${#DS_PIDS[@]} - 1; i >= 0; i--)); do ds_stop_pid "${DS_PIDS[i]}"; done
  DS_PIDS=()
  if [ -n "$DS_TMP" ] && [ -z "${DS_KEEP_TMP:-}" ]; then rm -rf "$DS_TMP"; fi
  if [ -n "$DS_WAYLAND_DIR" ]; then rm -rf "$DS_WAYLAND_DIR"; fi
}

# A temporary home: nothing the app, WebKit, GIO or tint2 writes reaches the real one.
ds_private_home() {
  DS_TMP=$(mktemp -d "${TMPDIR:-/tmp}/zuvo-desktop.XXXXXX")
  export HOME="$DS_TMP/home" XDG_CONFIG_HOME="$DS_TMP/config" XDG_CACHE_HOME="$DS_TMP/cache" \
    XDG_DATA_HOME="$DS_TMP/data" XDG_STATE_HOME="$DS_TMP/state" XDG_RUNTIME_DIR="$DS_TMP/runtime"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  export NO_AT_BRIDGE=1 GDK_BACKEND=x11 GTK_A11Y=none
}

ds_start_xvfb() {
  local fifo="$DS_TMP/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$fifo" >"$DS_TMP/xvfb.log" 2>&1 &
  ds_track $!
  local number
  if ! read -r -t 15 number <"$fifo"; then ds_log "Xvfb did not start"; return 1; fi
  export DISPLAY=":$number"
  local i
  for i in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  ds_log "Xvfb on $DISPLAY does not answer"
  return 1
}

# A Wayland session instead of Xvfb: sway on wlroots' headless backend (one 1280x800 output, no
# input devices, no Xwayland), then WAYLAND_DISPLAY, GDK_BACKEND=wayland and SWAYSOCK (for
# swaymsg) set and DISPLAY unset for what runs after. Call after ds_private_home.
#
# sway will not run as root (it refuses to start when it could regain root after dropping it), so
# as root it runs as nobody, with a runtime folder of its own outside DS_TMP, which stays private;
# the app and the tools stay root and reach its socket through a link in their XDG_RUNTIME_DIR (a
# name relative to XDG_RUNTIME_DIR is the form every Wayland client, WebKit's sandbox included,
# understands). The seat has no input devices: clients see neither pointer nor keyboard until a
# virtual one is made (wlr-virtual-pointer, zwp-virtual-keyboard).
ds_start_wayland() {
  DS_WAYLAND_DIR=$(mktemp -d "${TMPDIR:-/tmp}/zuvo-wayland.XXXXXX")
  local as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$DS_WAYLAND_DIR"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  printf 'xwayland disable\noutput HEADLESS-1 resolution 1280x800 position 0 0\ndefault_border none\n' \
    >"$DS_WAYLAND_DIR/config"
  chmod 644 "$DS_WAYLAND_DIR/config"
  env XDG_RUNTIME_DIR="$DS_WAYLAND_DIR" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    "${as_user[@]}" sway -c "$DS_WAYLAND_DIR/config" >"$DS_TMP/sway.log" 2>&1 &
  ds_track $!
  local i socket="" ipc=""
  for i in $(seq 100); do
    socket=$(find "$DS_WAYLAND_DIR" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -n1)
    ipc=$(find "$DS_WAYLAND_DIR" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n1)
    [ -n "$socket" ] && [ -n "$ipc" ] && break
    sleep 0.1
  done
  if [ -z "$socket" ] || [ -z "$ipc" ]; then
    ds_log "sway did not start: $(tail -n 5 "$DS_TMP/sway.log")"
    return 1
  fi
  ln -sf "$DS_WAYLAND_DIR/$socket" "$XDG_RUNTIME_DIR/$socket"
  export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc GDK_BACKEND=wayland
  unset DISPLAY
  for i in $(seq 100); do swaymsg -t get_outputs >/dev/null 2>&1 && return 0; sleep 0.1; done
  ds_log "sway on $socket does not answer"
  return 1
}

# A systray-only tint2 along the top edge, light like the default theme's panels, so that template
# tray icons drawn in the theme's foreground read on it. The root properties spare it its wait for
# a window manager.
ds_start_tray_host() {
  xprop -root -f _NET_NUMBER_OF_DESKTOPS 32c -set _NET_NUMBER_OF_DESKTOPS 1
  xprop -root -f _NET_CURRENT_DESKTOP 32c -set _NET_CURRENT_DESKTOP 0
  cat >"$DS_TMP/tint2rc" <<'RC'
rounded = 0
border_width = 0
background_color = #f6f5f4 100
border_color = #000000 0
panel_items = S
panel_position = top right horizontal
panel_size = 40 28
panel_margin = 0 0
panel_padding = 4 2 4
panel_background_id = 1
wm_menu = 0
panel_dock = 0
panel_layer = top
strut_policy = none
systray_padding = 2 2 4
systray_icon_size = 22
systray_sort = ascending
RC
  tint2 -c "$DS_TMP/tint2rc" >"$DS_TMP/tint2.log" 2>&1 &
  ds_track $!
}

# ds_start_devservice BIN [options...]: serves 3000 (own) and 3001 (foreign) and waits until it answers.
ds_start_devservice() {
  local bin=$1
  shift
  "$bin" --port 3000 --foreign-port 3001 "$@" >"$DS_TMP/devservice.log" 2>&1 &
  ds_track $!
  local i
  for i in $(seq 100); do
    curl -fsS "http://127.0.0.1:3000/reports?since=0" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  ds_log "devservice did not start: $(cat "$DS_TMP/devservice.log")"
  return 1
}

ds_reports() { curl -fsS "http://127.0.0.1:3000/reports?since=${1:-0}"; }

# ds_wait_report JQ_FILTER SECONDS [SINCE]: prints the first report ({seq, report}) after the first
# SINCE (default 0) for whose "report" member the filter is true, or fails after the given time.
ds_wait_report() {
  local filter=$1 seconds=$2 since=${3:-0} deadline match
  deadline=$(($(date +%s%N) / 1000000 + seconds * 1000))
  while [ $(($(date +%s%N) / 1000000)) -lt "$deadline" ]; do
    match=$(ds_reports "$since" | jq -c "[.[] | select(.report | $filter)] | first // empty" 2>/dev/null || true)
    if [ -n "$match" ]; then
      echo "$match"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# ds_start_sni_host BIN: the test's stand-in StatusNotifierItem host (tests/e2e/sni_host.cpp) owns
# org.kde.StatusNotifierWatcher on the session bus; what registers is logged to $DS_TMP/sni-host.log.
# Sets DS_SNI_HOST_PID (it is tracked too) so a test can take the host away again.
ds_start_sni_host() {
  local bin=$1 i
  "$bin" watch >"$DS_TMP/sni-host.log" 2>&1 &
  DS_SNI_HOST_PID=$!
  ds_track "$DS_SNI_HOST_PID"
  for i in $(seq 100); do
    grep -qx watching "$DS_TMP/sni-host.log" 2>/dev/null && return 0
    sleep 0.1
  done
  ds_log "the StatusNotifierItem host did not start: $(cat "$DS_TMP/sni-host.log")"
  return 1
}
