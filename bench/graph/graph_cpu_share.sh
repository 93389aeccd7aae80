#!/usr/bin/env bash
# CPU share of the real program on the simulated board: first idle on tab "Main", then with the
# graph running on tab "Visual Display", then with it running behind "Main" (ticks without
# painting), each for the same time (default 60 s), read from /proc/<pid>/stat (user + system
# time over wall time). Then the live chart against a peer, a QCustomPlot live plot of the same
# size and rate (qcustomplot_peer): runs alternating, program then peer, each after a 5 s
# warm-up, counting the X server's CPU too (it does the work of getting the pixels on screen);
# every pair, then the median of the ratios with its 95 % interval. Runs under Xvfb; needs a
# tree built with benchmarks (scripts/bench). bench/graph/frame_cost.cpp measures the same
# without an X server, per frame, which is steadier.
#   bench/graph/graph_cpu_share.sh [seconds] [pairs]   (defaults 60 and 9)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${OMBRAX_BUILD_DIR:-$root/build}
seconds=${1:-60}
pairs=${2:-9}
for program in ombrax-eval-sim qcustomplot_peer; do
    [ -x "$build_dir/bin/$program" ] || { echo "build $program first (scripts/bench)" >&2; exit 1; }
done

inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'INNER'
set -euo pipefail
bin=$1 seconds=$2 pairs=$3
source "$4"
source "$5"
unset QT_QPA_PLATFORM
ticks_per_second=$(getconf CLK_TCK)
# The X server of this display (xvfb-run started it with the display's name first).
xserver=$(pgrep -n -f "^Xvfb $DISPLAY( |$)")
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT

# User plus system time of a process, in clock ticks (fields 14 and 15; the name in
# parentheses may hold blanks, so count from after it).
cpu_ticks() {
    local stat rest
    stat=$(cat "/proc/$1/stat")
    rest=${stat##*) }
    read -r -a fields <<<"$rest"
    echo $((fields[11] + fields[12]))
}
# Prints "<process %> <X server %>" over the next $seconds seconds.
measure() {
    local pid=$1 cpu0 cpu1 x0 x1 t0 t1
    cpu0=$(cpu_ticks "$pid") x0=$(cpu_ticks "$xserver") t0=$(date +%s.%N)
    sleep "$seconds"
    cpu1=$(cpu_ticks "$pid") x1=$(cpu_ticks "$xserver") t1=$(date +%s.%N)
    awk -v c="$((cpu1 - cpu0))" -v x="$((x1 - x0))" -v hz="$ticks_per_second" -v t0="$t0" \
        -v t1="$t1" 'BEGIN { printf "%.2f %.2f\n", 100 * c / hz / (t1 - t0), 100 * x / hz / (t1 - t0) }'
}
describe() {
    read -r own x <<<"$1"
    awk -v o="$own" -v x="$x" 'BEGIN { printf "%.2f %% (X server %.2f %%, together %.2f %%)", o, x, o + x }'
}
# Xvfb refuses a connection now and then ("could not connect to display"), and the program ends
# at once: it is started again.
start_program() {
    for attempt in 1 2 3; do
        "$bin/ombrax-eval-sim" 2>/dev/null &
        program=$!
        pids+=("$program")
        if window=$(wait_for_window "$ombrax_window_title" 20); then
            window_geometry "$window"
            return 0
        fi
        kill "$program" 2>/dev/null || true
        wait "$program" 2>/dev/null || true
    done
    return 1
}
start_graph() {
    click_tab 2
    sleep 0.5
    click_at "$start_stop_x" "$start_stop_y"
}

start_program
sleep 1
echo "idle on \"Main\":        $(describe "$(measure "$program")")"
start_graph
sleep 1
echo "graph running (50 ms): $(describe "$(measure "$program")")"
# Behind "Main" the graph goes on reading and plotting but nothing of it is painted.
click_tab 0
sleep 1
echo "running behind \"Main\": $(describe "$(measure "$program")")"
kill "$program"
wait "$program" 2>/dev/null || true

echo "live chart against the QCustomPlot peer, $pairs alternating pairs of $seconds s:"
ratios=()
for ((i = 1; i <= pairs; i++)); do
    start_program
    start_graph
    sleep 5
    ours=$(measure "$program")
    kill "$program"
    wait "$program" 2>/dev/null || true
    "$bin/qcustomplot_peer" 2>/dev/null &
    peer=$!
    pids+=("$peer")
    wait_for_window '^QCustomPlot peer$' 15 >/dev/null
    sleep 5
    theirs=$(measure "$peer")
    kill "$peer"
    wait "$peer" 2>/dev/null || true
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { split(a, o, " "); split(b, p, " ");
        printf "%.2f", (o[1] + o[2]) / (p[1] + p[2]) }')
    ratios+=("$ratio")
    echo "  pair $i: ours $(describe "$ours"); peer $(describe "$theirs"); ours/peer with X $ratio"
done
echo "ours/peer, X server counted: $(median_interval "${ratios[@]}")"
INNER
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$inner" "$build_dir/bin" "$seconds" "$pairs" \
    "$root/scripts/lib/window-driving.sh" "$root/bench/lib/pairs.sh"
