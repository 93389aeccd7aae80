#!/usr/bin/env bash
# The setup program as a user runs it, under Wine in a fresh prefix of its own: a silent install
# (/S) into a folder named in letters beyond ASCII (/D=, as an account "Jürgen" or a lab's
# Cyrillic folder gives it), the Start menu's entries and the uninstaller's entry under Apps and
# Features; the installed simulated-board program started on the windows platform in a virtual X
# server and ended at once (OMBRAX_SIM_QUIT_AFTER_START), and on the offscreen platform; the
# installed ombrax-cli reading the simulated board; a silent uninstall that leaves nothing behind.
# The installed window is driven too (window_test.sh), its pictures in PICTURES_FOLDER.
# Around it: an upgrade from an older version's setup program (OLDER_SETUP_EXE: its extra plugin
# folder gone), a user's firmware kept by a reinstall and by the uninstaller, an install and an
# uninstall refused while a program runs.
# Usage: setup_test.sh WINE SETUP_EXE PICTURES_FOLDER [OLDER_SETUP_EXE]
set -euo pipefail
wine=$1 setup=$2 pictures=$3 older=${4:-}
[ -f "$setup" ] || { echo "no $setup: build the target windows_setup first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (Debian: xvfb)"; exit 77; }
# All of it in one virtual X server: Wine's desktop, started with the prefix, keeps the display
# it found then.
if [ -z "${OMBRAX_SETUP_TEST_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" env OMBRAX_SETUP_TEST_DISPLAY=1 "$0" "$@"
fi
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/ombrax-setup-test.XXXXXX")
export WINEPREFIX WINEDEBUG=-all
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

"$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w
# /D= comes last and without quotes (NSIS ignores a quoted one); Wine quotes an argument that
# holds a space, so this folder has none.
place='C:\Messdaten\Jürgen-Юлия'
folder="$WINEPREFIX/drive_c/Messdaten/Jürgen-Юлия/Ombrax"
if [ -n "$older" ]; then
    "$wine" "$older" /S "/D=$place\Ombrax" || fail "the older version's install ended with status $?"
    "$wineserver" -w
    [ -f "$folder/imageformats/qold.dll" ] || fail "the older version did not install its plugin"
fi
"$wine" "$setup" /S "/D=$place\Ombrax" || fail "the silent install ended with status $?"
"$wineserver" -w
if [ -n "$older" ]; then
    [ ! -e "$folder/imageformats" ] || fail "the upgrade left the older version's plugin folder"
    "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\OmbraxEval' \
        /v DisplayVersion 2>/dev/null | grep -q '0\.9\.0' && fail "the older version's entry stayed"
    echo "upgraded from an older version: nothing of it left"
fi
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Ombrax Evaluation Software"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\OmbraxEval'
for file in ombrax-eval.exe ombrax-eval-sim.exe ombrax-view.exe ombrax-cli.exe OmbrixFW.hex Qt6Core.dll \
    Qt6Gui.dll Qt6Widgets.dll libusb-1.0.dll libstdc++-6.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll LICENSE.txt NOTICES.txt uninstall.exe; do
    [ -f "$folder/$file" ] || fail "$file was not installed"
done
# Every DLL a program imports is installed beside it or is the system's own (Wine has DLLs of its
# own, zlib1.dll among them, that a Windows machine has not: a test run under it would not tell).
objdump=$(command -v x86_64-w64-mingw32-objdump || true)
if [ -n "$objdump" ]; then
    for program in "$folder"/*.exe; do
        for dll in $("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p'); do
            case "${dll,,}" in
                kernel32.dll | user32.dll | gdi32.dll | shell32.dll | ole32.dll | advapi32.dll | \
                    msvcrt.dll | ws2_32.dll | comdlg32.dll | imm32.dll | winmm.dll | version.dll | \
                    uxtheme.dll | dwmapi.dll | setupapi.dll | shlwapi.dll | oleaut32.dll | \
                    netapi32.dll | userenv.dll | mpr.dll | d3d9.dll | d3d11.dll | dxgi.dll | \
                    authz.dll | crypt32.dll | bcrypt.dll | iphlpapi.dll | dnsapi.dll | comctl32.dll | \
                    wtsapi32.dll | api-ms-win-*) ;;
                *) [ -f "$folder/$dll" ] || fail "$(basename "$program") needs $dll, which is not installed" ;;
            esac
        done
    done
    echo "every DLL the programs import is installed or the system's"
fi
for entry in "Ombrax Evaluation Software.lnk" "Ombrax Evaluation Software - simulated board.lnk" \
    "Ombrax Log Viewer.lnk"; do
    [ -f "$menu/$entry" ] || fail "no Start menu entry $entry"
done
# Every library shipped is in the notices, each source with its version.
notices=$folder/NOTICES.txt
while read -r library; do
    case $library in
        */*) named="${library%%/*}\\*.dll" ;;
        *) named=$library ;;
    esac
    grep -qF "$named" "$notices" || fail "NOTICES.txt does not name $library"
