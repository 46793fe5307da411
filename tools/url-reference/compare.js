#!/usr/bin/env node
// Differential check of src/url against whatwg-url, the URL Standard's reference
// implementation: every input of the web-platform-tests URL data plus seeded generated
// inputs go through both, and every accessor must agree.
//
//   node compare.js --driver PATH --modules DIR [--count N] [--seed S] [--show N]
//                   [--code-points] DATA_DIR...
//
// --code-points adds "http://a<c>/" for every scalar value c above U+007F (1.1 million
// inputs, about a minute): a survey of the IDNA data, not part of the CTest run.
// DIR holds node_modules with whatwg-url (see run-check). Exit status: 0 when every
// difference is a known one (listed below with its reason), 1 otherwise, 77 when
// whatwg-url cannot be loaded.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { createRequire } = require("node:module");
const { spawnSync } = require("node:child_process");

const KEYS = ["href", "origin", "protocol", "username", "password", "host", "hostname", "port",
  "pathname", "search", "hash"];

function parseArgs(argv) {
  const options = { count: 3000, seed: 1, show: 40, dataDirs: [] };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === "--driver") options.driver = argv[++i];
    else if (a === "--modules") options.modules = argv[++i];
    else if (a === "--count") options.count = Number(argv[++i]);
    else if (a === "--seed") options.seed = Number(argv[++i]);
    else if (a === "--show") options.show = Number(argv[++i]);
    else if (a === "--code-points") options.codePoints = true;
    else options.dataDirs.push(a);
  }
  if (!options.driver || !options.modules) {
    console.error("usage: compare.js --driver PATH --modules DIR [--count N] [--seed S] DATA_DIR...");
    process.exit(2);
  }
  return options;
}

// Both parsers see scalar values only: a lone surrogate is what a page would hand over as
// U+FFFD, and our driver reads UTF-8.
function wellFormed(s) {
  return s.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/gu, "\uFFFD");
}

// --- inputs -------------------------------------------------------------------------------

function dataInputs(dirs) {
  const out = [];
  for (const dir of dirs) {
    const read = name => {
      const file = path.join(dir, name);
      return fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, "utf8")) : [];
    };
    for (const entry of read("urltestdata.json")) {
      if (typeof entry === "string") continue;
      out.push([entry.input, entry.base ?? null]);
    }
    for (const entry of read("toascii.json")) {
      if (typeof entry === "string") continue;
      out.push([`https://${entry.input}/x`, null], [`https://${entry.input}:1/x`, null]);
    }
    const setters = read("setters_tests.json");
    for (const key of Object.keys(setters)) {
      if (key === "comment") continue;
      for (const entry of setters[key]) out.push([entry.href, null]);
    }
  }
  return out;
}

// mulberry32: small, seeded, the same sequence on every machine.
function rng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const SCHEMES = ["http", "https", "HTTP", "ws", "wss", "ftp", "file", "FILE", "foo", "sc", "a", "blob",
  "data", "javascript", "mailto", "about", "x-y+z.1"];
const HOSTS = ["example.com", "EXAMPLE.com", "a.b", "localhost", "LocalHost", "1.2.3.4", "0x7f.1",
  "0300.0250.0.1", "4294967295", "4294967296", "1.2.3.256", "1.2.3.4.", "09", "0x", "1.2.3",
  "[::1]", "[::ffff:1.2.3.4]", "[1:2:3:4:5:6:7:8]", "[1::2::3]", "[0:0:0:0:0:0:0:0]", "[::1.2.3]",
  "[v1.a]", "xn--nxa", "xn--pokxncvks", "XN--a", "xn--a.xn--nxa", "a.b.c.xn--pokxncvks",
  "xn--mhb.1", "ü", "bücher.de", "☃.net", "faß.de", "ς", "İ", "ﬁ.com", "a\u200cb", "\u0915\u094d\u200c",
  "ي", "1.ي", "ي.", "א.com", "٠.com", "ab\u0308", "％４１.com", "ａ。ｂ", "a%2eb", "%41", "%zz", "%00",
  "a%20b", "ex^ample", "ex|ample", "e x", "a<b", "😀.example", "\u00ad", "xn--ls8h", "", "h", "@",
  "user@h", "u:p@h", "u@p@h", "h:8080", "h:80", "h:0", "h:65536", "h:1a", ":1", "h:", "%E2%98%83",
  "\u0661\u0662", "\u200d.com", "xn--zca.xn--a"];
