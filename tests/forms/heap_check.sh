#!/bin/sh
# heap_check.sh WINE_RUN PROGRAM [ARGS...]
# Runs a test program under Wine with heap checking on; any heap complaint
# on standard error fails the run, whatever the program's own result.
wine_run=$1
shift
log=$(mktemp)
WINEDEBUG=warn+heap "$wine_run" "$@" 2>"$log"
rc=$?
if grep -E ':heap:' "$log" >/dev/null; then
    echo "heap errors reported:" >&2
    grep -E ':heap:' "$log" | head -20 >&2
    rm -f "$log"
    exit 1
fi
cat "$log" >&2
rm -f "$log"
exit $rc
