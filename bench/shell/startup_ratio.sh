#!/usr/bin/env bash
# Start-up of the program on the simulated board against a bare Qt window with one line of text
# (idle_window --text), the floor of any window that draws text (it must read the font
# configuration before it shows): exec to the first window mapped, in alternating pairs under
# one Xvfb, after one unmeasured pair that warms the caches. Prints each pair, then the medians
# and the median of the pairs' ratios with its 95 % interval; then, for reference, the bare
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
ratios=() ours=() floor=()
for ((i = 1; i <= pairs; i++)); do
    f=$("$bin/map_timer" "$bin/idle_window" --text 2>/dev/null)
    o=$("$bin/map_timer" "$bin/ombrax-eval-sim" 2>/dev/null)
    r=$(awk -v o="$o" -v f="$f" 'BEGIN { printf "%.3f", o / f }')
    echo "pair $i: program $o ms, window with text $f ms, ratio $r"
    ours+=("$o") floor+=("$f") ratios+=("$r")
done
echo "median: program $(median "${ours[@]}") ms, window with text $(median "${floor[@]}") ms;" \
     "ratio $(median_interval "${ratios[@]}")"
bare=()
for ((i = 1; i <= pairs; i++)); do
    bare+=("$("$bin/map_timer" "$bin/idle_window" 2>/dev/null)")
done
echo "reference: bare window without text $(median "${bare[@]}") ms"
INNER
xvfb-run -a -s "-screen 0 1024x768x24" bash "$inner" "$build_dir/bin" "$pairs" \
    "$root/bench/lib/pairs.sh"
