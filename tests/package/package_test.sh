#!/usr/bin/env bash
# package_test.sh windows BUILD_DIR CONSUMER_SOURCE WINE_RUN C_COMPILER OBJDUMP PROJECT_SOURCE MAKE_FORM
# package_test.sh native  BUILD_DIR
#
# Makes the build's package with CPack, unpacks it into a folder of its own
# and uses it from there only, as a user who downloaded it would:
#   windows: checks the SDK layout and that every program and DLL imports
#            system DLLs or DLLs of the package only; configures the consumer
#            program (a copy of CONSUMER_SOURCE) with CMAKE_PREFIX_PATH
#            naming the package, builds it with the mingw compiler and runs
#            it under Wine (it loads forms/main.frm, written by MAKE_FORM);
#            builds it once more from the pkg-config file.
#            The consumer's build must hold no path into the project's
#            source or build tree.
#   native:  registers the unpacked folder with its own qalreg in a private
#            store and runs its qalbatch on the built-in memory schema.
set -euo pipefail

mode=$1
build=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/qf_package.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "package_test: $*" >&2
    exit 1
}

# ---- The package, unpacked ----------------------------------------------------
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
archive=$(find "$work/out" -maxdepth 1 -type f \( -name '*.zip' -o -name '*.tar.gz' \) | head -n 1)
[ -n "$archive" ] || fail "cpack made no archive"
echo "package: $(basename "$archive")"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$archive")
prefix=$(find "$work/unpacked" -mindepth 1 -maxdepth 1 -type d | head -n 1)
[ -n "$prefix" ] || fail "the archive holds no top folder"

need() {
    for f in "$@"; do
        [ -f "$prefix/$f" ] || fail "the package lacks $f"
    done
}

case "$mode" in
windows)
    consumer_source=$3
    wine_run=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
    cc=$5
    objdump=$6
    project_source=$(cd "$7" && pwd)
    make_form=$(cd "$(dirname "$8")" && pwd)/$(basename "$8")

    need bin/formkit2.dll lib/libformkit2.dll.a lib/formkit2.def include/formkit2.h \
        lib/cmake/formkit2/formkit2Config.cmake lib/cmake/formkit2/formkit2ConfigVersion.cmake \
        lib/cmake/formkit2/formkit2Targets.cmake lib/pkgconfig/formkit2.pc \
        bin/qalbatch.exe bin/qalreg.exe lib/qaldb6.dll \
        msg/english/interface.msg msg/english/utility.msg

    # The runtimes are linked in: nothing but system DLLs and the package's
    # own DLLs may be imported.
    # ws2_32, secur32 and shell32: libpq inside the interface (sockets, SSPI).
    system_dlls=" kernel32.dll user32.dll gdi32.dll advapi32.dll version.dll msvcrt.dll ws2_32.dll secur32.dll shell32.dll "
    own_dlls=" $(cd "$prefix" && find . -iname '*.dll' -exec basename {} \; | tr 'A-Z' 'a-z' | tr '\n' ' ') "
    while IFS= read -r file; do
        while IFS= read -r dll; do
            lower=$(tr 'A-Z' 'a-z' <<<"$dll")
            case "$system_dlls$own_dlls" in
            *" $lower "*) ;;
            *) fail "${file#"$prefix"/} imports $dll, which the package neither holds nor the system has" ;;
            esac
        done < <("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
    done < <(find "$prefix" -type f \( -iname '*.dll' -o -iname '*.exe' \))

    # find_package(formkit2) from the unpacked package.
    cp -r "$consumer_source" "$work/src"
    cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$prefix" \
        >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "the consumer does not configure"; }
    cmake --build "$work/build" >"$work/build.log" 2>&1 ||
        { cat "$work/build.log" >&2; fail "the consumer does not build"; }
    if grep -rlF "$project_source" "$work/build" --include=CMakeCache.txt --include='*.ninja' --include='*.cmake'; then
        fail "the consumer's build refers to the project's tree (files above)"
    fi
    grep -q "^formkit2_DIR:PATH=$prefix/lib/cmake/formkit2\$" "$work/build/CMakeCache.txt" ||
        fail "formkit2 was not found in the package: $(grep '^formkit2_DIR' "$work/build/CMakeCache.txt")"
    # The consumer runs in the test's folder and finds forms/main.frm there.
    mkdir "$work/forms"
    (cd "$work" && "$wine_run" "$make_form" 'forms\main.frm') || fail "the form file could not be written"
    output=$(cd "$work" && "$wine_run" "$work/build/consumer.exe" | tr -d '\r'; exit "${PIPESTATUS[0]}") ||
        fail "consumer.exe failed: $output"
    [ "$output" = "consumer: ok" ] || fail "consumer.exe said: $output"
    echo "find_package: $output"

    # The same program from the pkg-config file.
    flags=$(PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH= pkg-config --cflags --libs formkit2) ||
        fail "pkg-config does not know formkit2"
    mkdir "$work/pc"
    # shellcheck disable=SC2086 # the flags are words
    "$cc" -o "$work/pc/consumer.exe" "$work/src/consumer.c" $flags || fail "the consumer does not build with: $flags"
    cp "$prefix/bin/formkit2.dll" "$work/pc/"
    output=$(cd "$work" && "$wine_run" "$work/pc/consumer.exe" | tr -d '\r'; exit "${PIPESTATUS[0]}") ||
        fail "consumer.exe (pkg-config) failed: $output"
    [ "$output" = "consumer: ok" ] || fail "consumer.exe (pkg-config) said: $output"
    echo "pkg-config: $output"
    ;;
native)
    need bin/qalbatch bin/qalreg lib/libqaldb6.so msg/english/interface.msg msg/english/utility.msg
    export QAL_CONFIG="$work/registry.ini"
    "$prefix/bin/qalreg" setup "$prefix" >/dev/null || fail "qalreg setup failed"
    printf 'create table t (n integer, s char(8));\ninsert into t values (41, '"'"'forty'"'"');\nselect n + 1, s from t;\nexit\n' \
        >"$work/script.qal"
    output=$(cd "$work" && "$prefix/bin/qalbatch" -i script.qal 2>&1) || fail "qalbatch failed: $output"
    # The row as listed (the echoed statements hold 41 and 'forty' too).
    # n + 1 has no declared type: the first row makes it an INTEGER.
    grep -qE "^n \+ 1 *: 42$" <<<"$output" || fail "qalbatch did not list the row: $output"
    grep -qE "^s *: 'forty'\$" <<<"$output" || fail "qalbatch did not list the row: $output"
    echo "$output"
    ;;
*)
    fail "usage: $0 windows|native BUILD_DIR ..."
    ;;
esac
echo "package_test: ok"
