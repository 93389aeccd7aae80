#!/usr/bin/env bash
# Builds the Debian package from the build folder (no second build) and checks its contents and
# dependencies. Usage: deb_package_test.sh <build folder>
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in cpack dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool not found (scripts/install-deps test installs dpkg-dev): skipped"
        exit 77
    fi
done

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    exit 1
}
deb=$(find "$work" -maxdepth 1 -name 'ombrax-eval_*.deb' | head -n 1)
[ -n "$deb" ] || { echo "FAIL: no package made" >&2; cat "$work/cpack.log" >&2; exit 1; }

contents=$(dpkg-deb --contents "$deb")
echo "$contents"
failures=0
for path in ./usr/lib/ombrax-eval/ombrax-eval ./usr/lib/ombrax-eval/ombrax-eval-sim \
    ./usr/lib/ombrax-eval/OmbrixFW.hex ./usr/lib/ombrax-eval/ombrax-cli \
    "./usr/bin/ombrax-cli -> ../lib/ombrax-eval/ombrax-cli" \
    "./usr/bin/ombrax-eval -> ../lib/ombrax-eval/ombrax-eval" \
    "./usr/bin/ombrax-eval-sim -> ../lib/ombrax-eval/ombrax-eval-sim" \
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
