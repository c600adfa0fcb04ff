#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, then runs the installed vexaquz-server (no
# --storage-dir) and the installed vexaquz to the main scene from a folder outside the source
# and build trees, with the build tree's fallback switched off. Also the README's example run
# from the build tree, and the desktop entry's validity.
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts a server ($1 = program, rest = flags), sets $base; its log goes to $work/server.*.
start_server() {
  local program="$1"; shift
  "$program" "$@" >"$work/server.out" 2>"$work/server.err" &
  server_pid=$!
  base=""
  for _ in $(seq 1 200); do
    base="$(sed -n 's/^listening on \(http:\/\/[^ ]*\).*/\1/p' "$work/server.out" | head -n1)"
    [ -n "$base" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.err" >&2; fail "$program exited"; }
    sleep 0.05
  done
  fail "$program did not start"
}
stop_server() { kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""; }

prefix=/usr
DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" >"$work/install.log"
root="$work/root$prefix"
for f in bin/vexaquz bin/vexaquz-server bin/vexaquz-cli bin/vexaquz-cli-tools \
         share/vexaquz/lang/vi.json share/vexaquz/Config/GameConfig.json share/vexaquz/Config/badMessage \
         share/vexaquz/api/DefaultApi.json share/vexaquz/puzzles/puzzles.json share/vexaquz/server/shop.json \
         share/vexaquz/audio/Sounds/buttonclick_1.wav share/applications/vexaquz.desktop \
         share/icons/hicolor/256x256/apps/vexaquz.png share/icons/hicolor/48x48/apps/vexaquz.png \
         share/man/man6/vexaquz.6.gz share/man/man1/vexaquz-server.1.gz share/man/man1/vexaquz-cli.1.gz \
         lib/systemd/system/vexaquz-server.service; do
  [ -e "$root/$f" ] || fail "not installed: $f"
done
ls "$root"/share/vexaquz/storage/bundles/*/android/assetgame >/dev/null || fail "no bundles installed"
grep -q "^ExecStart=$prefix/bin/vexaquz-server " "$root/lib/systemd/system/vexaquz-server.service" \
  || fail "the unit does not start the installed server"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/share/applications/vexaquz.desktop" || fail "desktop entry refused"
else
  fail "desktop-file-validate missing (scripts/setup installs desktop-file-utils)"
fi

# The installed programs alone: no build tree, no source tree, a working folder of their own.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
export VEXAQUZ_NO_BUILD_TREE=1
unset VEXAQUZ_DATA_ROOT
start_server "$root/bin/vexaquz-server" --port 0 --data-dir "$work/server"
head -n1 "$work/server.err" | grep -q "storage: [1-9][0-9]* asset bundles from $root/share/vexaquz/storage" \
  || { cat "$work/server.err" >&2; fail "the server's first log line does not name the installed storage"; }
"$root/bin/vexaquz" --headless --data-dir "$work/game" --version-url "$base/storage/version.json" \
  --exit-on-scene MainGame --timeout 60 >"$work/game.out" 2>&1 \
  || { cat "$work/game.out" >&2; fail "the installed game did not reach the main scene"; }
grep -q "^scene MainGame loaded after" "$work/game.out" || fail "no scene line"
"$root/bin/vexaquz-cli" moves "4k4/9/9/9/9/9/9/9/9/4K4 w" >/dev/null || fail "the installed cli does not run"
# solve runs from vexaquz-cli-tools beside it: a mate in 1 is won.
"$root/bin/vexaquz-cli" solve "2ba1kb2/4P4/3R1a3/9/9/5R3/9/3K1A3/9/3A5 w" --quiet | grep -q "^win: 1 moves" \
  || fail "the installed cli does not hand solve to vexaquz-cli-tools"
stop_server

# An empty storage is said at once, naming the flag that mends it.
start_server "$root/bin/vexaquz-server" --port 0 --data-dir "$work/server2" --storage-dir "$work/empty"
grep -q "no asset bundles.*--storage-dir" "$work/server.err" || fail "no warning for an empty storage"
stop_server
unset VEXAQUZ_NO_BUILD_TREE

# The README's example, from the build tree: the server serves the bundles the build drew.
start_server "$build/server/app/vexaquz-server" --port 0 --data-dir "$work/server3"
"$build/src/app/vexaquz" --headless --data-dir "$work/game3" --version-url "$base/storage/version.json" \
  --exit-on-scene MainGame --timeout 60 >"$work/game3.out" 2>&1 \
  || { cat "$work/game3.out" >&2; fail "the build tree's game did not reach the main scene"; }
stop_server
echo "install layout: ok"
