#!/usr/bin/env python3
"""A normal client's latency while 500 half-sent requests and 500 silent sockets are held open
(each from its own loopback address, so the per-address cap does not refuse them), and the
server's resident memory idle, while they are held and after them.
Usage: bench/server/held-connections.py [path/to/vexaquz-server] [requests]
Prints p50/p90/p99/max of the normal client's requests (keep-alive, and a new connection each)."""
import http.client
import socket
import sys
import time

from benchserver import DEFAULT_SERVER, running_server, stats

server = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_SERVER
requests = int(sys.argv[2]) if len(sys.argv) > 2 else 500
held_count = 1000


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


with running_server(server) as (proc, port):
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
