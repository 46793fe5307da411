#!/bin/sh
# zuvoctl-update-check.sh ZUVOCTL SERVER MAKE_CA WORKDIR: `zuvoctl update check` against the folder
# server on loopback — a newer release, the same release, and an endpoint with no release.
set -eu
zuvoctl=$1 server=$2 make_ca=$3 work=$4
rm -rf "$work"
mkdir -p "$work/root/m"
sh "$make_ca" "$work/ca"
printf '{"version":"v1.5.0","url":"https://cdn.example/zuvo-1.5.0.tar.gz","signature":"c2ln"}' > "$work/root/m/1.4.0"
printf '{"version":"1.5.0","url":"https://cdn.example/zuvo-1.5.0.tar.gz","signature":"c2ln"}' > "$work/root/m/1.5.0"

"$server" --root "$work/root" --cert "$work/ca/server.pem" --key "$work/ca/server.key" --port 0 > "$work/port" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
tries=0
while [ ! -s "$work/port" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 100 ] || { echo "the test server did not start"; exit 1; }
  sleep 0.1
done
endpoint="https://127.0.0.1:$(head -n1 "$work/port")/m/{{current_version}}"

fail=0
expect() {  # expect VERSION EXPECTED_STATUS EXPECTED_OUTPUT
  status=0
  output=$("$zuvoctl" update check --endpoint "$endpoint" --version "$1" --ca "$work/ca/ca.pem" 2>&1) || status=$?
  if [ "$status" != "$2" ] || [ "$output" != "$3" ]; then
    printf 'version %s: expected status %s and\n%s\ngot status %s and\n%s\n' "$1" "$2" "$3" "$status" "$output"
    fail=1
  fi
}
expect 1.4.0 0 "update available: 1.4.0 -> 1.5.0
url: https://cdn.example/zuvo-1.5.0.tar.gz"
expect 1.5.0 0 "up-to-date"
expect 2.0.0 1 "Could not fetch a valid release JSON from the remote"
exit "$fail"