done < <(cd "$folder" && find . -name '*.dll' | sed 's|^\./||')
if grep -E '^ *Source:' "$notices" | grep -vE 'source package [^ ]+ [0-9]' ||
    grep -F '@' "$notices"; then
    fail "NOTICES.txt lacks a version"
fi
"$wine" reg query "$key" /v UninstallString 2>/dev/null | grep -q 'uninstall.exe' ||
    fail "no uninstaller under Apps and Features"
# Apps and Features has the size; the viewer is offered for both kinds of log ("Open with"),
# their default left alone.
"$wine" reg query "$key" /v EstimatedSize 2>/dev/null | grep -q 'REG_DWORD' ||
    fail "no EstimatedSize under Apps and Features"
viewer='HKLM\Software\Classes\Applications\ombrax-view.exe'
has_value() { "$wine" reg query "$1" /v "$2" >/dev/null 2>&1 || fail "no registry value $1 $2"; }
has_value "$viewer\SupportedTypes" .csv
has_value "$viewer\SupportedTypes" .xls
has_value 'HKLM\Software\Classes\.csv\OpenWithProgids' Ombrix.OmbraxLog
has_value 'HKLM\Software\Classes\.xls\OpenWithProgids' Ombrix.OmbraxLog
"$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\ombrax-view.exe' \
    /ve >/dev/null 2>&1 || fail "no App Paths entry for the viewer"
"$wine" reg query "$viewer\shell\open\command" /ve 2>/dev/null | grep -qF 'ombrax-view.exe" "%1"' ||
    fail "the viewer's Open with command"
if "$wine" reg query 'HKLM\Software\Classes\.csv' /ve 2>/dev/null | grep -q Ombrix; then
    fail "the setup program took .csv over"
fi
echo "installed: $(find "$folder" -type f | wc -l) files, the Start menu's entries, the uninstaller, Open with"

# Each program says who it is: its icon, version information and manifest (resource types 14,
# 16 and 24, read back by icoutils' wrestool); the setup program and the uninstaller their icon
# and version information.
if command -v wrestool >/dev/null; then
    for program in ombrax-eval ombrax-eval-sim ombrax-view ombrax-cli; do
        file="$folder/$program.exe"
        listed=$(wrestool -l "$file")
        for type in 14 16 24; do
            grep -q -- "--type=$type " <<<"$listed" || fail "$program.exe has no resource of type $type"
        done
        version=$(wrestool -x --raw -t16 "$file" | tr -d '\000')
        for text in "OriginalFilename$program.exe" "ProductNameOmbrax Evaluation Software" \
            "CompanyNameOmbrix" "FileDescription"; do
            [[ $version == *"$text"* ]] || fail "$program.exe's version information lacks $text"
        done
        manifest=$(wrestool -x --raw -t24 "$file")
        for text in asInvoker PerMonitorV2 '>UTF-8<' Microsoft.Windows.Common-Controls \
            8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
            [[ $manifest == *"$text"* ]] || fail "$program.exe's manifest lacks $text"
        done
    done
    for file in "$setup" "$folder/uninstall.exe"; do
        listed=$(wrestool -l "$file")
        grep -q -- '--type=14 ' <<<"$listed" && grep -q -- '--type=16 ' <<<"$listed" ||
            fail "$(basename "$file") has no icon or no version information"
        [[ $(wrestool -x --raw -t16 "$file" | tr -d '\000') == *"CompanyNameOmbrix"* ]] ||
            fail "$(basename "$file")'s version information"
    done
    echo "each program, the setup program and the uninstaller: icon, version information, manifest"
