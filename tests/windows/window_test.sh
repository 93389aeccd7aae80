#!/usr/bin/env bash
# The window program under Wine on the desktop's own platform (windows), driven as a user would
# with xdotool in the X server it is given: every tab draws, the graph runs, logging through
# "Make New Log" and the system's file dialog writes its file byte for byte as on Windows (CR LF,
# the degree sign as byte 0xB0), and closing the window ends the program with status 0. Each
# step's picture goes to OUT_FOLDER as windows-<step>.png.
# Usage: window_test.sh WINE PROGRAM OUT_FOLDER   (with DISPLAY and WINEPREFIX set)
set -euo pipefail
wine=$1 program=$2 out=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/lib/window-driving.sh
source "$root/scripts/lib/window-driving.sh"
export WINEDEBUG=-all LC_ALL=C.UTF-8
mkdir -p "$out"
fail() { echo "FAILED: $*" >&2; exit 1; }
# A path as the Windows program names it (Wine's drive Z: is the root).
windows_path() { local path=${1//\//\\}; echo "Z:$path"; }
# A picture with next to nothing in it (a window not drawn) has a handful of colours.
check_drawn() {
    local colours
    colours=$(convert "$1" -format %k info:)
    [ "$colours" -ge 16 ] || fail "$1 holds only $colours colours: not drawn"
}

work=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
words=(0320 0322 0010 3FF0 0000 0331)
texts=(" 25" " 25.062" " .5" "-.5" " 0" " 25.531")  # what each word reads as
printf '%s\n' "${words[@]}" loop >"$work/script.txt"

# Closed as a user closes it (Alt+F4): the program must end with status 0.
close_window() {
    xdotool windowactivate --sync "$window" key alt+F4 2>/dev/null ||
        xdotool windowfocus --sync "$window" key alt+F4
    local status=0
    timeout 30 tail --pid="$pid" -f /dev/null || fail "the program did not end when its window closed"
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "closing the window ended the program with status $status"
}

# The tabs and the graph on the simulated board's own readings (a room temperature drifting).
"$wine" "$program" &
pid=$!
window=$(wait_for_window "$ombrax_window_title" 60)
window_geometry "$window"
sleep 1
names=(main read-write visual-display)
for tab in 0 1 2; do
    click_tab "$tab"
    sleep 0.7
    import -window "$window" "$out/windows-${names[$tab]}.png"
    check_drawn "$out/windows-${names[$tab]}.png"
done
cmp -s "$out/windows-main.png" "$out/windows-read-write.png" && fail "the tabs look the same"

# The graph some seconds after "Start".
click_at "$start_stop_x" "$start_stop_y"
xdotool mousemove 0 0
sleep 8
import -window "$window" "$out/windows-visual-display-running.png"
check_drawn "$out/windows-visual-display-running.png"
cmp -s "$out/windows-visual-display.png" "$out/windows-visual-display-running.png" &&
    fail "the graph did not move"
close_window

# Logging on scripted readings, so that every entry's bytes are known.
OMBRIX_SIM_SCRIPT=$(windows_path "$work/script.txt") "$wine" "$program" &
pid=$!
window=$(wait_for_window "$ombrax_window_title" 60)
window_geometry "$window"
sleep 1

# Logging every 0.25 s into a file chosen in the system's file dialog.
click_tab 1
sleep 0.5
click_at "$delay_box_x" "$delay_box_y"
xdotool key ctrl+a type '.25'
click_at "$make_new_log_x" "$make_new_log_y"
dialog=$(type_into_file_dialog "$(windows_path "$work/run.xls")") || fail "no file dialog"
sleep 0.3
import -window "$dialog" "$out/windows-log-file-dialog.png"
xdotool key Return
# Wine's dialog takes a second or two to go: wait for the entries rather than for a time.
for _ in $(seq 150); do
    [ -f "$work/run.xls" ] && [ "$(wc -l <"$work/run.xls")" -gt 12 ] && break
    sleep 0.1
done
import -window "$window" "$out/windows-logging.png"
click_at "$log_switch_x" "$log_switch_y"  # logging off
sleep 0.5

close_window

[ -f "$work/run.xls" ] || fail "no log file was written"
entries=$(check_scripted_log "$work/run.xls" "${texts[@]}") || fail "the log's bytes differ"
[ "$entries" -ge 12 ] || fail "only $entries entries at a delay of .25 s"
cp "$work/run.xls" "$out/windows-logging-run.xls"
echo "the window under Wine: three tabs drawn, the graph running, $entries log entries byte" \
    "for byte (CR LF, 0xB0), status 0 on closing"