const PIECES = ["/", "//", "\\", "?", "#", " ", "  ", "%", "%2", "%41", "%2e", "%2E", "%2e%2e", "^", ".",
  "..", "./", "../", "@", ":", "[", "]", "|", "C:", "c|", "a", "b", "z9", "\t", "\n", "\u0000", "\u001f",
  "\u007f", "{", "}", "`", "'", "\"", "<", ">", "~", "&", "=", "+", ";", ",", "!", "$", "(", "*", "ü",
  "☃", "😀", "\u00a0", "\ufffd", "\ud800", "\u200b", "%%", "%zz", "%C3%BC", "\u3000", "ß", "ا"];
const BASES = [null, null, null, "http://example.com/a/b?c#d", "https://u:p@h.example:8443/x/y/z?q",
  "file:///C:/dir/file", "file://host/share/x", "file:///tmp/a", "sc://h/p/q", "sc:/p/q", "a:opaque",
  "about:blank", "data:text/plain,x", "blob:https://a.example/uuid", "http://[::1]/", "https://ü.example/?x"];

function pick(r, list) {
  return list[Math.floor(r() * list.length)];
}

function junk(r, maxPieces) {
  let s = "";
  const n = Math.floor(r() * (maxPieces + 1));
  for (let i = 0; i < n; ++i) s += pick(r, PIECES);
  return s;
}

function generated(count, seed) {
  const r = rng(seed);
  const out = [];
  while (out.length < count) {
    const shape = r();
    let input;
    if (shape < 0.55) {
      // scheme : [//authority] path [?query] [#fragment], each part slightly noisy.
      input = pick(r, SCHEMES) + ":";
      if (r() < 0.7) {
        input += pick(r, ["//", "/", "\\\\", "///", "/\\", ""]);
        if (r() < 0.2) input += pick(r, ["u", "u:p", "%40", "a@b", ""]) + "@";
        input += pick(r, HOSTS);
        if (r() < 0.15) input += ":" + pick(r, ["80", "443", "8080", "0", "65535", "65536", "", "x", "0080"]);
      }
      input += junk(r, 5);
      if (r() < 0.4) input += pick(r, [" ?", "  ?", "?", " #", "#", "  #", "?#", " ? #"]) + junk(r, 3);
      if (r() < 0.3) input += "#" + junk(r, 3);
    } else if (shape < 0.7) {
      // Opaque paths with spaces in front of the query or fragment.
      input = pick(r, ["a", "sc", "mailto", "javascript", "data", "foo"]) + ":" + junk(r, 3) +
        pick(r, [" ", "  ", " x ", "^ ", "% ", "\t "]) + pick(r, ["?", "#", "? ", "# ", "?#"]) + junk(r, 2);
    } else if (shape < 0.85) {
      // Hosts alone, in special and non-special URLs.
      const host = pick(r, HOSTS) + (r() < 0.3 ? pick(r, [".", "..", "%2e", "。"]) + pick(r, HOSTS) : "");
      input = pick(r, ["http://", "https://", "ws://", "file://", "foo://", "sc://"]) + host +
        pick(r, ["", "/", "/p", ":1/", "?q", "#f"]);
    } else {
      // Relative references against a base.
      input = pick(r, ["", "/", "//", "\\", "?", "#", ".", "..", "./", "C:", "/c|", "h", "//h", "\\\\h"]) +
        junk(r, 6);
    }
    const base = shape >= 0.85 ? pick(r, BASES.filter(b => b !== null)) : pick(r, BASES);
    out.push([input, base]);
  }
  return out;
}

// --- reference ----------------------------------------------------------------------------

function reference(whatwg, input, base) {
  let baseRecord = null;
  if (base !== null) {
    baseRecord = whatwg.basicURLParse(base);
    if (baseRecord === null) return { base_failure: true };
  }
  let url;
  try {
    url = new whatwg.URL(input, base ?? undefined);
  } catch {
    return { failure: true };
  }
  const out = {};
  for (const key of KEYS) out[key] = url[key];
  return out;
}

// --- known differences --------------------------------------------------------------------

