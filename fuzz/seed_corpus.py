#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus: one file per conformance input ("input" or "input\\0base")."""
import hashlib
import json
import pathlib
import sys

fixtures = pathlib.Path(__file__).resolve().parent.parent / "tests" / "fixtures" / "url"
out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "fuzz-corpus")
out.mkdir(parents=True, exist_ok=True)
seeds = set()
for entry in json.loads((fixtures / "urltestdata.json").read_text(encoding="utf-8")):
    if isinstance(entry, dict):
        seed = entry["input"] + ("\0" + entry["base"] if entry.get("base") else "")
        seeds.add(seed)
for entry in json.loads((fixtures / "toascii.json").read_text(encoding="utf-8")):
    if isinstance(entry, dict):
        seeds.add("https://" + entry["input"] + "/x")
for seed in seeds:
    data = seed.encode("utf-8", "surrogatepass")
    (out / hashlib.sha1(data).hexdigest()).write_bytes(data)
print(f"{len(seeds)} seeds in {out}")
