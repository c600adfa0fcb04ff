#!/usr/bin/env python3
"""A normal client's latency while 500 half-sent requests and 500 silent sockets are held open
(each from its own loopback address, so the per-address cap does not refuse them), and the
server's resident memory idle, while they are held and after them.
Usage: bench/server/held-connections.py [path/to/vexaquz-server] [requests]
Prints p50/p99/max of the normal client's requests (keep-alive, and a new connection each)."""
import http.client
import os
import re
import socket
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
server = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/release/server/app/vexaquz-server")
requests = int(sys.argv[2]) if len(sys.argv) > 2 else 500
held_count = 1000


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def stats(name, xs):
    xs = sorted(xs)
    q = lambda p: xs[min(len(xs) - 1, int(p * len(xs)))]
    print(f"{name}: n={len(xs)} p50 {q(0.5):.2f} ms, p99 {q(0.99):.2f} ms, max {xs[-1]:.2f} ms")


with tempfile.TemporaryDirectory() as data:
    log = open(os.path.join(data, "server.log"), "w+")
    proc = subprocess.Popen([server, "--port", "0", "--data-dir", data], stdout=log, stderr=log)
    try:
        port = None
        for _ in range(100):
            log.seek(0)
            m = re.search(r"listening on http://[^:]+:(\d+)", log.read())
            if m:
                port = int(m.group(1))
                break
            time.sleep(0.1)
        if port is None:
            sys.exit("server did not start")
        time.sleep(1)
        print(f"idle resident memory: {resident_mb(proc.pid):.1f} MB")

        held = []
        for i in range(held_count):
            s = socket.socket()
            s.bind((f"127.0.{1 + i // 200}.{2 + i % 200}", 0))
            s.connect(("127.0.0.1", port))
            if i % 2 == 0:
                s.sendall(b"POST /api/playNow HTTP/1.1\r\nHost: x\r\nContent-Le")
            held.append(s)
        time.sleep(0.5)

        keep, fresh = [], []
        c = http.client.HTTPConnection("127.0.0.1", port)
        for _ in range(requests):
            t0 = time.perf_counter()
            c.request("GET", "/storage/version.json")
            r = c.getresponse()
            r.read()
            keep.append((time.perf_counter() - t0) * 1000)
            if r.status != 200:
                sys.exit(f"answered {r.status}")
        c.close()
        for _ in range(requests):
            t0 = time.perf_counter()
            c = http.client.HTTPConnection("127.0.0.1", port)
            c.request("GET", "/storage/version.json")
            c.getresponse().read()
            c.close()
            fresh.append((time.perf_counter() - t0) * 1000)
        print(f"resident memory with {held_count} held connections: {resident_mb(proc.pid):.1f} MB")
        stats("normal client, keep-alive", keep)
        stats("normal client, new connection each", fresh)
        for s in held:
            s.close()
        time.sleep(1)
        print(f"resident memory after: {resident_mb(proc.pid):.1f} MB")
    finally:
        proc.terminate()
        proc.wait()
