#!/bin/sh
# check_exports.sh OBJDUMP DLL DEF
# Every name the .def file lists is exported from the DLL under exactly
# that name: undecorated, no "@N" suffix, nothing missing.
objdump=$1
dll=$2
def=$3
exported=$(mktemp)
listed=$(mktemp)
"$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\] //p' | sort >"$exported"
sed -n '/^EXPORTS/,$p' "$def" | sed '1d; s/;.*//; s/[[:space:]]//g; /^$/d' | sort >"$listed"
status=0
if grep '@' "$exported"; then
    echo "decorated export names above" >&2
    status=1
fi
missing=$(comm -23 "$listed" "$exported")
if [ -n "$missing" ]; then
    echo "listed in the .def file but not exported:" >&2
    echo "$missing" >&2
    status=1
fi
echo "$(wc -l <"$exported") exports checked"
rm -f "$exported" "$listed"
exit $status
