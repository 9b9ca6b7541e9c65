#!/bin/sh
# The game ends, with its message, within a few seconds of its X display going away.
# Usage: DisplayCloses.sh GAME. Starts a private Xvfb on a free display number, starts the game in
# a window there, kills the Xvfb, and waits at most 5 s for the game to end.
game=$1
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 1; }
n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
Xvfb ":$n" -screen 0 800x600x24 -nolisten tcp >"$data/xvfb" 2>&1 &
xvfb=$!
i=0
while [ ! -e "/tmp/.X11-unix/X$n" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
[ -e "/tmp/.X11-unix/X$n" ] || { echo "Xvfb :$n did not start"; cat "$data/xvfb"; kill $xvfb; exit 1; }
DISPLAY=":$n" WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11 "$game" --scene MainMenu --data-dir "$data/save" \
  --log "$data/log" 2>"$data/err" &
pid=$!
# Until its first frame is drawn: the window is up and drawing.
i=0
while ! grep -q "First frame drawn" "$data/log" 2>/dev/null && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
if ! kill -0 $pid 2>/dev/null; then echo "the game ended before its display closed"; cat "$data/err"; kill $xvfb; exit 1; fi
kill $xvfb
wait $xvfb 2>/dev/null
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
if kill -0 $pid 2>/dev/null; then
  echo "the game still runs 5 s after its display closed"
  kill -9 $pid
  exit 1
fi
wait $pid
rc=$?
cat "$data/err"
[ $rc -eq 1 ] || { echo "exit status $rc, not 1"; exit 1; }
grep -q "The display closed" "$data/err" || { echo "no message that the display closed"; exit 1; }
