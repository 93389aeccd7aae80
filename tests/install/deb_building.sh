# shellcheck shell=bash
# Sourced by the package tests. make_deb <build folder> <work folder> [tool...]: skips the test
# (status 77) when one of the tools is missing, then builds the Debian package from the build
# folder (no second build) into the work folder and sets `deb` to its path.
make_deb() {
    local build=$1 work=$2 tool
    shift 2
    for tool in "$@" cpack dpkg-deb dpkg-shlibdeps; do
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
}
