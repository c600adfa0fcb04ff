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
import sys
import time
import urllib.parse

from benchserver import DEFAULT_SERVER, running_server, stats

server = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_SERVER
per_player = int(sys.argv[2]) if len(sys.argv) > 2 else 40
players = int(os.environ.get("PLAYERS", "24"))

with running_server(server) as (proc, port):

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


    stats("shopBuy paid", ok)
    stats("shopBuy all answers", every)
