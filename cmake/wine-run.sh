#!/bin/sh
# Runs a Windows program under Wine for the cross build's tests: wine-run.sh WINE PREFIX PROGRAM...
# Wine drops every QT_ variable on its way to a Windows program (they would steer a Qt program
# meant for the Linux desktop); it passes each one given again as WINEQT_..., so the variables the
# tests set (the platform, its font folder, the scale) are handed on that way.
wine=$1
export WINEPREFIX="$2" WINEDEBUG="${WINEDEBUG:--all}"
shift 2
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    eval "export WINE$name=\"\$$name\""
done
exec "$wine" "$@"
