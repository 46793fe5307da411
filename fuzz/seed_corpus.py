#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora: OUT/<target>/<sha1 of the seed>, one file per seed.

    fuzz/seed_corpus.py OUT            every target
    fuzz/seed_corpus.py OUT url svg_render ...   only those

The URL seeds are the conformance inputs ("input" or "input\\0base"); the others are small
hand-written examples of what pages send (bridge messages, argument objects, accelerators, SVG
logos, menu states) and of what an update endpoint answers (manifests, versions, a signature).
"""
import base64
import gzip
import hashlib
import io
import json
import pathlib
import sys
import tarfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
SERVICE = "http://127.0.0.1:3000"  # the development build's service origin


def url_seeds():
    fixtures = ROOT / "tests" / "fixtures" / "url"
    seeds = set()
    for entry in json.loads((fixtures / "urltestdata.json").read_text(encoding="utf-8")):
        if isinstance(entry, dict):
            seeds.add(entry["input"] + ("\0" + entry["base"] if entry.get("base") else ""))
    for entry in json.loads((fixtures / "toascii.json").read_text(encoding="utf-8")):
        if isinstance(entry, dict):
            seeds.add("https://" + entry["input"] + "/x")
    return seeds


def message(command, args=None, origin=SERVICE):
    """One bridge message as the bridge script sends it."""
    text = "{}" if args is None else json.dumps(args, separators=(",", ":"))
    name = json.dumps(command) if "\0" in command or command.startswith('"') else command
    return f"{origin}\n{text}\n{name}"


# A menu with a submenu, an item with an accelerator and an icon, shown, changed and taken apart;
# the rids are those a fresh application hands out (first rid 1).
MENU_CALLS = [
    ("plugin:image|new", {"rgba": [255, 0, 0, 255] * 4, "width": 2, "height": 2}),
    ("plugin:menu|new", {"kind": "MenuItem", "id": "a", "text": "A", "accelerator": "CmdOrCtrl+Shift+A", "handler": 1}),
    ("plugin:menu|new", {"kind": "Check", "text": "C", "checked": True}),
    ("plugin:menu|new", {"kind": "Submenu", "text": "S", "items": [2, 3]}),
    ("plugin:menu|new", {"kind": "Menu", "items": [4]}),
    ("plugin:menu|new", {"kind": "Predefined", "item": "separator"}),
    ("plugin:menu|append", {"rid": 4, "items": [6]}),
    ("plugin:menu|insert", {"rid": 4, "items": [2], "position": 0}),
    ("plugin:menu|set_icon", {"rid": 2, "icon": 1}),
    ("plugin:menu|get", {"rid": 5, "id": "a"}),
    ("plugin:menu|items", {"rid": 4}),
    ("plugin:menu|popup", {"rid": 5, "at": {"x": 10, "y": 20}}),
    ("plugin:menu|set_as_app_menu", {"rid": 5}),
    ("plugin:menu|remove_at", {"rid": 4, "position": 1}),
    ("plugin:resources|close", {"rid": 3}),
]
TRAY_CALLS = [
    ("plugin:menu|create_default", {}),
    ("plugin:tray|new", {"id": "t", "menu": 1, "tooltip": "T", "handler": 2}),
    ("plugin:tray|set_title", {"rid": 2, "title": "x"}),
    ("plugin:tray|set_icon_as_template", {"rid": 2, "asTemplate": True}),
    ("plugin:tray|get_by_id", {"id": "t"}),
    ("plugin:tray|remove_by_id", {"id": "t"}),
]
SINGLE_CALLS = [
    ("plugin:app|version", None),
    ("plugin:app|register_listener", {"event": "app:window-shown", "handler": 3}),
    ("plugin:event|listen", {"event": "navigate", "handler": 7}),
    ("plugin:event|emit", {"event": "ping", "payload": {"n": [1, 2.5, None, "x"]}}),
    ("plugin:event|emit_to", {"target": "tray", "event": "ping", "payload": 1}),
    ("plugin:event|unlisten", {"event": "navigate", "eventId": 1}),
    ("plugin:path|join", {"paths": ["a", "../b", "/c"]}),
    ("plugin:path|resolve_directory", {"directory": 7, "path": "x/y"}),
    ("plugin:path|normalize", {"path": "/a/./b/../c"}),
    ("plugin:window|inner_size", {"label": "main"}),
    ("plugin:window|monitor_from_point", {"x": 5, "y": 5}),
    ("plugin:window|hide", {"label": "tray"}),
    ("plugin:webview|webview_position", None),
    ("plugin:image|from_bytes", {"bytes": [137, 80, 78, 71, 13, 10, 26, 10]}),
    ("plugin:image|rgba", {"rid": 1}),
    ("plugin:shell|open", {"path": "https://example.com/a?b#c"}),
    ("plugin:deep-link|get_current", None),
    ("navigate_main_window", {"path": "/brands?x=1"}),
    ("sync_brand_selection", {"brandId": "b1"}),
    ("copy_text_to_clipboard", {"text": "hello"}),
    ("copy_image_to_clipboard", {"pngBase64": "iVBORw0KGgo="}),
    ("show_main_window", None),
    ("request_auth_session", None),
    ("toggle_launch_at_login", None),
    ("sign_out", None),
]

MENU_STATE = {
    "is_admin": True,
    "active_brand_id": "b1",
    "active_brand_name": "Brand One",
    "brands": [{"id": "b1", "name": "Brand One"}, {"id": "b2", "name": "Zweite Marke ü"}],
    "launch_at_login": False,
}


def bridge_protocol_seeds():
    seeds = {message(c, a) for c, a in SINGLE_CALLS[:8]}
    seeds |= {
        "null\nnull\nsign_out",
        "http://127.0.0.1:3001\n{}\nplugin:app|version",
        'o\n{}\n"sign_out\\u0000x"',
        "o\n[1]\nplugin:x|a\nb",
        "https://App.Example:443/a\n{\"a\":\"\\ud83d\\ude00\"}\nx",
        "no line feed",
    }
    return seeds


def page_call_seeds():
    seeds = {message(c, a) for c, a in SINGLE_CALLS}
    seeds.add("\0".join(message(c, a) for c, a in MENU_CALLS))
    seeds.add("\0".join(message(c, a) for c, a in TRAY_CALLS))
    seeds.add(message("update_app_menu_state", {"state": MENU_STATE}))
    seeds.add(message("plugin:image|new", {"rgba": [1, 2, 3, 4], "width": 1, "height": 1}) + "\0" +
              message("plugin:image|size", {"rid": 1}) + "\0" + message("plugin:resources|close", {"rid": 1}))
    return seeds


def decode_seeds():
    values = [{"label": "main", "rid": 5, "items": [1, 2, 255, 256]}, [1, -1, 1.5, 4294967296, 18446744073709551615],
              "text", -9223372036854775808, True, None, {"a": None, "b": {"c": [False]}}]
    return {json.dumps(v) for v in values} | {json.dumps(a) for _, a in MENU_CALLS}


def accelerator_seeds():
    return {"CmdOrCtrl+Shift+N", "CmdOrCtrl+,", "Ctrl++", "+", "F5", "Alt+F24", "Super+PageUp", "Shift+Space",
            "Option+Cmd+Esc", "CommandOrControl+Alt+Shift+Super+Delete", "Control+f13", "Meta+/"}


def svg_seeds():
    svg = '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"'
    return {
        f'{svg} width="64" height="32"><rect x="4" y="4" width="24" height="24" fill="#e33"/>'
        '<circle cx="48" cy="16" r="12" fill="blue" opacity=".5"/></svg>',
        f'{svg} viewBox="0 0 100 40"><text x="4" y="30" font-family="sans-serif" font-size="24">Logo</text></svg>',
        f'{svg} viewBox="0 0 10 10"><defs><linearGradient id="g"><stop offset="0" stop-color="red"/>'
        '<stop offset="1" stop-color="#00f"/></linearGradient><path id="p" d="M1 1L9 1 5 9z"/></defs>'
        '<use xlink:href="#p" fill="url(#g)"/><use href="#p" transform="rotate(30 5 5)"/></svg>',
        '<?xml version="1.0"?>\n<!DOCTYPE svg [<!ENTITY ns "http://www.w3.org/2000/svg"><!ENTITY n "Name">]>\n'
        '<svg xmlns="&ns;" width="40" height="20"><text y="15">&n;&#65;</text></svg>',
        f'{svg} width="20" height="20"><switch><g systemLanguage="de"><rect width="5" height="5"/></g>'
        '<g systemLanguage="en-US, fr"><rect width="9" height="9" fill="green"/></g></switch></svg>',
        f'{svg} width="20" height="20"><filter id="f"><feGaussianBlur stdDeviation="2"/></filter>'
        '<rect width="10" height="10" filter="url(#f)"/><![CDATA[ x ]]><!-- c --></svg>',
    }


def menu_state_seeds():
    empty = dict(MENU_STATE, is_admin=False, active_brand_id="", active_brand_name="", brands=[])
    broken = dict(MENU_STATE, brands=[{"id": "b1"}])
    return {json.dumps(MENU_STATE), json.dumps(empty), json.dumps(broken), json.dumps({"is_admin": None})}


# A .minisig of the four bytes "zuvo" by the test key (tests/fixtures/updater-key), base64-wrapped
# as a manifest carries it.
SIGNATURE = (
    "dW50cnVzdGVkIGNvbW1lbnQ6IHNpZ25hdHVyZSBmcm9tIG1pbmlzaWduIHNlY3JldCBrZXkKUlVUL29zaWczbGNSQ2svUW16NmJNcVBRLzRYNEpl"
    "UFpKWWxoU0UyWGxjb294UVZUOUlpeEFiUk1iaWxnTUtWTnNNRXNHclVRRmNiemJGbXU5a0dPRmFlUlFJNmNlTExkVGdrPQp0cnVzdGVkIGNvbW1l"
    "bnQ6IHRpbWVzdGFtcDowIGZpbGU6cGtnLmJpbgpQY2FEQis1YUlDQ01MOTdUZzllTHFYWG5QTUlmWldIeUh3NHJRVjRrUnprWmt4MTltbmxrK2dz"
    "RmlIZ0JKRWVRNjBETmFzbktIT3R6b1FFLzlmRmpDdz09Cg==")


def update_manifest_seeds():
    package = {"url": "https://127.0.0.1:3443/zuvo-3.1.0.tar.gz", "signature": SIGNATURE}
    manifests = [
        {"version": "v3.1.0", "notes": "Fixes", "pub_date": "2024-05-01T12:00:00.5+02:00",
         "platforms": {"linux-x86_64-dir": package, "darwin-aarch64": package}},
        dict(package, name="3.1.0-beta.2+build.7"),
        {"version": "3.0.0", "platforms": {}},
    ]
    public_key = base64.b64encode(b"untrusted comment: minisign public key A1157DEA0C8A2FF\n"
                                  b"RWT/osig3lcRCoweMy/mqnEDOkXk8w17aA5NYdkxGXXtO2VUalIkatkE\n").decode()
    return {json.dumps(m) for m in manifests} | {SIGNATURE, "1.2.3-alpha.1+sha.5114f85", "18446744073709551615.0.0",
                                                 public_key, "2024-05-01T12:00:00.5+02:00", "1985-04-12T23:20:50Z"}


def tar(entries):
    """A tar of (name, kind, data or link target) entries."""
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.PAX_FORMAT) as archive:
        for name, kind, value in entries:
            info = tarfile.TarInfo(name)
            if kind == "dir":
                info.type, info.mode = tarfile.DIRTYPE, 0o755
                archive.addfile(info)
            elif kind == "file":
                info.size, info.mode = len(value), 0o755
                archive.addfile(info, io.BytesIO(value))
            else:
                info.type, info.linkname = (tarfile.SYMTYPE if kind == "symlink" else tarfile.LNKTYPE), value
                archive.addfile(info)
    return raw.getvalue()


def update_unpack_seeds():
    marker = json.dumps({"kind": "zuvo-bundle"}).encode()
    bundle = [("top", "dir", None), ("top/zuvo-bundle.json", "file", marker), ("top/bin", "dir", None),
              ("top/bin/zuvo", "file", b"#!/bin/sh\n"), ("top/zuvo", "symlink", "bin/zuvo"),
              ("top/bin/copy", "hardlink", "top/bin/zuvo")]
    archives = [tar(bundle),
                tar([("top", "dir", None), ("top/b", "symlink", "."), ("top/a", "symlink", "b/../escaped")]),
                tar([("top", "dir", None), ("top/up", "symlink", "../outside"), ("top/x", "file", b"x")])]
    # The first byte: 0, a package as it is; 1, a tar the target compresses itself.
    return {b"\0" + gzip.compress(a, mtime=0) for a in archives} | {b"\1" + a for a in archives}


def web_answers_seeds():
    return {"120", " 3 ", "0", "99999999999999", "Sun, 06 Nov 1994 08:49:37 GMT", "Fri, 18 Dec 2026 12:00:00 GMT",
            'attachment; filename="brand-kit.zip"', "inline", "Attachment", "attachments",
            "Export ready\nYour brand kit is \u2026 done", b"\x00\x7f\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80"}


TARGETS = {
    "url": url_seeds,
    "bridge_protocol": bridge_protocol_seeds,
    "decode": decode_seeds,
    "page_call": page_call_seeds,
    "accelerator": accelerator_seeds,
    "svg_render": svg_seeds,
    "menu_state": menu_state_seeds,
    "update_manifest": update_manifest_seeds,
    "update_unpack": update_unpack_seeds,
    "web_answers": web_answers_seeds,
}


def main(argv):
    if len(argv) < 2 or any(name not in TARGETS for name in argv[2:]):
        print(__doc__.strip() + "\ntargets: " + " ".join(TARGETS), file=sys.stderr)
        return 2
    out = pathlib.Path(argv[1])
    for name in argv[2:] or TARGETS:
        seeds = TARGETS[name]()
        folder = out / name
        folder.mkdir(parents=True, exist_ok=True)
        for seed in seeds:
            data = seed if isinstance(seed, bytes) else seed.encode("utf-8", "surrogatepass")
            (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)
        print(f"{len(seeds)} seeds in {folder}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
