#!/usr/bin/env bash
# Builds the Debian package from the build folder (no second build) and runs Debian's own package
# checker on it: any error or warning fails, the informational and pedantic tags are printed.
# Usage: deb_lintian_test.sh <build folder>
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in lintian cpack dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool not found (scripts/install-deps test installs it): skipped"
        exit 77
    fi
done

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    exit 1
}
deb=$(find "$work" -maxdepth 1 -name 'ombrax-eval_*.deb' | head -n 1)
[ -n "$deb" ] || { echo "FAIL: no package made" >&2; cat "$work/cpack.log" >&2; exit 1; }

status=0
lintian --pedantic --display-info --tag-display-limit 0 --fail-on error,warning "$deb" \
    >"$work/lintian.txt" 2>&1 || status=$?
cat "$work/lintian.txt"
if [ "$status" -ne 0 ] || grep -q '^[EW]: ' "$work/lintian.txt"; then
    echo "FAIL: lintian reports errors or warnings on $(basename "$deb") (status $status)" >&2
    exit 1
fi
echo "lintian: no error and no warning on $(basename "$deb")"
