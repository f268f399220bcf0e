#!/bin/sh
# ensure-deps.sh: installs the Debian packages a build needs, when missing and running as root.
# Usage: ensure-deps.sh [GROUP...]   groups: core test web cross qemu wine fuzz bench (default: all of them)
#
# When another package manager (unattended-upgrades, a second build) holds
# apt's or dpkg's lock, this waits for it, up to QV_APT_LOCK_WAIT seconds
# (default 300) for each step, instead of failing.
set -eu
here=$(cd "$(dirname "$0")" && pwd)

# The one list of what the project installs, by what needs it.
# The module and quorvex-sim (which writes its JSONL with nlohmann/json).
core="cmake ninja-build g++ binutils nlohmann-json3-dev"
# The native test suites and benchmarks, and the layout check.
test="clang-format googletest libgtest-dev libgmock-dev libbenchmark-dev libxml2-utils"
# The report page's tests: Node runs them and the linters, Debian's Chromium is the headless browser.  A
# machine whose node and npm come from elsewhere keeps them; npm is its own package only beside Debian's node.
web="chromium nodejs"
# The 32-bit module and suite, the Windows DLLs and the release archives.
cross="g++-multilib g++-mingw-w64-i686 g++-mingw-w64-x86-64 zip unzip"
# qemu-i386 runs the i386 suite where tools/i386-mode.sh says qemu; elsewhere
# the group is empty.
qemu="qemu-user"
# Wine runs the Windows DLLs: wine64 for the x86-64 one and /usr/bin/wine
# (package wine) always; the 32-bit loader only where tools/i386-mode.sh says
# native (elsewhere /usr/bin/wine would pick it and fail to exec it, and the
# x86 Windows suite does not run).
wine="wine wine64"
wine32="wine32:i386"
# libFuzzer and its sanitizer runtimes.
fuzz="clang-14 libclang-rt-14-dev llvm-14"
# Instruction counts.
bench="valgrind"

[ $# -gt 0 ] || set -- core test web cross qemu wine fuzz bench
# native or qemu, worked out only when a group depends on it.
i386_mode=""
case " $* " in *" qemu "* | *" wine "*) i386_mode=$(sh "$here/i386-mode.sh") ;; esac
packages=""
for group in "$@"; do
    case $group in
    core) packages="$packages $core" ;;
    test) packages="$packages $test" ;;
    web)
        if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
            packages="$packages chromium"
        else
            packages="$packages $web npm"
        fi ;;
    cross) packages="$packages $cross" ;;
    qemu)
        [ "$i386_mode" = native ] || packages="$packages $qemu" ;;
    wine)
        packages="$packages $wine"
        [ "$i386_mode" = qemu ] || packages="$packages $wine32" ;;
    fuzz) packages="$packages $fuzz" ;;
    bench) packages="$packages $bench" ;;
    *) echo "ensure-deps: unknown group '$group' (core, test, web, cross, qemu, wine, fuzz, bench)" >&2; exit 2 ;;
    esac
done

# A name with an architecture (wine32:i386) is checked for that architecture only.
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'ok installed$' || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "ensure-deps: missing Debian packages:$missing" >&2
    case $missing in *:i386*)
        dpkg --print-foreign-architectures | grep -qx i386 ||
            echo "ensure-deps: first enable i386 packages with: sudo dpkg --add-architecture i386 && sudo apt-get update" >&2 ;;
    esac
    echo "ensure-deps: install them with: sudo apt-get install$missing" >&2
    exit 1
fi

lock_wait=${QV_APT_LOCK_WAIT:-300}
errors=$(mktemp "${TMPDIR:-/tmp}/ensure-deps.XXXXXX")
trap 'rm -f "$errors"' EXIT

# Runs a package-manager command; while it fails only because another one
# holds a lock, runs it again every 5 s, until $lock_wait seconds have passed.
patiently() {
    since=""
    while :; do
        if "$@" 2>"$errors"; then
            cat "$errors" >&2
            return 0
        fi
        grep -qE 'Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock|locked by another process' "$errors" ||
            { cat "$errors" >&2; return 1; }
        if [ -z "$since" ]; then
            since=$(date +%s)
            echo "ensure-deps: another package manager holds the lock; waiting up to $lock_wait s" >&2
        elif [ $(($(date +%s) - since)) -ge "$lock_wait" ]; then
            cat "$errors" >&2
            echo "ensure-deps: the lock is still held after $lock_wait s (QV_APT_LOCK_WAIT); try again later" >&2
            return 1
        fi
        sleep 5
    done
}

echo "ensure-deps: installing$missing"
export DEBIAN_FRONTEND=noninteractive
case $missing in *:i386*)
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        echo "ensure-deps: enabling i386 packages (dpkg --add-architecture i386)"
        patiently dpkg --add-architecture i386
    fi ;;
esac
patiently apt-get update -qq
# apt waits for dpkg's lock itself; patiently covers the locks it does not wait for.
# shellcheck disable=SC2086
patiently apt-get -o DPkg::Lock::Timeout="$lock_wait" install -y -qq --no-install-recommends $missing
