#!/usr/bin/env python3
"""Latency of contended purchases: 24 guest players each buy energy ("shopBuy", 200 gold, so ten
succeed and the rest are refused for want of gold) over their own keep-alive connection, all at
once (PLAYERS in the environment changes the 24). Prints p50/p90/p99/max of the successful
purchases and of all answers.
Usage: bench/server/shop-buy-latency.py [path/to/vexaquz-server] [requests-per-player]"""
import http.client
import json
import multiprocessing
import os
import re
import subprocess
import sys
import tempfile
import time
import urllib.parse

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
server = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/release/server/app/vexaquz-server")
per_player = int(sys.argv[2]) if len(sys.argv) > 2 else 40
players = int(os.environ.get("PLAYERS", "24"))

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

        def post(conn, path, form, token=None):
            headers = {"Content-Type": "application/x-www-form-urlencoded"}
            if token:
                headers["Authorization"] = token
            conn.request("POST", path, urllib.parse.urlencode(form), headers)
            return json.loads(conn.getresponse().read())

        tokens = []
        for i in range(players):
            c = http.client.HTTPConnection("127.0.0.1", port)
            a = post(c, "/api/playNow", {"deviceid": f"bench-buyer-{i}", "firebase_token": "", "platform": "android-store"})
            tokens.append(json.loads(a["data"])["access_token"])
            c.close()

        # One process per player: threads of one Python process would queue on its interpreter
        # lock and measure the client rather than the server.
        start = multiprocessing.Barrier(players)
        results = multiprocessing.Queue()

        def buyer(token):
            c = http.client.HTTPConnection("127.0.0.1", port)
            start.wait()
            mine = []
            for _ in range(per_player):
                t0 = time.perf_counter()
                a = post(c, "/api/shopBuy", {"shop_id": "101", "real_price": "200"}, token)
                mine.append(((time.perf_counter() - t0) * 1000, a["error"] == 0))
            c.close()
            results.put(mine)

        procs = [multiprocessing.Process(target=buyer, args=(t,)) for t in tokens]
        for p in procs:
            p.start()
        ok, every = [], []
        for _ in procs:
            for dt, paid in results.get():
                every.append(dt)
                if paid:
                    ok.append(dt)
        for p in procs:
            p.join()

        def stats(name, xs):
            xs = sorted(xs)
            q = lambda p: xs[min(len(xs) - 1, int(p * len(xs)))]
            print(f"{name}: n={len(xs)} p50 {q(0.5):.2f} ms, p90 {q(0.9):.2f} ms, p99 {q(0.99):.2f} ms, max {xs[-1]:.2f} ms")

        stats("shopBuy paid", ok)
        stats("shopBuy all answers", every)
    finally:
        proc.terminate()
        proc.wait()
