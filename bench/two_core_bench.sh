#!/bin/bash
# Frame times and processor use of the game on a small machine: the game and a private X server
# of its own, both pinned to the same cores (two by default), measured the way a player on such a
# machine would see it. Several builds are measured in turn, round after round, so a busy machine
# (memory bandwidth shared with other work) weighs on each of them alike.
#
#   bench/two_core_bench.sh [--cores 0,1] [--rounds 3] [--seconds 15] [--render-scale auto|PERCENT]
#                           [--measured-frames] GAME [GAME...]
#
# GAME is a trailquads executable. For each it prints, per figure, the median over the rounds of
# each round's median and 99th-percentile frame (`--benchmark`, frames not waiting for the
# display; each frame 1/60 s of game time, so every run draws the same frames however fast it
# goes, unless --measured-frames lets game time follow the clock as a player's does), and the
# processor time a second of a level driven by the autopilot in a window paced by the display
# (`--play bench/drive_level.play`). The level figures are taken driving: the consent form is
# answered beforehand and `--warm-up 9` lets the level's how-to-play card close itself (after 8 s)
# before frames are measured.
set -u
cores=0,1
rounds=3
seconds=15
scale=()
fixed=(--frame-dt 0.0166667)
games=()
while [ $# -gt 0 ]; do
    case "$1" in
        --cores) cores=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --render-scale) scale=(--render-scale "$2"); shift 2 ;;
        --measured-frames) fixed=(); shift ;;
        -h|--help) sed -n 2,16p "$0"; exit 0 ;;
        *) games+=("$1"); shift ;;
    esac
done
if [ ${#games[@]} -eq 0 ]; then
    echo "usage: $0 [--cores 0,1] [--rounds N] [--seconds S] [--render-scale auto|PERCENT] GAME [GAME...]" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/tq-two-core-XXXXXX)

# A display of our own, on the measured cores, large enough for 1920x1080 windows.
display=
for n in $(seq 90 140); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free display number" >&2; exit 1; }
taskset -c "$cores" Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done
export DISPLAY=:$display

# Figures: name, then the game's arguments after a fresh data folder (LEVEL=n sets the level).
figures=(
    "drive ground 1280x720|--sandbox drive --drive throttle:60 --width 1280 --height 720"
    "level 7 (mountain) 1280x720|LEVEL=7 --scene demo --autopilot --warm-up 9 --width 1280 --height 720"
    "level 9 (snow) 1280x720|LEVEL=9 --scene demo --autopilot --warm-up 9 --width 1280 --height 720"
    "level 7 (mountain) 1920x1080|LEVEL=7 --scene demo --autopilot --warm-up 9 --width 1920 --height 1080"
    "drive ground 1920x1080|--sandbox drive --drive throttle:60 --width 1920 --height 1080"
)

# One run of GAME for figure FIG; appends "median p99" to the figure's file for that game.
measure() {
    local g=$1 fig=$2 spec=${figures[$2]#*|} data
    data=$(mktemp -d "$work/data-XXXXXX")
    # The consent form answered on an earlier run, as the game stores it: unanswered, the form
    # covers the level and holds the game still.
    echo '{"choice":"granted","regionRequiresChoice":true}' >"$data/consent.json"
    local args=()
    for a in $spec; do
        if [[ $a == LEVEL=* ]]; then
            "${games[$g]}" --data-dir "$data" progress set LevelNumber "${a#LEVEL=}" >/dev/null
        else
            args+=("$a")
        fi
    done
    local line
    line=$(taskset -c "$cores" "${games[$g]}" --data-dir "$data" "${args[@]}" "${scale[@]}" --seed 7 \
        "${fixed[@]}" --benchmark "$seconds" 2>/dev/null | tail -1)
    local median p99 settled
    median=$(sed -n 's/.*"median_ms":\([0-9.]*\).*/\1/p' <<<"$line")
    p99=$(sed -n 's/.*"p99_ms":\([0-9.]*\).*/\1/p' <<<"$line")
    settled=$(sed -n 's/.*"render_scale":\([0-9.]*\).*/\1/p' <<<"$line")
    echo "${median:-nan} ${p99:-nan} ${settled:-1.00}" >>"$work/g$g-f$fig"
}

# Processor seconds a wall second over a windowed level drive paced by the display.
cpu_per_second() {
    local g=$1 data
    data=$(mktemp -d "$work/data-XXXXXX")
    "${games[$g]}" --data-dir "$data" progress set LevelNumber 7 >/dev/null
    local t
    t=$( { TIMEFORMAT='%R %U %S'; time taskset -c "$cores" "${games[$g]}" --data-dir "$data" --scene demo \
        --width 1280 --height 720 --play "$here/drive_level.play" "${scale[@]}" >/dev/null 2>&1; } 2>&1 | tail -1)
    awk '{ printf "%.2f\n", ($2 + $3) / $1 }' <<<"$t" >>"$work/g$g-cpu"
}

median_of() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for r in $(seq "$rounds"); do
    for f in "${!figures[@]}"; do
        for g in "${!games[@]}"; do measure "$g" "$f"; done
    done
    for g in "${!games[@]}"; do cpu_per_second "$g"; done
    echo "round $r of $rounds done" >&2
done

echo "cores $cores, $rounds rounds of ${seconds} s, load $(cut -d' ' -f1-3 /proc/loadavg)"
for g in "${!games[@]}"; do
    echo "== ${games[$g]}"
    for f in "${!figures[@]}"; do
        m=$(awk '{ print $1 }' "$work/g$g-f$f" | median_of)
        p=$(awk '{ print $2 }' "$work/g$g-f$f" | median_of)
        s=$(awk '{ print $3 }' "$work/g$g-f$f" | median_of)
        printf '%-30s median %6s ms  p99 %6s ms  scale %s  (rounds: %s)\n' "${figures[$f]%%|*}" "$m" "$p" "$s" \
            "$(awk '{ printf "%s/%s ", $1, $2 }' "$work/g$g-f$f")"
    done
    printf '%-30s %s CPU-s a second (rounds: %s)\n' "level 7 windowed, paced" "$(median_of <"$work/g$g-cpu")" \
        "$(tr '\n' ' ' <"$work/g$g-cpu")"
done