fi

# The installed window program, started and ended at once: on the desktop's platform, and on the
# offscreen one (Wine hands QT_ variables on only as WINEQT_).
status=0
OMBRAX_SIM_QUIT_AFTER_START=1 timeout 60 "$wine" "$folder/ombrax-eval-sim.exe" || status=$?
[ "$status" -eq 0 ] || fail "the installed window program ended with status $status"
status=0
OMBRAX_SIM_QUIT_AFTER_START=1 WINEQT_QPA_PLATFORM=offscreen timeout 60 \
    "$wine" "$folder/ombrax-eval-sim.exe" || status=$?
[ "$status" -eq 0 ] || fail "offscreen, the installed window program ended with status $status"
echo "the installed window program started and ended with status 0 (windows and offscreen)"

# The installed log viewer draws a log into a picture and ends (on the desktop's platform, whose
# fonts a user sees).
printf 'time_utc,time_local,temperature_c,register,run\r\n2027-01-02T09:00:00.000,2027-01-02T10:00:00.000+01:00,25.062,0x0322,2027-01-02T09:00:00.000\r\n2027-01-02T09:00:01.000,2027-01-02T10:00:01.000+01:00,25.125,0x0324,2027-01-02T09:00:00.000\r\n' \
    >"$WINEPREFIX/drive_c/log.csv"
status=0
timeout 60 "$wine" "$folder/ombrax-view.exe" \
    --render 'C:\view.png' 'C:\log.csv' || status=$?
[ "$status" -eq 0 ] && [ -s "$WINEPREFIX/drive_c/view.png" ] ||
    fail "the installed log viewer did not draw a log (status $status)"
if [ -d "$pictures" ]; then
    cp "$WINEPREFIX/drive_c/view.png" "$pictures/windows-log-viewer.png"
fi
echo "the installed log viewer drew a log"

"$(dirname "$0")/window_test.sh" "$wine" "$folder/ombrax-eval-sim.exe" "$pictures" ||
    fail "the installed window under Wine"

reading=$(timeout 60 "$wine" "$folder/ombrax-cli.exe" --board sim read) ||
    fail "ombrax-cli.exe --board sim read ended with status $?"
[[ $reading =~ dec:\ -?[0-9]+\.[0-9]+\ °C ]] || fail "ombrax-cli.exe read printed '$reading'"
echo "ombrax-cli.exe --board sim read (its firmware from $place): $reading"

# A user's files in the same letters: a log, its workbook and figures, the viewer's picture.
data="$place\Läufe"
mkdir -p "$folder/../Läufe"
timeout 60 "$wine" "$folder/ombrax-cli.exe" --board sim log "$data\läuft Ö.csv" --delay 0 \
    --max-lines 5 || fail "ombrax-cli.exe log into $data ended with status $?"
timeout 60 "$wine" "$folder/ombrax-cli.exe" export "$data\läuft Ö.csv" \
    "$data\Jürgen ж.xlsx" || fail "ombrax-cli.exe export into $data ended with status $?"
