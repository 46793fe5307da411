#!/usr/bin/env bash
# Per-logo cost of the clipboard's render step (SVG text to PNG + PDF bytes) over real-world logos,
# side by side with rsvg-convert producing the same PNG (512 px on the longer side) and PDF.
# The corpus is npm's @iconify-json/logos, unpacked into a temporary directory for this run only.
# usage: bench/run-render-bench.sh [BUILD_DIR]   (LOGOS=N: how many logos, spread over the set; 0 = all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
limit=${LOGOS:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" -j2 --target zuvo-render-bench zuvoctl >/dev/null
(cd "$work" && npm pack --silent @iconify-json/logos >/dev/null && tar xzf iconify-json-logos-*.tgz)

# An iconify set is {width, height, left, top, icons: {name: {body, width?, height?, left?, top?}}};
# each icon becomes a standalone SVG document.
node - "$work/package/icons.json" "$work/svg" "$limit" <<'JS'
const fs = require('fs');
const [file, out, limit] = process.argv.slice(2);
const set = JSON.parse(fs.readFileSync(file, 'utf8'));
const names = Object.keys(set.icons).sort();
const step = Number(limit) > 0 ? Math.max(1, Math.floor(names.length / Number(limit))) : 1;
fs.mkdirSync(out, { recursive: true });
let written = 0;
for (let i = 0; i < names.length && (Number(limit) <= 0 || written < Number(limit)); i += step) {
  const icon = set.icons[names[i]];
  const w = icon.width ?? set.width ?? 16, h = icon.height ?? set.height ?? 16;
  const left = icon.left ?? set.left ?? 0, top = icon.top ?? set.top ?? 0;
  fs.writeFileSync(`${out}/${names[i]}.svg`,
    `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" ` +
    `width="${w}" height="${h}" viewBox="${left} ${top} ${w} ${h}">${icon.body}</svg>`);
  ++written;
}
JS

"$build/bin/zuvo-render-bench" "$work/svg" "$build/bin/zuvoctl" "$(command -v rsvg-convert)"
