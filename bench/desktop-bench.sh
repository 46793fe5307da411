# Shared by the desktop benchmarks (run-bench.sh, run-footprint-bench.sh); sourced, not run.
# Expects `root` and `build` set by the script that sources it.
# shellcheck source=../scripts/lib/desktop-session.sh
source "$root/scripts/lib/desktop-session.sh"

# bench_session "$@": builds what the benchmarks run (unless BUILD is 0), then re-runs the calling
# script inside its own isolated session (network namespace, private bus) with Xvfb and a private
# home. Outside, it does not return; inside, it returns with the session up.
bench_session() {
  if [ -z "${DS_BUS:-}" ] && [ "${ZUVO_BENCH_BUILD:-1}" = 1 ]; then
    "$root/scripts/install-deps"
    cmake -S "$root" -B "$build" -DZUVO_DEV_BUILD=ON >/dev/null
    cmake --build "$build" -j2 --target zuvo zuvo-devservice zuvo-bench-bare-webview >/dev/null
  fi
  ds_isolate bash "$0" "$@"
  trap ds_cleanup EXIT
  ds_private_home
  ds_start_xvfb
}

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
