#!/usr/bin/env python3
"""Peak memory of `vexaquz --headless` against a hostile storage, one fresh process per case.

Usage: bench/shell/hostile-peak-memory.py [path/to/vexaquz] [app version]

Serves, on a free loopback port, version documents and asset bundles built to exhaust memory
(a 200 KB gzip answer that inflates to 200 MB, 100,000-deep JSON, ten 95 MiB clips in a 1 MB
bundle, four 8192 x 8192 pictures), writes a 16 MB preferences file of brackets, runs the game on
each with an empty data folder (then once more offline, from what it cached) and prints its exit
code and resident peak (`/usr/bin/time`, the game process alone). Target: no case more than 50 MB
above the "good" case, and no crash (exit 139).
"""
import http.server
import io
import json
import os
import struct
import subprocess
import sys
import tempfile
import threading
import zipfile
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
GAME = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release/src/app/vexaquz")
APP_VERSION = sys.argv[2] if len(sys.argv) > 2 else "1.0.0"
MB = 1 << 20


def gzip_stream(head, filler, count):
    c = zlib.compressobj(9, zlib.DEFLATED, 31)
    out = [c.compress(head)]
    chunk = filler * MB
    for _ in range(count):
        out.append(c.compress(chunk))
    out.append(c.flush())
    return b"".join(out)


def png(width, height):
    z = zlib.compressobj(9)
    row = b"\0" + b"\x80\x40\x20\xff" * width
    data = b"".join(z.compress(row) for _ in range(height)) + z.flush()

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def bundle(manifest, files=()):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("bundle.json", json.dumps({"name": "assetgame", "objects": ["AssetManager"]}))
        for name, write in files:
            with z.open(name, "w") as f:
                write(f)
        z.writestr("objects/AssetManager.json", manifest)
    return out.getvalue()


def clips():
    names = [f"audio/c{i}.ogg" for i in range(10)]
    zeros = b"\0" * MB
    m = json.dumps({"type": "AssetManager", "clipLists": {"musicBackgrounds": names}})
    return bundle(m, [(n, lambda f: [f.write(zeros) for _ in range(95)]) for n in names])


def pictures():
    p = png(8192, 8192)
    names = [f"img/p{i}.png" for i in range(4)]
    m = json.dumps({"type": "AssetManager", "spriteLists": {"sprPuzzles": names}})
    return bundle(m, [(n, lambda f: f.write(p)) for n in names])


def deep(depth=100_000):
    return b"[" * depth + b"]" * depth


class Storage(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.base = f"http://127.0.0.1:{self.server_address[1]}"
        self.bodies = {}

    def document(self, case):
        return json.dumps({"android": {"version": "0.0.0", "linkApi": self.base + "/api/"},
                           "assetConfig": {"link": f"{self.base}/{case}/bundles",
                                           "assets": [{"name": "assetgame", "android": 7}]}}).encode()

    def add(self, case, document=None, assetgame=None, gzip=False):
        self.bodies[f"/{case}/version.json"] = (document or self.document(case), gzip)
        if assetgame is not None:
            self.bodies[f"/{case}/bundles/{APP_VERSION}/android/assetgame"] = (assetgame, False)


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body, gzip = self.server.bodies.get(self.path, (None, False))
        if body is None:
            self.send_response(404)
            self.end_headers()
            return
        self.send_response(200)
        if gzip:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def run(url, data):
    with tempfile.NamedTemporaryFile("r") as t:
        p = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", t.name, GAME, "--headless", "--exit-on-scene",
                            "MainGame", "--timeout", "60", "--version-url", url, "--data-dir", data],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180)
        return p.returncode, int(t.read().split()[-1]) / 1024


def main():
    if not os.access(GAME, os.X_OK):
        sys.exit(f"no game binary at {GAME} (build the release preset first)")
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("/usr/bin/time is missing: apt-get install time")
    s = Storage()
    good = bundle(json.dumps({"type": "AssetManager"}))
    s.add("good", assetgame=good)
    # A usable document followed by 200 MB of blanks (still valid JSON), gzipped to about 200 KB.
    s.add("gzip-document", gzip_stream(s.document("good"), b" ", 200), gzip=True)
    s.add("deep-document", b'{"android":' + deep() + b"}")
    s.add("deep-manifest", assetgame=bundle(b'{"values":' + deep() + b"}"))
    s.add("large-clips", assetgame=clips())
    s.add("huge-pictures", assetgame=pictures())
    threading.Thread(target=s.serve_forever, daemon=True).start()

    cases = ["good", "gzip-document", "deep-document", "deep-manifest", "large-clips", "huge-pictures",
             "deep-preferences"]
    print(f"{'case':18} {'exit':>4} {'peak MB':>8} | offline: {'exit':>4} {'peak MB':>8}")
    for case in cases:
        with tempfile.TemporaryDirectory() as data:
            url = f"{s.base}/{'good' if case == 'deep-preferences' else case}/version.json"
            if case == "deep-preferences":
                with open(os.path.join(data, "preferences.json"), "wb") as f:
                    f.write(b"[" * (16 * MB - 1))
            code, peak = run(url, data)
            code2, peak2 = run("http://127.0.0.1:1/version.json", data)
            print(f"{case:18} {code:>4} {peak:>8.1f} | offline: {code2:>4} {peak2:>8.1f}", flush=True)
    s.shutdown()


if __name__ == "__main__":
    main()
