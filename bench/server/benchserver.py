"""What the server benchmarks share: a vexaquz-server of their own on a fresh data folder and a
free loopback port, and the latency summary they print."""
import contextlib
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_SERVER = os.path.join(ROOT, "build/release/server/app/vexaquz-server")


@contextlib.contextmanager
def running_server(server):
    """Starts `server` and yields (process, port) once it listens; stops it on the way out."""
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
            yield proc, port
        finally:
            proc.terminate()
            proc.wait()


def stats(name, xs):
    """One line: count, p50, p90, p99 and max of the latencies `xs` in milliseconds."""
    xs = sorted(xs)
    q = lambda p: xs[min(len(xs) - 1, int(p * len(xs)))]
    print(f"{name}: n={len(xs)} p50 {q(0.5):.2f} ms, p90 {q(0.9):.2f} ms, p99 {q(0.99):.2f} ms, max {xs[-1]:.2f} ms")
