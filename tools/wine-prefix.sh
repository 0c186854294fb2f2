#!/bin/sh
# wine-prefix.sh start|stop PREFIX BUILD_DIR
# start: makes the private prefix once (null graphics driver, programs named
# *_win95.exe report Windows 95) and keeps one wineserver alive for the run.
# stop: ends that wineserver.
set -eu
action=$1
export WINEPREFIX=$2
build=${3:-.}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
case "$action" in
start)
    if [ ! -f "$WINEPREFIX/.qf-ready" ]; then
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
        # Keep crash dialogs off so a failing test ends instead of waiting.
        wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
        # The desktop process that wineboot started still uses the default
        # driver (and fails without a display): end it, so the next start
        # picks the null driver up and windows such as message boxes work.
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
        touch "$WINEPREFIX/.qf-ready"
    fi
    # The faces of the forms library's font map stand for Debian's
    # metric-compatible Liberation fonts (fonts-liberation2); without these
    # replacements every face falls back to one proportional face.
    if [ ! -f "$WINEPREFIX/.qf-fonts" ]; then
        for pair in 'Arial=Liberation Sans' 'Courier New=Liberation Mono' 'Times New Roman=Liberation Serif'; do
            wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${pair%%=*}" /d "${pair#*=}" /f >/dev/null 2>&1
        done
        touch "$WINEPREFIX/.qf-fonts"
    fi
    # Programs whose name ends in _win95 see GetVersion report Windows 95.
    find "$build" -name '*_win95.exe' 2>/dev/null | while read -r exe; do
        name=$(basename "$exe")
        wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$name" /v Version /d win95 /f >/dev/null 2>&1
    done
    # A persistent server outlives each program, so later starts are quick.
    # Detached, so that the test runner is not left waiting on its output.
    setsid wineserver -p </dev/null >/dev/null 2>&1 &
    wine cmd /c exit >/dev/null 2>&1 || true
    ;;
stop)
    wineserver -k 2>/dev/null || true
    ;;
*)
    echo "usage: $0 start|stop PREFIX BUILD_DIR" >&2
    exit 2
    ;;
esac
