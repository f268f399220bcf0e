#!/bin/sh
# i386-mode.sh: the one place that decides how 32-bit x86 programs run here: prints native or qemu.
# Usage: i386-mode.sh [--reason|--wine32] [auto|native|qemu]
#   The way defaults to $QV_I386_RUN, then auto; an empty way is auto.
#   --reason prints "MODE: why", e.g. "qemu: forced by QV_I386_RUN=qemu".
#   --wine32 answers whether wine32 runs here: it prints nothing and exits 0
#   where the mode is native; elsewhere it prints why not, e.g. "wine32 is a
#   32-bit x86 program, and here those run under qemu (forced by
#   QV_I386_RUN=qemu)", and exits 3.
# Exits 1 for native on a kernel that cannot run 32-bit x86 programs, 2 for
# a way it does not know; the error goes to stderr.
#
# The i386 suite runs natively or under qemu-i386 by this answer, and the
# x86 Windows suite runs under wine32 only where it is native: wine32 is
# itself a 32-bit program, and qemu stands for a kernel that cannot run one.
set -eu
here=$(cd "$(dirname "$0")" && pwd)

show=mode
case ${1-} in
--reason) show=reason; shift ;;
--wine32) show=wine32; shift ;;
esac
[ $# -le 1 ] || { echo "usage: $0 [--reason|--wine32] [auto|native|qemu]" >&2; exit 2; }
way=${1-${QV_I386_RUN:-auto}}

kernel_runs_i386() { sh "$here/runs-i386.sh"; }

case $way in
"" | auto)
    if kernel_runs_i386; then
        mode=native why="this kernel runs 32-bit x86 programs"
    else
        mode=qemu why="this kernel cannot run 32-bit x86 programs"
    fi ;;
native)
    kernel_runs_i386 || {
        echo "QV_I386_RUN=native, but this kernel cannot run 32-bit x86 programs ($here/runs-i386.sh fails); use QV_I386_RUN=qemu or auto" >&2
        exit 1
    }
    mode=native why="forced by QV_I386_RUN=native" ;;
qemu) mode=qemu why="forced by QV_I386_RUN=qemu" ;;
*)
    echo "QV_I386_RUN is '$way': it must be auto, native or qemu" >&2
    exit 2 ;;
esac

case $show in
mode) echo "$mode" ;;
reason) echo "$mode: $why" ;;
wine32)
    [ "$mode" != native ] || exit 0
    echo "wine32 is a 32-bit x86 program, and here those run under qemu ($why)"
    exit 3 ;;
esac
