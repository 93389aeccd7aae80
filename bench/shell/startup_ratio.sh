#!/usr/bin/env bash
# Start-up of the program on the simulated board against a bare Qt window with one line of text
# (idle_window --text), the floor of any window that draws text (it must read the font
# configuration before it shows): exec to the first window mapped, in alternating pairs under
# one Xvfb, after one unmeasured pair that warms the caches. Prints each pair, then the medians
# and the median of the pairs' ratios with its 95 % interval, the same for the CPU time each
# had used by its map (which a busy machine disturbs far less); then, for reference, the bare
# window without text.
#   bench/shell/startup_ratio.sh [pairs]   (default 10; needs a tree built with benchmarks)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${OMBRAX_BUILD_DIR:-$root/build}
pairs=${1:-10}
for program in ombrax-eval-sim idle_window map_timer; do
    [ -x "$build_dir/bin/$program" ] || { echo "build $program first (scripts/bench)" >&2; exit 1; }
done

inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'INNER'
set -euo pipefail
bin=$1 pairs=$2
source "$3"
unset QT_QPA_PLATFORM
"$bin/map_timer" "$bin/idle_window" --text >/dev/null
"$bin/map_timer" "$bin/ombrax-eval-sim" >/dev/null 2>&1
ratios=() ours=() floor=() cpu_ratios=()
for ((i = 1; i <= pairs; i++)); do
    read -r f fc <<<"$("$bin/map_timer" "$bin/idle_window" --text 2>/dev/null)"
    read -r o oc <<<"$("$bin/map_timer" "$bin/ombrax-eval-sim" 2>/dev/null)"
    r=$(awk -v o="$o" -v f="$f" 'BEGIN { printf "%.3f", o / f }')
    rc=$(awk -v o="$oc" -v f="$fc" 'BEGIN { printf "%.3f", o / f }')
    echo "pair $i: program $o ms ($oc ms CPU), window with text $f ms ($fc ms CPU)," \
         "ratio $r (CPU $rc)"
    ours+=("$o") floor+=("$f") ratios+=("$r") cpu_ratios+=("$rc")
done
echo "median: program $(median "${ours[@]}") ms, window with text $(median "${floor[@]}") ms;" \
     "ratio $(median_interval "${ratios[@]}")"
echo "CPU time to the map: ratio $(median_interval "${cpu_ratios[@]}")"
bare=()
for ((i = 1; i <= pairs; i++)); do
    read -r b _ <<<"$("$bin/map_timer" "$bin/idle_window" 2>/dev/null)"
    bare+=("$b")
done
echo "reference: bare window without text $(median "${bare[@]}") ms"
INNER
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$inner" "$build_dir/bin" "$pairs" \
    "$root/bench/lib/pairs.sh"
