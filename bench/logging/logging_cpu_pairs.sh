#!/usr/bin/env bash
# Logging's cost with tab "Read/Write" in view, where the line count changes at every entry:
# two builds of the simulated-board program in alternating pairs under Xvfb (first, then
# second), logging at delay 0 (an entry every 5 ms tick) and then at delay 1, each measured over
# `seconds` after a 3 s warm-up, the X server's CPU counted with the program's (it puts the
# pixels on screen). Prints every pair, the medians, and the median of the ratios second/first
# with its 95 % interval. At delay 0 each pair also measures the floor that no program woken every
# 5 ms can go below on this machine: a bare Qt window with one line of text and a 5 ms precise
# timer that does nothing (idle_window --text --ticks 5, from the second BIN), and the medians
# are given above that floor too.
# Usage: bench/logging/logging_cpu_pairs.sh FIRST_BIN SECOND_BIN [seconds] [pairs]
#   (defaults 60 and 9; a BIN is a folder holding ombrax-eval-sim and OmbrixFW.hex)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
first=$1 second=$2 seconds=${3:-60} pairs=${4:-9}

inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'INNER'
set -euo pipefail
root=$1 first=$2 second=$3 seconds=$4 pairs=$5
source "$root/scripts/lib/window-driving.sh"
source "$root/bench/lib/pairs.sh"
unset QT_QPA_PLATFORM
export LC_ALL=C
hz=$(getconf CLK_TCK)
xserver=$(pgrep -n -f "^Xvfb $DISPLAY( |$)")
work=$(mktemp -d)
program=
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"' EXIT
cpu_ticks() { local s rest; s=$(cat "/proc/$1/stat"); rest=${s##*) }; read -r -a f <<<"$rest"; echo $((f[11] + f[12])); }
# The program's and the X server's CPU together, in % of a core, over `seconds`.
measure() {
    local c0 x0 t0 c1 x1 t1
    c0=$(cpu_ticks "$program") x0=$(cpu_ticks "$xserver") t0=$(date +%s.%N)
    sleep "$seconds"
    c1=$(cpu_ticks "$program") x1=$(cpu_ticks "$xserver") t1=$(date +%s.%N)
    awk -v c=$((c1 - c0)) -v x=$((x1 - x0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" \
        'BEGIN { printf "%.3f %.3f\n", 100 * c / hz / (t1 - t0), 100 * x / hz / (t1 - t0) }'
}
run() {  # <bin> <delay>: prints "<program %> <X server %>"
    rm -f "$work/run.xls"
    local window attempt
    # Xvfb refuses a connection now and then, and the program ends at once: started again.
    for attempt in 1 2 3; do
        "$1/ombrax-eval-sim" 2>/dev/null &
        program=$!
        if window=$(wait_for_window "$ombrax_window_title" 20); then
            break
        fi
        kill "$program" 2>/dev/null || true
        wait "$program" 2>/dev/null || true
        [ "$attempt" = 3 ] && return 1
    done
    window_geometry "$window"
    click_tab 1
    click_at "$delay_box_x" "$delay_box_y"
    xdotool key ctrl+a type "$2"
    click_at "$make_new_log_x" "$make_new_log_y"
    type_into_file_dialog "$work/run.xls" >/dev/null
    xdotool key Return
    sleep 3
    measure
    kill "$program"
    wait "$program" 2>/dev/null || true
    program=
}
floor() {  # <bin>: prints "<program %> <X server %>" for the bare window woken every 5 ms
    "$1/idle_window" --text --ticks 5 2>/dev/null &
    program=$!
    sleep 3
    measure
    kill "$program"
    wait "$program" 2>/dev/null || true
    program=
}
total() { awk -v s="$1" 'BEGIN { split(s, v, " "); printf "%.3f", v[1] + v[2] }'; }
for delay in 0 1; do
    echo "logging at delay $delay, \"Read/Write\" in view; $pairs pairs of $seconds s (program + X server):"
    firsts=() seconds_=() ratios=() floors=() first_above=() second_above=()
    for ((i = 1; i <= pairs; i++)); do
        a=$(run "$first" "$delay") b=$(run "$second" "$delay")
        ta=$(total "$a") tb=$(total "$b")
        ratio=$(awk -v a="$ta" -v b="$tb" 'BEGIN { printf "%.3f", (a > 0) ? b / a : 0 }')
        firsts+=("$ta") seconds_+=("$tb") ratios+=("$ratio")
        line="  pair $i: first $ta % (program, X: $a); second $tb % ($b); second/first $ratio"
        if [ "$delay" = 0 ]; then
            f=$(floor "$second")
            tf=$(total "$f")
            floors+=("$tf")
            first_above+=("$(awk -v a="$ta" -v f="$tf" 'BEGIN { printf "%.3f", a - f }')")
            second_above+=("$(awk -v b="$tb" -v f="$tf" 'BEGIN { printf "%.3f", b - f }')")
            line+="; floor $tf % ($f)"
        fi
        echo "$line"
    done
    echo "  median: first $(median "${firsts[@]}") %, second $(median "${seconds_[@]}") %;" \
         "second/first: $(median_interval "${ratios[@]}")"
    if [ "$delay" = 0 ]; then
        echo "  floor (a bare window woken every 5 ms): median $(median "${floors[@]}") %;" \
             "above it: first $(median "${first_above[@]}") %, second $(median "${second_above[@]}") %"
    fi
done
INNER
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$inner" "$root" "$first" "$second" "$seconds" "$pairs"
