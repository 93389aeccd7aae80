#!/usr/bin/env bash
# Counts the logging timer's wake-ups in the real program under Xvfb, from its tick trace
# (OMBRAX_TICK_TRACE): logging at delay 1, then switched off, then at delay 0, `seconds` each
# (default 10), with the program's CPU share in each. With a delay the timer sleeps until an
# entry can be due; switched off it does not wake at all; at delay 0 it ticks every 5 ms.
# Then the same with the graph running in view: the graph alone, then with logging at delay 1
# and at delay 0, so that logging's share on top of the graph reads as a difference.
# Usage: bench/logging/logging_wakeups.sh [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${OMBRAX_BUILD_DIR:-$root/build}
seconds=${1:-10}

inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'INNER'
set -euo pipefail
root=$1 bin=$2 seconds=$3
source "$root/scripts/lib/window-driving.sh"
unset QT_QPA_PLATFORM
export LC_ALL=C
work=$(mktemp -d)
program=
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"' EXIT
OMBRAX_TICK_TRACE=1 "$bin/ombrax-eval-sim" 2>"$work/trace" &
program=$!
window=$(wait_for_window "$ombrax_window_title" 15)
window_geometry "$window"
click_tab 1

ticks() { grep -c '^tick logging' "$work/trace" || true; }
entries() { [ -f "$work/run.xls" ] && grep -c $'\t' "$work/run.xls" || echo 0; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }  # user + system
measure() {  # <what>: logging ticks, log lines and the program's CPU share over `seconds`
    local ticks_before entries_before cpu_before
    ticks_before=$(ticks) entries_before=$(entries) cpu_before=$(cpu_ticks)
    sleep "$seconds"
    printf '%-24s %6d wake-ups %6d entries in %s s, CPU %s %% of a core\n' "$1" \
        $(($(ticks) - ticks_before)) $(($(entries) - entries_before)) "$seconds" \
        "$(awk -v t=$(($(cpu_ticks) - cpu_before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
            'BEGIN { printf "%.2f", 100 * t / hz / s }')"
}
start_logging() {  # <delay>
    click_at "$delay_box_x" "$delay_box_y"
    xdotool key ctrl+a type "$1"
    click_at "$make_new_log_x" "$make_new_log_y"
    type_into_file_dialog "$work/run.xls" >/dev/null
    xdotool key Return
    sleep 1
}
start_logging 1
measure "logging at delay 1"
click_at "$log_switch_x" "$log_switch_y"
sleep 0.5
measure "logging switched off"
start_logging 0
measure "logging at delay 0"

# The graph in view: logging is set up on "Read/Write", the graph keeps running meanwhile.
click_at "$log_switch_x" "$log_switch_y"
sleep 0.5
click_tab 2
sleep 0.5
click_at "$start_stop_x" "$start_stop_y"
sleep 2
measure "graph alone"
for delay in 1 0; do
    click_tab 1
    if [ "$delay" = 0 ]; then
        click_at "$log_switch_x" "$log_switch_y"  # "Make New Log" waits for logging to be off
        sleep 0.5
    fi
    start_logging "$delay"
    click_tab 2
    sleep 2
    measure "graph + logging, delay $delay"
done
INNER
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$inner" "$root" "$build_dir/bin" "$seconds"
