#!/usr/bin/env bash
# Builds the Debian package from the build folder (no second build) and runs Debian's own package
# checker on it: any error or warning fails, the informational and pedantic tags are printed.
# Usage: deb_lintian_test.sh <build folder>
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source-path=SCRIPTDIR source=deb_building.sh
source "$(dirname "$0")/deb_building.sh"
make_deb "$build" "$work" lintian

status=0
lintian --pedantic --display-info --tag-display-limit 0 --fail-on error,warning "$deb" \
    >"$work/lintian.txt" 2>&1 || status=$?
cat "$work/lintian.txt"
if [ "$status" -ne 0 ] || grep -q '^[EW]: ' "$work/lintian.txt"; then
    echo "FAIL: lintian reports errors or warnings on $(basename "$deb") (status $status)" >&2
    exit 1
fi
echo "lintian: no error and no warning on $(basename "$deb")"
