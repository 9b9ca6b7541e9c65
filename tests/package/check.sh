#!/usr/bin/env bash
# Checks a built trailquads_*.deb with Debian's own tools, then unpacks it and plays the start-up
# play file with the unpacked program and data alone. Touches nothing outside a temporary folder.
# Usage: tests/package/check.sh PACKAGE.deb
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
deb=$(realpath "$1")

packages=(lintian appstream desktop-file-utils man-db)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

echo "== $(basename "$deb"): $(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
dpkg-deb -f "$deb" Depends

echo "== the package's files are where Debian keeps a game's"
# Directories aside, each file must be one of these.
allowed='^\./usr/(games/trailquads|share/games/trailquads/.+|share/doc/trailquads/.+|share/man/man6/trailquads\.6\.gz|share/applications/org\.trailquads\.trailquads\.desktop|share/metainfo/org\.trailquads\.trailquads\.metainfo\.xml|share/icons/hicolor/(scalable|[0-9]+x[0-9]+)/apps/trailquads\.(png|svg))$'
dpkg-deb --fsys-tarfile "$deb" | tar -t --no-recursion | grep -v '/$' >"$tmp/files"
if grep -v -E "$allowed" "$tmp/files"; then fail "the files above are outside the places a game's files go"; fi
echo "$(grep -c . "$tmp/files") files, all in place"

echo "== lintian"
# Errors and warnings fail; each one kept is overridden, with its reason, in
# packaging/lintian-overrides. Info and pedantic tags are shown too.
status=0
lintian --fail-on error,warning --display-level ">=pedantic" --show-overrides "$deb" >"$tmp/lintian" 2>&1 || status=$?
grep -v '^running with root privileges' "$tmp/lintian" || echo "(no tags)"
[ "$status" -eq 0 ] || fail "lintian found errors or warnings"

pkgroot=$tmp/root
dpkg -x "$deb" "$pkgroot"
game=$pkgroot/usr/games/trailquads

echo "== desktop-file-validate"
for f in "$pkgroot"/usr/share/applications/*.desktop; do
  desktop-file-validate "$f" || fail "$f does not validate"
  echo "$(basename "$f"): valid"
done

echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net --strict --pedantic "$pkgroot"/usr/share/metainfo/*.metainfo.xml ||
  fail "the metainfo file does not validate"

echo "== the program"
# No path of the build machine (source or build folder), no run path, no debug information.
for path in "$root" "$(dirname "$(dirname "$deb")")"; do
  if grep -q -F -e "$path" "$game"; then fail "the program holds the path $path"; fi
done
if readelf -d "$game" | grep -q -E 'RPATH|RUNPATH'; then fail "the program has a run path"; fi
if readelf -S "$game" | grep -q -F '.debug_'; then fail "the program holds debug information"; fi
echo "no build path, run path or debug information in usr/games/trailquads"

echo "== the manual page lists every flag and command of --help-all"
page=$(MANWIDTH=200 man -l "$pkgroot"/usr/share/man/man6/trailquads.6.gz 2>/dev/null | col -b)
help=$("$game" --help-all)
flags=$(printf '%s\n' "$help" | grep -o -E -- '--[a-z][a-z-]*' | sort -u)
# The commands, as --help-all lists them under "Subcommands:" ("progress set KEY VALUE").
commands=$(printf '%s\n' "$help" | awk '/^Subcommands:/ {f = 1; next} /^$/ {f = 0} f {sub(/^ +/, ""); sub(/  .*/, ""); print}')
[ -n "$flags" ] && [ -n "$commands" ] || fail "--help-all lists no flags or no commands"
while read -r item; do
  grep -q -F -e "$item" <<<"$page" || fail "the manual page does not list '$item'"
done <<<"$flags"$'\n'"$commands"
echo "$(wc -l <<<"$flags") flags and $(wc -l <<<"$commands") commands, all in trailquads(6)"

echo "== the unpacked game plays data/play/startup.play from its unpacked data"
# The program has no fallback to the source tree, so what it reads was packed.
env -u TRAILQUADS_DATA "$game" --headless --play "$root/data/play/startup.play" \
  --data-dir "$tmp/save" --log "$tmp/log" || { cat "$tmp/log"; fail "the play file failed"; }
if grep -v '^INFO ' "$tmp/log"; then fail "the run logged warnings or errors (above)"; fi
echo "passed, $(wc -l <"$tmp/log") log lines, none a warning"
