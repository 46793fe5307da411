#!/bin/sh
# Update package benchmark: verify + unpack + install of a ~100 MB bundle by the updater's code
# (`zuvoctl update install-local`, which runs exactly what the app runs after the download) against
# `minisign -V` followed by `tar -xzf` on the same package; and the peak memory of the whole path the app
# runs (download from a loopback HTTPS server, check, unpack, install: zuvo-update-bench).
# Usage: bench/run-update-bench.sh [BUILD_DIR]  (a RelWithDebInfo or Release build with zuvoctl)
# Goals: (a) at most 1.1x the time of (b); peak RSS at most 1.2 x package size + 32 MB.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
zuvoctl=$build/bin/zuvoctl
keys=$root/tests/fixtures/updater-key
runs=${RUNS:-3}
[ -x "$zuvoctl" ] && [ -x "$build/bin/zuvo-update-bench" ] || {
  echo "build first: cmake --build $build --target zuvoctl zuvo-update-bench zuvo_test_update_server" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
command -v minisign >/dev/null || { echo "needs minisign" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ~100 MB: 40 MB that gzip cannot shrink, 40 MB of text it shrinks well, 20 MB half-way (base64 of
# random bytes), in files of 1 to 4 MB across a few folders, some executable.
bundle=$work/zuvo
mkdir -p "$bundle/bin" "$bundle/lib" "$bundle/share"
printf '{"kind": "zuvo-bundle", "identifier": "com.zuvo.app", "executable": "zuvo"}\n' > "$bundle/zuvo-bundle.json"
i=0
while [ $i -lt 10 ]; do
  head -c 4000000 /dev/urandom > "$bundle/lib/blob$i.so"
  seq 1 600000 | sed 's/$/ the quick brown fox/' | head -c 4000000 > "$bundle/share/text$i.txt"
  head -c 1500000 /dev/urandom | base64 > "$bundle/share/b64-$i.txt"
  i=$((i + 1))
done
cp "$bundle/lib/blob0.so" "$bundle/bin/zuvo" && chmod 0755 "$bundle/bin/zuvo"
ln -s bin/zuvo "$bundle/zuvo"
bundle_mb=$(du -sm "$bundle" | cut -f1)

"$zuvoctl" release publish "$bundle" --secret-key "$keys/TEST-ONLY-dev-secret.key" --version 9.9.9 \
  --url https://updates.zuvo.example/zuvo.tar.gz "$work/out" >/dev/null
pkg=$work/out/zuvo-9.9.9.tar.gz
pkg_bytes=$(stat -c %s "$pkg")
pub=$(base64 -w0 < "$keys/dev.pub")
sig=$(cat "$pkg.sig")

fresh_location() {
  rm -rf "$work/apps" "$work/x"
  mkdir -p "$work/apps/zuvo" "$work/x"
  cp "$bundle/zuvo-bundle.json" "$work/apps/zuvo/"
  sync
}
best() { sort -n | head -1; }

a_times=$work/a.times; b_times=$work/b.times; : > "$a_times"; : > "$b_times"
n=0
while [ $n -lt "$runs" ]; do
  fresh_location
  /usr/bin/time -f '%e %M' -o "$work/a.one" "$zuvoctl" update install-local --pubkey "$pub" --signature "$sig" "$pkg" "$work/apps/zuvo" >/dev/null
  cat "$work/a.one" >> "$a_times"
  fresh_location
  /usr/bin/time -f '%e' -o "$work/b.one" sh -c 'minisign -Vq -m "$1" -x "$1.minisig" -p "$2" && tar -xzf "$1" -C "$3"' sh "$pkg" "$keys/dev.pub" "$work/x"
  cat "$work/b.one" >> "$b_times"
  n=$((n + 1))
done
# Peak memory of the whole path as the app runs it: download from a loopback HTTPS server, check,
# unpack, install (zuvo-update-bench).
bash "$root/tests/updater/make-test-ca.sh" "$work/ca" >/dev/null 2>&1
"$build/bin/zuvo_test_update_server" --root "$work/out" --cert "$work/ca/server.pem" --key "$work/ca/server.key" \
  --port 0 > "$work/server.out" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
while [ ! -s "$work/server.out" ]; do sleep 0.1; done
port=$(head -1 "$work/server.out")
fresh_location
/usr/bin/time -v "$build/bin/zuvo-update-bench" "https://127.0.0.1:$port/$(basename "$pkg")" "$work/ca/ca.pem" \
  "$pub" "$sig" "$work/apps/zuvo" >/dev/null 2> "$work/a.v" || { cat "$work/a.v" >&2; exit 1; }
peak_kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/a.v")

a=$(cut -d' ' -f1 "$a_times" | best)
b=$(best < "$b_times")
python3 - "$bundle_mb" "$pkg_bytes" "$a" "$b" "$peak_kb" "$runs" <<'PY'
import sys
bundle_mb, pkg, a, b, peak_kb, runs = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]), sys.argv[6]
mb = 1024 * 1024
limit = 1.2 * pkg + 32 * mb
print(f"bundle {bundle_mb} MB, package {pkg / mb:.1f} MB; best of {runs} runs")
print(f"(a) zuvoctl update install-local: {a:.2f} s")
print(f"(b) minisign -V + tar -xzf:       {b:.2f} s")
print(f"time ratio a/b: {a / b:.2f} (goal <= 1.10) {'ok' if a <= 1.1 * b else 'MISSED'}")
print(f"peak RSS of download + verify + install: {peak_kb / 1024:.1f} MB, limit {limit / mb:.1f} MB {'ok' if peak_kb * 1024 <= limit else 'MISSED'}")
PY
