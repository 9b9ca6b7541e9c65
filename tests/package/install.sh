#!/usr/bin/env bash
# Installs a built trailquads_*.deb on this machine with apt, as a player would, plays it from
# /usr/games, removes it again and checks that nothing of it is left but the player's saved
# progress. It changes /usr: run it alone (CI does), as root or with sudo, where trailquads is not
# installed already.
# Usage: tests/package/install.sh PACKAGE.deb
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
deb=$(realpath "$1")
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
fail() { echo "install check: $*" >&2; exit 1; }

if dpkg-query -W -f='${Status}' trailquads 2>/dev/null | grep -q "installed"; then
  fail "trailquads is installed already; this check would remove it"
fi

home=$(mktemp -d)
files=$home/package-files
removed=false
cleanup() {
  if ! $removed; then "${sudo[@]}" apt-get remove -y -qq trailquads >/dev/null 2>&1 || true; fi
  rm -rf "$home"
}
trap cleanup EXIT

echo "\$ apt-get install ./$(basename "$deb")"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "$deb" 2>&1 |
  grep -v -E '^(Reading|Building|\(Reading)'
dpkg-query -L trailquads >"$files"

echo "\$ trailquads --version"
version=$(/usr/games/trailquads --version)
echo "$version"
[ "$version" = "trailquads $(dpkg-deb -f "$deb" Version)" ] || fail "--version does not say the package's version"
[ "$(man -w trailquads)" = /usr/share/man/man6/trailquads.6.gz ] || fail "man trailquads does not find the page"

# As a player: no data folder given, so progress goes to the home folder.
echo "\$ trailquads --headless --play data/play/startup.play   (HOME=$home)"
player=(env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u TRAILQUADS_DATA HOME="$home" /usr/games/trailquads)
"${player[@]}" --headless --play "$root/data/play/startup.play" || fail "the play file failed"
"${player[@]}" progress set coins 1234 >/dev/null || fail "progress set failed"
progress=$(find "$home/.local/share/trailquads" -type f | sort | tr '\n' ' ')
[ -n "$progress" ] || fail "the game saved nothing under $home/.local/share/trailquads"
echo "passed; saved: ${progress//$home/\~}"

echo "\$ apt-get remove trailquads"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y trailquads 2>&1 | grep -v -E '^(Reading|Building|\(Reading)'
removed=true
status=$(dpkg-query -W -f='${db:Status-Abbrev}' trailquads 2>/dev/null || true)
case "$status" in "" | "un "*) ;; *) fail "dpkg still knows trailquads as '$status'" ;; esac
# What the package had: files must be gone, and folders too unless another package owns them or
# holds something in them.
left=0
while read -r path; do
  if [ -e "$path" ] && [ ! -d "$path" ]; then
    echo "left: $path" >&2; left=1
  elif [ -d "$path" ] && [ -z "$(ls -A "$path")" ] && ! dpkg-query -S "$path" >/dev/null 2>&1; then
    echo "left, empty: $path" >&2; left=1
  fi
done <"$files"
[ "$left" -eq 0 ] || fail "the removal left the package's files (above)"
echo "none of the package's $(grep -c . "$files") paths is left"
[ "$(find "$home/.local/share/trailquads" -type f | sort | tr '\n' ' ')" = "$progress" ] || fail "the saved progress did not stay"
echo "the saved progress stays: ${progress//$home/\~}"
