#!/bin/sh
# runs-i386.sh: exits 0 when this kernel runs 32-bit x86 programs itself, 1 when it does not.
# Usage: runs-i386.sh [RUNNER...]   with a runner (e.g. qemu-i386), whether that runner runs one.
#
# Needs no 32-bit compiler or library: the probe is a 96-byte static i386
# program that only calls exit(7), written out byte by byte.
set -u
probe=$(mktemp "${TMPDIR:-/tmp}/qv-i386-probe.XXXXXX") || exit 1
trap 'rm -f "$probe"' EXIT
printf '\177\105\114\106\001\001\001\000\000\000\000\000\000\000\000\000\002\000\003\000\001\000\000\000\124\200\004\010\064\000\000\000\000\000\000\000\000\000\000\000\064\000\040\000\001\000\000\000\000\000\000\000\001\000\000\000\000\000\000\000\000\200\004\010\000\200\004\010\140\000\000\000\140\000\000\000\005\000\000\000\000\020\000\000\273\007\000\000\000\270\001\000\000\000\315\200' >"$probe"
chmod +x "$probe"
"$@" "$probe" 2>/dev/null
[ $? -eq 7 ]
