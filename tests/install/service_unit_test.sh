#!/usr/bin/env bash
# The installed systemd unit of `ombrax-cli serve`: systemd-analyze verify finds nothing wrong
# with it (its command and manual page taken from the installed tree), and its exposure stays
# low. Usage: service_unit_test.sh <build folder>
set -euo pipefail
build=$1
if ! command -v systemd-analyze >/dev/null; then
    echo "skipped: systemd-analyze is missing (scripts/install-deps test installs systemd)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log"

unit=$root/usr/lib/systemd/system/ombrax-serve.service
for file in "$unit" "$root/usr/lib/sysusers.d/ombrax-eval.conf" \
    "$root/usr/lib/udev/rules.d/62-ombrax-eval-service.rules" \
    "$root/usr/share/ombrax-eval/prometheus/ombrax-alerts.yml"; do
    [ -f "$file" ] || { echo "FAIL: not installed: $file" >&2; exit 1; }
done
# The unit names the packaged command; here it is the one in the installed tree.
sed "s|/usr/bin/ombrax-cli|$root/usr/bin/ombrax-cli|" "$unit" >"$work/ombrax-serve.service"
if ! MANPATH=$root/usr/share/man systemd-analyze verify "$work/ombrax-serve.service" \
    >"$work/verify.txt" 2>&1 || [ -s "$work/verify.txt" ]; then
    cat "$work/verify.txt" >&2
    echo "FAIL: systemd-analyze verify reports on ombrax-serve.service" >&2
    exit 1
fi
# systemd's own exposure score, 0 (locked down) to 10 ("OK" below 4); the threshold counts
# tenths.
systemd-analyze security --offline=true --threshold=30 "$work/ombrax-serve.service" \
    >"$work/security.txt" 2>&1 || { cat "$work/security.txt" >&2; exit 1; }
tail -n 1 "$work/security.txt"
echo "systemd-analyze verify: no finding on ombrax-serve.service"
