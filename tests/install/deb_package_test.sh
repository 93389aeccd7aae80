#!/usr/bin/env bash
# Builds the Debian package from the build folder (no second build) and checks its contents and
# dependencies. Usage: deb_package_test.sh <build folder>
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source-path=SCRIPTDIR source=deb_building.sh
source "$(dirname "$0")/deb_building.sh"
make_deb "$build" "$work"

contents=$(dpkg-deb --contents "$deb")
echo "$contents"
failures=0
for path in ./usr/lib/ombrax-eval/ombrax-eval ./usr/lib/ombrax-eval/ombrax-eval-sim \
    ./usr/lib/ombrax-eval/OmbrixFW.hex ./usr/lib/ombrax-eval/ombrax-cli \
    "./usr/bin/ombrax-cli -> ../lib/ombrax-eval/ombrax-cli" \
    "./usr/bin/ombrax-eval -> ../lib/ombrax-eval/ombrax-eval" \
    "./usr/bin/ombrax-eval-sim -> ../lib/ombrax-eval/ombrax-eval-sim" \
    ./usr/lib/ombrax-eval/ombrax-view "./usr/bin/ombrax-view -> ../lib/ombrax-eval/ombrax-view" \
    ./usr/share/applications/com.ombrix.OmbraxEval.desktop \
    ./usr/share/metainfo/com.ombrix.OmbraxEval.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/com.ombrix.OmbraxEval.svg \
    ./usr/share/icons/hicolor/48x48/apps/com.ombrix.OmbraxEval.png \
    ./usr/lib/udev/rules.d/60-ombrax-eval-board.rules \
    ./usr/lib/udev/rules.d/61-ombrax-eval-uaccess.rules \
    ./usr/share/doc/ombrax-eval/copyright ./usr/share/doc/ombrax-eval/changelog.Debian.gz; do
    if ! grep -qF -- " $path" <<<"$contents"; then
        echo "FAIL: the package lacks $path" >&2
        failures=$((failures + 1))
    fi
done

# Every command has its manual page.
for command in $(awk '$6 ~ /^\.\/usr\/bin\// { sub(/.*\//, "", $6); print $6 }' <<<"$contents"); do
    if ! grep -qF -- " ./usr/share/man/man1/$command.1.gz" <<<"$contents"; then
        echo "FAIL: the package has no manual page for $command" >&2
        failures=$((failures + 1))
    fi
done

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
packages=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libusb-1.0-0 \
    qt6-qpa-plugins; do
    if ! grep -qxF "$library" <<<"$packages"; then
        echo "FAIL: the package does not depend on $library" >&2
        failures=$((failures + 1))
    fi
done
exit $((failures != 0))