// Each entry explains why a difference stays. It matches on the pair of results.
function knownDifference(tr46, ours, theirs) {
  // UTS #46's CheckBidi applies to every label of a domain holding right-to-left text;
  // web-platform-tests' toascii.json ("1.\u064A" -> "1.xn--mhb") expects it per label, and
  // we keep the behaviour the conformance data checks.
  if (theirs.failure && !ours.failure && ours.hostname) {
    const labels = ours.hostname.split(".");
    const unicode = tr46.toUnicode(ours.hostname).domain.split(".");
    const options = { checkBidi: true, checkJoiners: true };
    const each = labels.every((l, i) => l === "" || tr46.toASCII(unicode[i], options) !== null);
    if (each && tr46.toASCII(ours.hostname, options) === null) return "Bidi rule per label";
  }
  return null;
}

function version(modules) {
  const file = path.join(modules, "node_modules", "whatwg-url", "package.json");
  return JSON.parse(fs.readFileSync(file, "utf8")).version;
}

// --- main ---------------------------------------------------------------------------------

function main() {
  const options = parseArgs(process.argv.slice(2));
  const requireFrom = createRequire(path.join(path.resolve(options.modules), "package.json"));
  let whatwg, tr46;
  try {
    whatwg = requireFrom("whatwg-url");
    tr46 = requireFrom("tr46");
  } catch (e) {
    console.log(`url-reference: skipped: whatwg-url cannot be loaded (${e.message.split("\n")[0]})`);
    process.exit(77);
  }

  const seen = new Set();
  const cases = [];
  const inputs = [...dataInputs(options.dataDirs), ...generated(options.count, options.seed)];
  if (options.codePoints) {
    for (let c = 0x80; c <= 0x10FFFF; ++c)
      if (c < 0xD800 || c > 0xDFFF) inputs.push([`http://a${String.fromCodePoint(c)}/`, null]);
  }
  for (const [input, base] of inputs) {
    const pair = [wellFormed(input), base === null ? null : wellFormed(base)];
    const key = JSON.stringify(pair);
    if (seen.has(key)) continue;
    seen.add(key);
    cases.push(pair);
  }

  const run = spawnSync(options.driver, [], {
    input: cases.map(c => JSON.stringify(c)).join("\n") + "\n",
    maxBuffer: 1 << 30,
    encoding: "utf8",
  });
  if (run.status !== 0) {
    console.error(`url-reference: driver failed (status ${run.status}): ${run.stderr || run.error}`);
    process.exit(1);
  }
  const answers = run.stdout.split("\n").filter(l => l !== "").map(l => JSON.parse(l));
  if (answers.length !== cases.length) {
    console.error(`url-reference: driver answered ${answers.length} of ${cases.length} inputs`);
    process.exit(1);
  }

  const unexpected = [];
  const known = new Map();
  let compared = 0;
  for (let i = 0; i < cases.length; ++i) {
    const [input, base] = cases[i];
    const theirs = reference(whatwg, input, base);
    const ours = answers[i];
    if (theirs.base_failure && ours.base_failure) continue;
    ++compared;
    const same = theirs.failure || ours.failure || theirs.base_failure || ours.base_failure ?
      Boolean(theirs.failure) === Boolean(ours.failure) && Boolean(theirs.base_failure) === Boolean(ours.base_failure) :
      KEYS.every(k => theirs[k] === ours[k]);
    if (same) continue;
    const reason = knownDifference(tr46, ours, theirs);
    if (reason) {
      known.set(reason, [...(known.get(reason) ?? []), { input, base }]);
      continue;
    }
    const fields = theirs.failure || ours.failure ? { ours, theirs } :
      Object.fromEntries(KEYS.filter(k => theirs[k] !== ours[k]).map(k => [k, { ours: ours[k], theirs: theirs[k] }]));
    unexpected.push({ input, base, fields });
  }

  for (const d of unexpected.slice(0, options.show)) console.log(JSON.stringify(d));
  for (const [reason, list] of known) {
    console.log(`known difference (${list.length}): ${reason}, e.g. ${JSON.stringify(list[0])}`);
  }
  const knownCount = [...known.values()].reduce((n, l) => n + l.length, 0);
  console.log(`url-reference: ${compared} inputs compared with whatwg-url ${version(options.modules)}, ` +
    `${unexpected.length} unexpected differences, ${knownCount} known`);
  process.exit(unexpected.length === 0 ? 0 : 1);
}

main();
