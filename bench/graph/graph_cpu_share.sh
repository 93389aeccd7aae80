#!/usr/bin/env bash
# CPU share of the real program on the simulated board: first idle on tab "Main", then with the
# graph running on tab "Visual Display", then with it running behind "Main" (ticks without
# painting), each for the same time (default 60 s), read from
# /proc/<pid>/stat (user + system time over wall time). Runs under Xvfb; needs a built tree.
#   bench/graph/graph_cpu_share.sh [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${OMBRAX_BUILD_DIR:-$root/build}
seconds=${1:-60}
program=$build_dir/bin/ombrax-eval-sim
[ -x "$program" ] || { echo "build the program first: $program" >&2; exit 1; }

inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'INNER'
set -euo pipefail
program=$1 seconds=$2
source "$3"
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(wait_for_window "$ombrax_window_title" 10)
window_geometry "$window"
ticks_per_second=$(getconf CLK_TCK)

# User plus system time of the process, in clock ticks (fields 14 and 15; the name in
# parentheses may hold blanks, so count from after it).
cpu_ticks() {
    local stat rest
    stat=$(cat "/proc/$pid/stat")
    rest=${stat##*) }
    read -r -a fields <<<"$rest"
    echo $((fields[11] + fields[12]))
}
# Prints the CPU share in percent over the next $seconds seconds.
measure() {
    local cpu0 cpu1 t0 t1
    cpu0=$(cpu_ticks)
    t0=$(date +%s.%N)
    sleep "$seconds"
    cpu1=$(cpu_ticks)
    t1=$(date +%s.%N)
    awk -v c="$((cpu1 - cpu0))" -v hz="$ticks_per_second" -v t0="$t0" -v t1="$t1" \
        'BEGIN { printf "%.2f %% (%.2f s CPU in %.1f s)\n", 100 * c / hz / (t1 - t0), c / hz, t1 - t0 }'
}

sleep 1
echo "idle on \"Main\":        $(measure)"
# Tab "Visual Display", then "Start".
click_tab 2
sleep 0.5
click_at "$start_stop_x" "$start_stop_y"
sleep 1
echo "graph running (50 ms): $(measure)"
# Behind "Main" the graph goes on reading and plotting but nothing of it is painted.
click_tab 0
sleep 1
echo "running behind \"Main\": $(measure)"
INNER
xvfb-run -a -s "-screen 0 1024x768x24" bash "$inner" "$program" "$seconds" \
    "$root/scripts/lib/window-driving.sh"
