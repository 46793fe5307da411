#!/usr/bin/env bash
# Desktop footprint, side by side with the bare WebKitGTK program in the same session:
#   memory: PSS of the whole process tree (the program, its web, network and sandbox processes),
#           summed from /proc/<pid>/smaps_rollup once the pages have loaded and settled; also its
#           anonymous part (Pss_Anon), which other programs mapping the same libraries cannot
#           shrink: on a shared machine the file-backed part moves with what else runs;
#   idle:   clock ticks (utime + stime from /proc/<pid>/stat) the whole tree spends in 30 s of idling.
# The app counts with both of its windows loaded (the main window and the hidden tray panel); the
# bare program is one window on the same page. Runs alternate (app, bare, app, bare, ...) so machine
# load hits both alike; medians are printed with the ratios. Builds the development build first.
#   usage: bench/run-footprint-bench.sh [ROUNDS]   (default 3)
#   ZUVO_BENCH_IDLE_S (default 30), ZUVO_BENCH_SETTLE_S (default 10): idle window, settling time;
#   ZUVO_BENCH_BUILD=0 measures the programs in ZUVO_BUILD_DIR/bin as they are (e.g. a copy of an
#   earlier build) without building; ZUVO_BENCH_BASELINE=PATH also measures an earlier app binary
#   in every round, between the two, to compare a change with what came before.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${ZUVO_BUILD_DIR:-$root/build}"
rounds=${1:-3}
idle_s=${ZUVO_BENCH_IDLE_S:-30}
settle_s=${ZUVO_BENCH_SETTLE_S:-10}
# shellcheck source=desktop-bench.sh
source "$root/bench/desktop-bench.sh"
bench_session "$@"
# The app's tray icon needs a host to live in, as on a desktop; the host is not counted.
ds_start_tray_host
ds_start_devservice "$build/bin/zuvo-devservice"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
tree() { echo "$1"; ds_descendants "$1"; }

# "PSS ANON" in KiB, summed over every process of the tree under PID.
tree_pss() {
  local p
  for p in $(tree "$1"); do cat "/proc/$p/smaps_rollup" 2>/dev/null || true; done |
    awk '$1 == "Pss:" {p += $2} $1 == "Pss_Anon:" {a += $2} END {print p + 0, a + 0}'
}

