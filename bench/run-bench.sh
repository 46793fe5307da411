#!/usr/bin/env bash
# Desktop benchmarks, each side by side with the bare WebKitGTK program in the same session:
#   round trip: sequential latency and 10,000 concurrent calls of a trivial command;
#   start-up:   process start until the main window's /login page has loaded.
# Runs alternate (app, bare, app, bare, ...) so that machine load hits both alike; medians are
# printed with the ratios. Builds the development build first.
#   usage: bench/run-bench.sh [ROUNDS]   (default 5)
#   ZUVO_BENCH_STARTUP=0 skips the start-up rounds (quicker when only the bridge changed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${ZUVO_BUILD_DIR:-$root/build}"
rounds=${1:-5}
# shellcheck source=desktop-bench.sh
source "$root/bench/desktop-bench.sh"
bench_session "$@"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# run_one PROGRAM... : starts it, waits for the next matching report, stops it; prints the entry.
run_until() {
  local filter=$1 seconds=$2
  shift 2
  local since pid entry
  since=$(ds_reports 0 | jq 'length')
  "$@" >>"$DS_TMP/programs.log" 2>&1 &
  pid=$!
  ds_track "$pid"
  entry=""
  local deadline=$(($(now_ms) + seconds * 1000))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    entry=$(ds_reports "$since" | jq -c "[.[] | select(.report | $filter)] | first // empty")
    [ -n "$entry" ] && break
    sleep 0.05
  done
  ds_stop_pid "$pid"
  [ -n "$entry" ] || { ds_log "no report from $1"; return 1; }
  echo "$entry"
}

# round_trip FILE PROGRAM...: runs one round-trip page, appends "sequential concurrent" to FILE.
round_trip() {
  local file=$1
  shift
  run_until '.kind == "bench-roundtrip"' 180 "$@" |
    jq -r '.report | "\(.sequentialMedianMs) \(.concurrentMs)"' >>"$DS_TMP/$file"
}

restart_service() {
  [ -n "${service_pid:-}" ] && ds_stop_pid "$service_pid"
  ds_start_devservice "$build/bin/zuvo-devservice" "$@"
  service_pid=${DS_PIDS[-1]}
}

# The app keeps its single-instance name and web data in the temporary home; both programs start
# cold each round because every round gets a fresh cache folder.
fresh_cache() { rm -rf "$XDG_CACHE_HOME" "$XDG_DATA_HOME/zuvo" "$XDG_DATA_HOME/webkitgtk" && mkdir -p "$XDG_CACHE_HOME"; }

: >"$DS_TMP/rt-bridge" ; : >"$DS_TMP/rt-bare"; : >"$DS_TMP/rt-scripts"; : >"$DS_TMP/rt-text"; : >"$DS_TMP/st-app"; : >"$DS_TMP/st-bare"
startup=${ZUVO_BENCH_STARTUP:-1}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for round in $(seq "$rounds"); do
  ds_log "round $round/$rounds: round trip"
  restart_service --redirect /login=/bench/bridge
  round_trip rt-bridge "$build/bin/zuvo"
  round_trip rt-bare "$build/bin/zuvo-bench-bare-webview" http://127.0.0.1:3000/bench/bare
  # The bare page again, answered the plain-text way the app answers (reply error message).
  round_trip rt-text "$build/bin/zuvo-bench-bare-webview" --text-replies http://127.0.0.1:3000/bench/bare-text
  # The bridge scripts with a fixed native answer: splits the bridge's cost between page and runtime.
  round_trip rt-scripts "$build/bin/zuvo-bench-bare-webview" --bridge-scripts http://127.0.0.1:3000/bench/bridge

  [ "$startup" = 1 ] || continue
  ds_log "round $round/$rounds: start-up"
  restart_service
  fresh_cache
  t0=$(now_ms)
  at=$(run_until '.kind == "loaded" and .path == "/login"' 60 "$build/bin/zuvo" | jq .at_ms)
  echo $((at - t0)) >>"$DS_TMP/st-app"
  fresh_cache
  t0=$(now_ms)
  at=$(run_until '.kind == "loaded" and .path == "/login"' 60 "$build/bin/zuvo-bench-bare-webview" http://127.0.0.1:3000/login | jq .at_ms)
  echo $((at - t0)) >>"$DS_TMP/st-bare"
done

seq_bridge=$(cut -d' ' -f1 "$DS_TMP/rt-bridge" | median)
seq_bare=$(cut -d' ' -f1 "$DS_TMP/rt-bare" | median)
con_bridge=$(cut -d' ' -f2 "$DS_TMP/rt-bridge" | median)
con_bare=$(cut -d' ' -f2 "$DS_TMP/rt-bare" | median)
seq_scripts=$(cut -d' ' -f1 "$DS_TMP/rt-scripts" | median)
con_scripts=$(cut -d' ' -f2 "$DS_TMP/rt-scripts" | median)
seq_text=$(cut -d' ' -f1 "$DS_TMP/rt-text" | median)
con_text=$(cut -d' ' -f2 "$DS_TMP/rt-text" | median)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo "rounds: $rounds (medians); load average (1/5/15 min) before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "round trip, sequential: bridge $seq_bridge ms, bare $seq_bare ms, ratio $(ratio "$seq_bridge" "$seq_bare") (goal <= 1.2)"
echo "round trip, 10000 concurrent: bridge $con_bridge ms, bare $con_bare ms, throughput ratio $(ratio "$con_bare" "$con_bridge") (goal >= 0.9)"
echo "  (bridge scripts alone, fixed native answer: sequential $seq_scripts ms, concurrent $con_scripts ms)"
echo "  (bare page answered through the reply's error message, as the app answers: sequential $seq_text ms," \
  "concurrent $con_text ms; bridge ratios against it: sequential $(ratio "$seq_bridge" "$seq_text")," \
  "throughput $(ratio "$con_text" "$con_bridge"))"
if [ "$startup" = 1 ]; then
  st_app=$(median <"$DS_TMP/st-app")
  st_bare=$(median <"$DS_TMP/st-bare")
  echo "start-up to /login loaded: app $st_app ms, bare $st_bare ms, ratio $(ratio "$st_app" "$st_bare") (goal <= 1.15)"
fi
# The same ratios taken per round (app and bare ran back to back) and then the median: less
# sensitive to load that changed between rounds.
paired() { paste -d' ' "$DS_TMP/rt-bridge" "$DS_TMP/rt-bare" | awk "{print $1}" | median; }
echo "per-round ratios (median): sequential $(paired '$1 / $3'), throughput $(paired '$4 / $2')"
echo "raw: bridge [$(tr '\n' ';' <"$DS_TMP/rt-bridge")] bare [$(tr '\n' ';' <"$DS_TMP/rt-bare")] scripts [$(tr '\n' ';' <"$DS_TMP/rt-scripts")] text [$(tr '\n' ';' <"$DS_TMP/rt-text")] start app [$(tr '\n' ' ' <"$DS_TMP/st-app")] bare [$(tr '\n' ' ' <"$DS_TMP/st-bare")]"
