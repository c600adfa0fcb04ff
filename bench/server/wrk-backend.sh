#!/usr/bin/env bash
# Load benchmark of the game backend with wrk on loopback: "userBag" and "vexaDetail" (the daily
# puzzle, which spends no energy, so every request does the same work) with 16 connections, and
# "userBag" again with 256 (all from 127.0.0.1, so the per-address cap is raised for the run).
# Usage: bench/server/wrk-backend.sh [path/to/vexaquz-server] [seconds]
# Prints requests/s and the p99 latency of each call.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
server="${1:-$root/build/release/server/app/vexaquz-server}"
seconds="${2:-10}"
command -v wrk >/dev/null || { echo "wrk is missing: apt-get install wrk" >&2; exit 2; }
command -v curl >/dev/null || { echo "curl is missing: apt-get install curl" >&2; exit 2; }
[ -x "$server" ] || { echo "no server binary at $server (build the release preset first)" >&2; exit 2; }

data="$(mktemp -d)"
log="$data/server.log"
echo '{"connectionsPerAddress": 1024}' >"$data/bench-config.json"
"$server" --port 0 --data-dir "$data" --workers 32 --config "$data/bench-config.json" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT

base=""
for _ in $(seq 1 100); do
  base="$(sed -n 's/^listening on \(http:\/\/[^ ]*\).*/\1/p' "$log" | head -n1)"
  [ -n "$base" ] && break
  sleep 0.1
done
[ -n "$base" ] || { echo "server did not start:" >&2; cat "$log" >&2; exit 1; }

token="$(curl -s -X POST -d 'deviceid=bench-device&firebase_token=&platform=android-store' "$base/api/playNow" |
  sed -n 's/.*access_token\\":\\"\([0-9a-f]*\)\\".*/\1/p')"
[ -n "$token" ] || { echo "guest sign-in failed" >&2; exit 1; }

run() {
  local name="$1" path="$2" connections="${3:-16}"
  local out
  out="$(wrk -t4 -c"$connections" -d"${seconds}s" --latency -H "Authorization: $token" "$base$path")"
  local rps p99
  rps="$(echo "$out" | awk '/^Requests\/sec:/ {print $2}')"
  p99="$(echo "$out" | awk '$1 == "99%" {print $2}')"
  local errors
  errors="$(echo "$out" | awk '/Non-2xx|Socket errors/ {print}' | tr '\n' ' ')"
  echo "$name ($connections connections): $rps requests/s, p99 $p99 $errors"
}
run userBag "/api/userBag"
run vexaDetail "/api/vexaDetail?daily=1"
run userBag "/api/userBag" 256
