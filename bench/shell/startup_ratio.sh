#!/usr/bin/env bash
# Start-up of the program on the simulated board against a bare Qt window (idle_window): exec to
# the first window mapped, in alternating pairs under one Xvfb, after one unmeasured pair that
# warms the caches. Prints each pair, then the medians and the median of the pairs' ratios.
# Then, for reference, the same bare window with one line of text (idle_window --text): the
# floor of a window that draws text, which must read the font configuration before it shows.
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
unset QT_QPA_PLATFORM
"$bin/map_timer" "$bin/idle_window" >/dev/null
"$bin/map_timer" "$bin/ombrax-eval-sim" >/dev/null 2>&1
ratios=() ours=() bare=()
for ((i = 1; i <= pairs; i++)); do
    b=$("$bin/map_timer" "$bin/idle_window" 2>/dev/null)
    o=$("$bin/map_timer" "$bin/ombrax-eval-sim" 2>/dev/null)
    r=$(awk -v o="$o" -v b="$b" 'BEGIN { printf "%.3f", o / b }')
    echo "pair $i: program $o ms, bare window $b ms, ratio $r"
    ours+=("$o") bare+=("$b") ratios+=("$r")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "median: program $(median "${ours[@]}") ms, bare window $(median "${bare[@]}") ms, ratio $(median "${ratios[@]}")"
texts=()
for ((i = 1; i <= pairs; i++)); do
    texts+=("$("$bin/map_timer" "$bin/idle_window" --text 2>/dev/null)")
done
echo "reference: bare window with one line of text $(median "${texts[@]}") ms, ratio to the bare window $(awk -v t="$(median "${texts[@]}")" -v b="$(median "${bare[@]}")" 'BEGIN { printf "%.3f", t / b }')"
INNER
xvfb-run -a -s "-screen 0 1024x768x24" bash "$inner" "$build_dir/bin" "$pairs"
