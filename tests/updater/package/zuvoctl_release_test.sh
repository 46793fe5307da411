#!/bin/sh
# zuvoctl release publish, then the real minisign tool and zuvoctl update verify|install-local on
# what it wrote. Arguments: the zuvoctl binary, the folder with the development key.
set -eu
zuvoctl=$1
keys=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

bundle="$work/zuvo"
mkdir -p "$bundle/lib/Versions/A"
printf '{"kind": "zuvo-bundle", "identifier": "com.zuvo.app", "executable": "zuvo"}\n' > "$bundle/zuvo-bundle.json"
printf '#!/bin/sh\necho new\n' > "$bundle/zuvo"
chmod 0755 "$bundle/zuvo"
echo lib > "$bundle/lib/Versions/A/lib.so"
ln -s A "$bundle/lib/Versions/Current"

"$zuvoctl" release publish "$bundle" --secret-key "$keys/TEST-ONLY-dev-secret.key" --version 3.1.0 \
  --url https://updates.zuvo.example/zuvo-3.1.0.tar.gz --notes "Fixes" --pub-date 2026-01-02T03:04:05Z "$work/out" >/dev/null
pkg="$work/out/zuvo-3.1.0.tar.gz"
for f in "$pkg" "$pkg.sig" "$pkg.minisig" "$work/out/latest.json" "$work/out/latest-dynamic.json"; do
  [ -s "$f" ] || fail "missing $f"
done
minisign -Vq -m "$pkg" -x "$pkg.minisig" -p "$keys/dev.pub" || fail "minisign refuses the package"
[ "$(base64 -d < "$pkg.sig")" = "$(cat "$pkg.minisig")" ] || fail ".sig is not the base64 of .minisig"

# One top-level folder, the executable bit and the relative link kept.
tar -tzf "$pkg" | grep -v '^zuvo\(/\|$\)' && fail "an entry outside zuvo/"
mkdir "$work/x" && tar -xzf "$pkg" -C "$work/x"
[ -x "$work/x/zuvo/zuvo" ] || fail "executable bit lost"
[ "$(readlink "$work/x/zuvo/lib/Versions/Current")" = A ] || fail "relative link lost"

arch=$(uname -m)
sig=$(cat "$pkg.sig")
url=https://updates.zuvo.example/zuvo-3.1.0.tar.gz
jq -e --arg sig "$sig" --arg arch "$arch" --arg url "$url" \
  '. == {version: "3.1.0", notes: "Fixes", pub_date: "2026-01-02T03:04:05Z",
         platforms: {("linux-" + $arch + "-dir"): {url: $url, signature: $sig}, ("linux-" + $arch): {url: $url, signature: $sig}}}' \
  "$work/out/latest.json" >/dev/null || fail "static manifest: $(cat "$work/out/latest.json")"
jq -e --arg sig "$sig" --arg url "$url" \
  '. == {version: "3.1.0", notes: "Fixes", pub_date: "2026-01-02T03:04:05Z", url: $url, signature: $sig}' \
  "$work/out/latest-dynamic.json" >/dev/null || fail "dynamic manifest: $(cat "$work/out/latest-dynamic.json")"

# What the app would refuse to read back is refused before anything is written.
for bad in "--version ../../x" "--version 3.1" "--pub-date yesterday" "--url http://updates.zuvo.example/p.tar.gz"; do
  set -- --version 3.1.1 --url https://updates.zuvo.example/p.tar.gz
  # shellcheck disable=SC2086
  if "$zuvoctl" release publish "$bundle" --secret-key "$keys/TEST-ONLY-dev-secret.key" "$@" $bad "$work/refused" 2>/dev/null; then
    fail "publish accepted $bad"
  fi
  [ ! -e "$work/refused" ] || fail "publish wrote something for $bad"
done

pub=$(base64 -w0 < "$keys/dev.pub")
[ "$("$zuvoctl" update verify --pubkey "$pub" --signature "$sig" "$pkg")" = ok ] || fail "verify"
cp "$pkg" "$work/flipped"
printf 'X' | dd of="$work/flipped" bs=1 seek=100 conv=notrunc 2>/dev/null
set +e
text=$("$zuvoctl" update verify --pubkey "$pub" --signature "$sig" "$work/flipped" 2>&1 >/dev/null); status=$?
set -e
[ "$status" = 1 ] && [ "$text" = "The signature verification failed" ] || fail "flipped byte: $status $text"

# install-local replaces an installed bundle.
mkdir -p "$work/apps/zuvo"
cp "$bundle/zuvo-bundle.json" "$work/apps/zuvo/"
echo old > "$work/apps/zuvo/zuvo"
"$zuvoctl" update install-local --pubkey "$pub" --signature "$sig" "$pkg" "$work/apps/zuvo" >/dev/null || fail "install-local"
[ "$("$work/apps/zuvo/zuvo")" = new ] || fail "not installed"
echo "zuvoctl release publish / update verify: all checks passed"