figures=$(timeout 60 "$wine" "$folder/ombrax-cli.exe" stats "$data\läuft Ö.csv" --format json) ||
    fail "ombrax-cli.exe stats of a log in $data ended with status $?"
[[ $figures == *'"entries":5'* ]] || fail "stats of the log in $data: $figures"
timeout 60 "$wine" "$folder/ombrax-view.exe" --render "$data\Ansicht Ö.png" \
    "$data\läuft Ö.csv" || fail "ombrax-view.exe of a log in $data ended with status $?"
made=$(cd "$folder/../Läufe" && ls | sort | tr '\n' '|')
[ "$made" = "Ansicht Ö.png|Jürgen ж.xlsx|läuft Ö.csv|" ] ||
    fail "in $data: $made"
echo "a log, its workbook, its figures and the viewer's picture in $data"

# A firmware file of the user's is kept by a reinstall.
# (Intel HEX that the simulated board takes, other bytes than the shipped stand-in's.)
printf ':0100000000FF\r\n:00000001FF\r\n' >"$folder/OmbrixFW.hex"
users_firmware=$(cat "$folder/OmbrixFW.hex")
"$wine" "$setup" /S "/D=$place\Ombrax" || fail "the reinstall ended with status $?"
"$wineserver" -w
[ "$(cat "$folder/OmbrixFW.hex")" = "$users_firmware" ] || fail "the reinstall replaced the user's firmware"
echo "a reinstall keeps the user's firmware"

# While a program of ours runs, neither an install nor an uninstall goes ahead: each ends with
# status 2 and says why in its log, and everything stays as it was.
"$wine" "$folder/ombrax-cli.exe" --board sim watch --interval 1 --count 20 >/dev/null 2>&1 &
running=$!
sleep 3
status=0
"$wine" "$setup" /S "/D=$place\Ombrax" || status=$?
[ "$status" -eq 2 ] || fail "an install over a running program ended with status $status"
status=0
"$wine" "$folder/uninstall.exe" /S "_?=$place\Ombrax" || status=$?
[ "$status" -eq 2 ] || fail "an uninstall while a program runs ended with status $status"
wait "$running" || true  # the watch ends by itself
"$wineserver" -w
[ -f "$folder/Qt6Core.dll" ] && "$wine" reg query "$key" >/dev/null 2>&1 ||
    fail "a refused run changed the install"
log=$(find "$WINEPREFIX/drive_c/users" -name 'Ombrax Evaluation Software setup.log' | head -n 1)
[ -n "$log" ] && grep -q 'is running' "$log" ||
    fail "no reason in the setup log: $(cat "$log" 2>/dev/null)"
echo "install and uninstall refused while a program runs: $(head -n 1 "$log" | tr -d '\r')"

# The uninstaller copies itself away and returns at once: wait for the prefix's processes.
"$wine" "$folder/uninstall.exe" /S || fail "the silent uninstall ended with status $?"
"$wineserver" -w
# Only the user's firmware is left, in its folder.
left=$(cd "$folder" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
[ "$left" = "OmbrixFW.hex " ] || fail "left behind: $left"
[ "$(cat "$folder/OmbrixFW.hex")" = "$users_firmware" ] || fail "the uninstaller changed the user's firmware"
[ -f "$folder/../Läufe/Jürgen ж.xlsx" ] || fail "the uninstaller took the user's files"
[ ! -e "$menu" ] || fail "the Start menu's folder was left behind"
if "$wine" reg query "$key" >/dev/null 2>&1; then
    fail "the uninstaller's entry was left behind"
fi
if "$wine" reg query "$viewer" >/dev/null 2>&1 ||
    "$wine" reg query 'HKLM\Software\Classes\.csv\OpenWithProgids' /v Ombrix.OmbraxLog \
        >/dev/null 2>&1; then
    fail "the viewer's Open with entries were left behind"
fi
echo "uninstalled: nothing left but the user's firmware"