# "PID NAME TICKS" for every process of the tree under PID; the name is the part between the
# parentheses, the ticks the fields after it that hold user and system time.
tree_ticks() {
  local p line
  for p in $(tree "$1"); do
    line=$(cat "/proc/$p/stat" 2>/dev/null) || continue
    local name=${line#*(}
    name=${name%)*}
    local rest=${line##*) }
    # shellcheck disable=SC2086
    set -- $rest
    echo "$p ${name// /_} $((${12} + ${13}))"
  done
}

# waits until every path in PATHS has reported "loaded" since report SINCE (at most 60 s).
wait_loaded() {
  local since=$1 paths=$2 i
  for i in $(seq 600); do
    if ds_reports "$since" | jq -e --argjson want "$paths" \
      '[.[] | select(.report.kind == "loaded") | .report.path] as $got | all($want[]; . as $p | $got | index($p))' \
      >/dev/null; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

fresh_cache() { rm -rf "$XDG_CACHE_HOME" "$XDG_DATA_HOME/zuvo" "$XDG_DATA_HOME/webkitgtk" && mkdir -p "$XDG_CACHE_HOME"; }

# measure NAME PATHS PROGRAM...: one round: start, wait for the pages, settle, measure, stop.
measure() {
  local name=$1 paths=$2
  shift 2
  fresh_cache
  local since pid
  since=$(ds_reports 0 | jq 'length')
  "$@" >>"$DS_TMP/programs.log" 2>&1 &
  pid=$!
  ds_track "$pid"
  wait_loaded "$since" "$paths" || { ds_log "$name: pages $paths did not load"; ds_stop_pid "$pid"; return 1; }
  sleep "$settle_s"
  local pss anon procs web
  read -r pss anon < <(tree_pss "$pid")
  procs=$(tree "$pid" | wc -l)
  web=$(for p in $(tree "$pid"); do cat "/proc/$p/comm" 2>/dev/null; done | grep -c '^WebKitWebProces' || true)
  tree_ticks "$pid" >"$DS_TMP/ticks-before"
  sleep "$idle_s"
  tree_ticks "$pid" >"$DS_TMP/ticks-after"
  # A process that started during the window counts from zero.
  join -a 2 -e 0 -o 2.2,1.3,2.3 <(sort "$DS_TMP/ticks-before") <(sort "$DS_TMP/ticks-after") |
    awk '{print $1, $3 - $2}' >"$DS_TMP/ticks-spent"
  local ticks per
  ticks=$(awk '{s += $2} END {print s + 0}' "$DS_TMP/ticks-spent")
  per=$(awk '{printf "%s%s:%d", (NR > 1 ? " " : ""), $1, $2}' "$DS_TMP/ticks-spent")
  ds_stop_pid "$pid"
  echo "$pss $ticks $anon" >>"$DS_TMP/$name"
  ds_log "$name: PSS $((pss / 1024)) MiB (anonymous $((anon / 1024)) MiB) in $procs processes ($web web processes), idle $ticks ticks in ${idle_s} s [$per]"
}

: >"$DS_TMP/app"; : >"$DS_TMP/bare"; : >"$DS_TMP/baseline"
baseline=${ZUVO_BENCH_BASELINE:-}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for round in $(seq "$rounds"); do
  ds_log "round $round/$rounds"
  measure app '["/login", "/tray"]' "$build/bin/zuvo"
  [ -z "$baseline" ] || measure baseline '["/login", "/tray"]' "$baseline"
  measure bare '["/login"]' "$build/bin/zuvo-bench-bare-webview" http://127.0.0.1:3000/login
done

mib() { awk -v k="$1" 'BEGIN {printf "%.0f", k / 1024}'; }
# column FILE N: the median of column N
column() { cut -d' ' -f"$2" "$DS_TMP/$1" | median; }
echo "rounds: $rounds (medians); load average (1/5/15 min) before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "memory, PSS of the process tree: app $(mib "$(column app 1)") MiB, bare $(mib "$(column bare 1)") MiB," \
  "ratio $(ratio "$(column app 1)" "$(column bare 1)") (goal <= 1.1)"
echo "  anonymous part: app $(mib "$(column app 3)") MiB, bare $(mib "$(column bare 3)") MiB," \
  "ratio $(ratio "$(column app 3)" "$(column bare 3)")"
# Per round (the programs ran back to back), then the median: what else ran on the machine moved
# the file-backed part of every round's PSS by up to 100 MiB.
per_round() { paste -d' ' "$DS_TMP/app" "$DS_TMP/bare" | awk "{print $1}" | median | xargs printf '%.2f'; }
echo "  per-round ratios (median): PSS $(per_round '$1 / $4'), anonymous $(per_round '$3 / $6')"
echo "idle, clock ticks in ${idle_s} s (1 tick = 1/$(getconf CLK_TCK) s): app $(column app 2), bare $(column bare 2) (goal: app <= 3)"
if [ -n "$baseline" ]; then
  echo "baseline $baseline: PSS $(mib "$(column baseline 1)") MiB (anonymous $(mib "$(column baseline 3)") MiB)," \
    "ratio to bare $(ratio "$(column baseline 1)" "$(column bare 1)"); idle $(column baseline 2) ticks"
fi
echo "raw (PSS KiB, ticks, anonymous KiB): app [$(tr '\n' ';' <"$DS_TMP/app")] bare [$(tr '\n' ';' <"$DS_TMP/bare")]" \
  "baseline [$(tr '\n' ';' <"$DS_TMP/baseline")]"
