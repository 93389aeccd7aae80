#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the tree, validates the desktop files when
# the tools are there, and starts the installed simulated-board program (offscreen) both by its
# launcher and by the desktop entry's action: it must find its firmware beside it and end by
# itself.
# Usage: install_tree_test.sh <build folder>
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
app=com.ombrix.OmbraxEval

cmake --install "$build" --prefix "$prefix" >"$work/install.log"

failures=0
expect() {  # expect <test flag> <path> <what>
    if ! test "$1" "$prefix/$2"; then
        echo "FAIL: $3: $prefix/$2" >&2
        failures=$((failures + 1))
    fi
}
expect -x lib/ombrax-eval/ombrax-eval "real-board executable"
expect -x lib/ombrax-eval/ombrax-eval-sim "simulated-board executable"
expect -x lib/ombrax-eval/ombrax-cli "command-line client"
expect -x lib/ombrax-eval/ombrax-view "log viewer"
expect -x bin/ombrax-view "launcher reaches its executable"
expect -f lib/ombrax-eval/OmbrixFW.hex "firmware beside the executables"
expect -L bin/ombrax-eval "launcher"
expect -L bin/ombrax-eval-sim "launcher"
expect -x bin/ombrax-eval "launcher reaches its executable"
expect -x bin/ombrax-eval-sim "launcher reaches its executable"
expect -L bin/ombrax-cli "launcher"
expect -f share/applications/$app.desktop "desktop entry"
expect -f share/metainfo/$app.metainfo.xml "AppStream metainfo"
expect -f share/icons/hicolor/scalable/apps/$app.svg "scalable icon"
expect -f share/icons/hicolor/48x48/apps/$app.png "48 px icon"
expect -f lib/udev/rules.d/60-ombrax-eval-board.rules "udev rule marking the board"
expect -f lib/udev/rules.d/61-ombrax-eval-uaccess.rules "udev rule giving it to the seat"
expect -f share/doc/ombrax-eval/copyright "copyright file"
expect -f share/doc/ombrax-eval/changelog.Debian.gz "package changelog"
# Every command has its manual page, and the page reads.
for command in "$prefix"/bin/*; do
    name=$(basename "$command")
    expect -f "share/man/man1/$name.1.gz" "manual page of $name"
    if command -v man >/dev/null && [ -f "$prefix/share/man/man1/$name.1.gz" ] &&
        ! MANWIDTH=80 man -l "$prefix/share/man/man1/$name.1.gz" 2>&1 | grep -q "^NAME"; then
        echo "FAIL: the manual page of $name does not read" >&2
        failures=$((failures + 1))
    fi
done
# Relative links, so that a package or a moved prefix keeps working.
if [ "$(readlink "$prefix/bin/ombrax-eval")" != ../lib/ombrax-eval/ombrax-eval ]; then
    echo "FAIL: launcher link: $(readlink "$prefix/bin/ombrax-eval")" >&2
    failures=$((failures + 1))
fi
if command -v file >/dev/null &&
    ! file "$prefix/share/icons/hicolor/48x48/apps/$app.png" | grep -q '48 x 48'; then
    echo "FAIL: the PNG icon is not 48 x 48" >&2
    failures=$((failures + 1))
fi

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/$app.desktop" || failures=$((failures + 1))
else
    echo "desktop-file-validate not found: desktop entry not validated"
fi
if command -v appstreamcli >/dev/null; then
    # --strict fails on anything but pedantic hints. The one hint left, an upper-case letter in
    # the id, is kept: the id is also the desktop entry's name, the icon's name and the name the
    # window reports to the desktop, in the reverse-DNS form the desktop entry rules recommend.
    appstreamcli validate --no-net --pedantic --strict --explain \
        "$prefix/share/metainfo/$app.metainfo.xml" || failures=$((failures + 1))
else
    echo "appstreamcli not found: metainfo not validated"
fi

# Started through its launcher from another folder: it must find OmbrixFW.hex beside the real
# executable, load it, read, show its window, and end by itself with status 0.
cd "$work"
status=0
OMBRAX_SIM_QUIT_AFTER_START=1 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work \
    timeout 60 "$prefix/bin/ombrax-eval-sim" 2>"$work/stderr.txt" || status=$?
if [ "$status" -ne 0 ] || grep -q 'simulated board:' "$work/stderr.txt"; then
    echo "FAIL: the installed simulated-board program did not start (status $status)" >&2
    cat "$work/stderr.txt" >&2
    failures=$((failures + 1))
fi

# action_exec <action>: the Exec line of a desktop action that the entry lists, else nothing.
action_exec() {
    local entry="$prefix/share/applications/$app.desktop"
    grep -qx "Actions=\(.*;\)\?$1;.*" "$entry" || return 0
    awk -v heading="[Desktop Action $1]" '/^\[/ { in_action = ($0 == heading) }
        in_action && /^Exec=/ { sub(/^Exec=/, ""); print; exit }' "$entry"
}

# The desktop entry's action "Try with a simulated board", started as a desktop would start it:
# its Exec line (field codes dropped) with the installed bin/ on the search path.
action_exec=$(action_exec simulated-board)
if [ -z "$action_exec" ]; then
    echo "FAIL: the desktop entry has no action simulated-board with an Exec line" >&2
    failures=$((failures + 1))
else
    read -ra action_command <<<"${action_exec//%[a-zA-Z]/}"
    status=0
    PATH=$prefix/bin:$PATH OMBRAX_SIM_QUIT_AFTER_START=1 QT_QPA_PLATFORM=offscreen \
        XDG_RUNTIME_DIR=$work timeout 60 "${action_command[@]}" 2>"$work/stderr.txt" || status=$?
    if [ "$status" -ne 0 ] || grep -q 'simulated board:' "$work/stderr.txt"; then
        echo "FAIL: the desktop action ($action_exec) did not start the simulated board" \
            "(status $status)" >&2
        cat "$work/stderr.txt" >&2
        failures=$((failures + 1))
    fi
fi
# The desktop entry's action "Open a log", its Exec line given a log and told to draw it into a
# picture and end: the installed viewer starts and reads the log.
view_exec=$(action_exec open-log)
printf 'time_utc,time_local,temperature_c,register,run\r\n2027-01-02T09:00:00.000,2027-01-02T10:00:00.000+01:00,25.062,0x0322,2027-01-02T09:00:00.000\r\n' \
    >"$work/log.csv"
if [ -z "$view_exec" ]; then
    echo "FAIL: the desktop entry has no action open-log with an Exec line" >&2
    failures=$((failures + 1))
else
    read -ra view_command <<<"${view_exec//%[a-zA-Z]/}"
    status=0
    PATH=$prefix/bin:$PATH QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work timeout 60 \
        "${view_command[@]}" --render "$work/view.png" "$work/log.csv" || status=$?
    if [ "$status" -ne 0 ] || [ ! -s "$work/view.png" ]; then
        echo "FAIL: the desktop action ($view_exec) did not draw a log (status $status)" >&2
        failures=$((failures + 1))
    fi
fi
# The command-line client through its launcher: its firmware beside the real executable too.
if ! "$prefix/bin/ombrax-cli" --board sim read >"$work/cli.txt" 2>&1 ||
    ! grep -q ' hex, ' "$work/cli.txt"; then
    echo "FAIL: the installed ombrax-cli did not read the simulated board" >&2
    cat "$work/cli.txt" >&2
    failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; installed files:" >&2
    (cd "$prefix" && find . | sort) >&2
    exit 1
fi
echo "installed tree complete; the installed program started and found its firmware"
