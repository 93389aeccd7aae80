# shellcheck shell=bash disable=SC2034  # (its names are used by the scripts that source it)
# Shell helpers that drive the program's real window under an X server with xdotool, as a user
# would. Sourced by scripts/screenshots, the end-to-end test, bench/soak and
# bench/graph/graph_cpu_share.sh; needs bash. Their X server runs with -noreset: a server that
# resets whenever its last client goes refuses the next program's connection now and then.
#
# Window pixels are the design's twips / 15 (96 dots per inch); at another QT_SCALE_FACTOR the
# window's height (369 pixels at 1) scales the tab strip's position.

ombrax_window_title='^Ombrax Evaluation Software$'

# wait_for_window <title regex> [timeout in s]: prints the id of the first visible window with
# that title once it appears; fails after the timeout (default 10 s).
wait_for_window() {
    local title=$1 timeout=${2:-10} window="" tries
    tries=$((timeout * 10))
    while [ "$tries" -gt 0 ]; do
        window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1 || true)
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        sleep 0.1
        tries=$((tries - 1))
    done
    echo "no window titled $title appeared within $timeout s" >&2
    return 1
}

# window_geometry <window>: sets X, Y, WIDTH and HEIGHT (screen pixels) to the window's.
window_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
}

# click_tab <index>: clicks tab 0 "Main", 1 "Read/Write" or 2 "Visual Display" of the window last
# measured by window_geometry. The three tabs share the window's width; their strip is at the top.
click_tab() {
    xdotool mousemove $((X + WIDTH * (2 * $1 + 1) / 6)) $((Y + HEIGHT * 10 / 369)) click 1
}

# click_at <x> <y>: clicks at window pixels of the window last measured by window_geometry.
click_at() {
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
}

# Places on tab "Read/Write" (window pixels at scale factor 1): the panel "Log to File".
delay_box_x=503 delay_box_y=105        # the delay between entries, in seconds
log_switch_x=468 log_switch_y=140      # the switch "Logging to File"
make_new_log_x=468 make_new_log_y=172  # "Make New Log"
# On tab "Visual Display": "Start" / "Stop", and the middle of the gauge's scale (no slider there
# while the limits are near the scale's ends).
start_stop_x=160 start_stop_y=320
gauge_x=52 gauge_y=192

# On tab "Main": "Calibrate…".
calibrate_x=516 calibrate_y=281

# On tab "Read/Write": the switch "Continuous reading".
continuous_x=128 continuous_y=152

# type_into_file_dialog <path>: waits for the file dialog ("Open") and replaces its file name with
# <path> as typed on the keyboard; prints the dialog's id. The caller presses Return.
type_into_file_dialog() {
    local dialog
    dialog=$(wait_for_window '^Open$' 5) || return 1
    xdotool windowfocus --sync "$dialog" key ctrl+a type "$1"
    echo "$dialog"
}

# check_scripted_log <log file> <text>...: checks byte for byte that the log holds the header and
# one entry a line, each with a valid time of day and the next of the given temperature texts in
# their cyclic order (the first entry may begin anywhere in the cycle: the board answered other
# reads first). Prints the number of entries; on a difference shows it and fails.
check_scripted_log() {
    local LC_ALL=C log=$1 expected line time offset=-1 entries=0 i
    shift
    local texts=("$@")
    expected=$(mktemp)
    printf 'Time\tTemp (\xb0C)\r\n' >"$expected"
    while IFS= read -r line || [ -n "$line" ]; do
        time=${line:0:8}
        [[ $time =~ ^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$ ]] || time="bad time"
        if [ "$offset" -lt 0 ]; then
            for i in "${!texts[@]}"; do
                [ "${line:8}" = $'\t'"${texts[$i]}"$'\r' ] && offset=$i
            done
            if [ "$offset" -lt 0 ]; then
                echo "first entry reads no scripted value: $line" >&2
                rm -f "$expected"
                return 1
            fi
        fi
        printf '%s\t%s\r\n' "$time" "${texts[$(((offset + entries) % ${#texts[@]}))]}" >>"$expected"
        entries=$((entries + 1))
    done < <(tail -c +17 "$log")  # the lines after the 16-byte header
    if ! cmp "$expected" "$log" >&2; then
        echo "the log file differs from the scripted readings:" >&2
        diff <(od -c "$expected") <(od -c "$log") >&2 || true
        rm -f "$expected"
        return 1
    fi
    rm -f "$expected"
    echo "$entries"
}
