#!/bin/sh
# wine-run.sh: runs a Windows program under Wine in a private prefix, quietly, with no display and nothing written outside DIR.
# Usage: wine-run.sh DIR win64|win32 PROGRAM [ARGS...]   run it (the prefix DIR/prefix is made on first use)
#        wine-run.sh DIR stop                             wait until the prefix's wineserver has ended
#
# win64 runs under wine64, win32 under the 32-bit wine with a 32-bit prefix,
# so the x86 programs need no wine64.  The MinGW builds hand this to CTest as
# their emulator, so GoogleTest's test listing runs through it too.
set -u
[ $# -ge 2 ] || { echo "usage: wine-run.sh DIR win64|win32 PROGRAM [ARGS...] | DIR stop" >&2; exit 2; }
dir=$1 arch=$2
shift 2
# Wine takes only an absolute prefix.
case $dir in
/*) ;;
*) dir=$(pwd)/$dir ;;
esac

export WINEPREFIX="$dir/prefix"
export WINEDEBUG=-all
# No .NET or HTML engine to offer to install, no desktop menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine keeps its server socket under TMPDIR and may write under HOME and the
# XDG directories: all of them inside DIR.
export HOME="$dir/home" TMPDIR="$dir/tmp"
export XDG_CONFIG_HOME="$dir/home/.config" XDG_DATA_HOME="$dir/home/.local/share" XDG_CACHE_HOME="$dir/home/.cache"
unset DISPLAY WAYLAND_DISPLAY

if [ "$arch" = stop ]; then
    [ -d "$WINEPREFIX" ] || exit 0
    exec wineserver -w
fi

case $arch in
win64) wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; }) ;;
win32) wine=$(command -v wine) ;;
*) echo "wine-run.sh: unknown architecture '$arch' (win64, win32)" >&2; exit 2 ;;
esac
[ -n "$wine" ] || { echo "wine-run.sh: no Wine loader for $arch (sh tools/ensure-deps.sh wine)" >&2; exit 2; }

# The first program makes the prefix, with its messages in DIR/boot.log; a
# lock keeps programs started side by side from making it twice.
ready="$WINEPREFIX/.made-by-wine-run"
if [ ! -e "$ready" ]; then
    mkdir -p "$dir/home" "$dir/tmp" || exit 2
    exec 9>"$dir/lock"
    command -v flock >/dev/null && flock 9
    if [ ! -e "$ready" ]; then
        rm -rf "$WINEPREFIX"
        if WINEARCH=$arch "$wine" wineboot --init >"$dir/boot.log" 2>&1; then
            : >"$ready"
        else
            echo "wine-run.sh: cannot make a $arch Wine prefix in $WINEPREFIX (see $dir/boot.log)" >&2
            exit 2
        fi
    fi
    exec 9>&-
fi

# A program that fails under Wine before printing a byte never reached its
# main(): a test program prints its header first, quorvex-sim says why it
# fails.  Wine does that now and then (about once in a few hundred starts
# seen here, in a few milliseconds and without a word); such a start is
# tried once more, and says so.  A program that printed anything keeps its
# status, so no failure of the program itself is hidden.
mkdir -p "$dir/tmp" && out=$(mktemp "$dir/tmp/run.XXXXXX") || exit 2
trap 'rm -f "$out" "$out.err"' EXIT
for attempt in 1 2; do
    "$wine" "$@" >"$out" 2>"$out.err"
    status=$?
    if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$out.err" ] || [ "$attempt" -eq 2 ]; then break; fi
    echo "wine-run.sh: $1 ended with status $status under Wine before printing anything; starting it once more" >&2
done
# The C runtime ends lines with CRLF; CTest and the test listing read LF.
tr -d '\r' <"$out"
tr -d '\r' <"$out.err" >&2
exit "$status"
