#!/usr/bin/env bash
# Builds the three Debian packages with cpack and checks their control data, their contents and
# that lintian finds no error (its warnings are printed).
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || fail "$tool missing (scripts/setup installs it)"
done
version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
[ -n "$version" ] || fail "no version in CPackConfig.cmake"
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
game="$work/vexaquz_${version}_amd64.deb"
server="$work/vexaquz-server_${version}_amd64.deb"
data="$work/vexaquz-data_${version}_all.deb"
for p in "$game" "$server" "$data"; do [ -f "$p" ] || fail "missing $(basename "$p")"; done

has() {  # package, path (regular expression on the contents listing)
  local listing
  listing="$(dpkg-deb --contents "$1")"
  grep -Eq " \./$2\$" <<<"$listing" || fail "$(basename "$1") lacks $2"
}
has "$game" "usr/bin/vexaquz"
has "$game" "usr/bin/vexaquz-cli"
has "$game" "usr/share/applications/vexaquz.desktop"
has "$game" "usr/share/icons/hicolor/256x256/apps/vexaquz.png"
has "$game" "usr/share/man/man6/vexaquz.6.gz"
has "$server" "usr/bin/vexaquz-server"
has "$server" "usr/lib/systemd/system/vexaquz-server.service"
has "$data" "usr/share/vexaquz/lang/vi.json"
has "$data" "usr/share/vexaquz/puzzles/puzzles.json"
has "$data" "usr/share/vexaquz/storage/bundles/.*/android/assetgame"
game_info="$(dpkg-deb --info "$game")"
server_info="$(dpkg-deb --info "$server")"
grep -Eq "^ Depends:.*vexaquz-data \(= $version\).*libsdl2-2\.0-0" <<<"$game_info" \
  || fail "the game's dependencies are not computed from its binaries"
grep -Eq "^ Depends:.*libsqlite3-0" <<<"$server_info" || fail "the server lacks its libraries"
dpkg-deb --fsys-tarfile "$server" | tar -xO ./usr/lib/systemd/system/vexaquz-server.service >"$work/unit"
grep -q "^DynamicUser=yes" "$work/unit" && grep -q "^StateDirectory=vexaquz" "$work/unit" \
  && grep -q "^Restart=on-failure" "$work/unit" && grep -q -- "--host 127.0.0.1" "$work/unit" \
  || fail "the unit lacks its own user, state folder, restart or loopback binding"

# lintian complains about running as root, which CI does; only its tags matter.
lintian --tag-display-limit 0 "$game" "$server" "$data" >"$work/lintian.log" 2>&1 || true
grep -E "^[EW]: " "$work/lintian.log" || true
if grep -q "^E: " "$work/lintian.log"; then fail "lintian reports errors"; fi
echo "debian packages: ok ($(basename "$game"), $(basename "$server"), $(basename "$data"))"
