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

python3 - "$work/out" "$pkg" <<'PY' || fail "manifests"
import json, sys, platform
out, pkg = sys.argv[1], sys.argv[2]
sig = open(pkg + ".sig").read()
static = json.load(open(out + "/latest.json"))
dynamic = json.load(open(out + "/latest-dynamic.json"))
entry = {"url": "https://updates.zuvo.example/zuvo-3.1.0.tar.gz", "signature": sig}
arch = platform.machine()
assert static == {"version": "3.1.0", "notes": "Fixes", "pub_date": "2026-01-02T03:04:05Z",
                  "platforms": {f"linux-{arch}-dir": entry, f"linux-{arch}": entry}}, static
assert dynamic == {"version": "3.1.0", "notes": "Fixes", "pub_date": "2026-01-02T03:04:05Z", **entry}, dynamic
PY

pub=$(base64 -w0 < "$keys/dev.pub")
sig=$(cat "$pkg.sig")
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
