#!/bin/sh
# test-windows.sh: builds the Windows presets and runs their suites under Wine, against the DLL that ships.
# Usage: test-windows.sh [JOBS]   (run from anywhere; JOBS defaults to 2)
#
# The x86-64 suite always runs, under wine64.  The x86 one runs under wine32
# only where tools/i386-mode.sh says native, since wine32 is itself a 32-bit
# x86 program; elsewhere the x86 DLL and its archive are built and checked as
# files, and one line says why the suite did not run.  Each suite runs in a
# Wine prefix inside its build tree, whose wineserver is stopped afterwards,
# so nothing outlives the run.
set -eu
cd "$(dirname "$0")/.."
jobs=${1:-2}
# wine32 is 0 where wine32 runs here; otherwise 3, and why says why not.
wine32=0
why=$(sh tools/i386-mode.sh --wine32) || wine32=$?
[ "$wine32" -eq 0 ] || [ "$wine32" -eq 3 ] || exit "$wine32"

# One preset's whole suite under Wine; the prefix is stopped whatever the result.
suite() {
    status=0
    ctest --preset "$1" -j "$jobs" || status=$?
    sh tools/wine-run.sh "build/$1/wine" stop
    return "$status"
}

set -x
cmake --preset mingw64
cmake --build --preset mingw64 -j "$jobs"
suite mingw64
cmake --preset mingw32
case $wine32 in
0)
    cmake --build --preset mingw32 -j "$jobs"
    suite mingw32 ;;
*)
    cmake --build --preset mingw32 -j "$jobs" --target Quorvex_PLG release-archive
    ctest --preset mingw32 -R '^binary\.' -LE wine
    { set +x; } 2>/dev/null
    echo "test-windows: x86 Windows suite not run: $why; the x86 DLL was built and checked as a file only" ;;
esac
