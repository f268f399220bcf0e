#!/bin/sh
# same_timeline.sh: quorvex-sim plays the same demanding runs on each given build, and every build prints the same JSONL.
# Usage: same_timeline.sh BUILD_ROOT PRESET...   e.g. same_timeline.sh build release i386 mingw64
#
# Each preset's own quorvex-sim loads that preset's module, run the way its
# test suite runs its programs (runner.txt, which its configure wrote:
# nothing, qemu-i386 or Wine).  Every line must match the first
# preset's but for the `plugin` path of the `run` line.  A float rounded
# differently, an argument passed the wrong way or a different random
# sequence on one target shows here as the first line that differs.
set -u
[ $# -ge 2 ] || { echo "usage: same_timeline.sh BUILD_ROOT PRESET..." >&2; exit 2; }
root=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
scenarios=$(cd "$here/../../scenarios" && pwd)
out=$root/timelines
rm -rf "$out"
mkdir -p "$out" || exit 2

# name|options: several maps, forces during every kind of event, a map change
# in the middle of one, the server fighting the module over its variables,
# 32 slots, and an odd frame rate whose frame times are not exact floats.
runs="default|
force-during-each-event|--scenario $scenarios/force-during-each-event.txt
map-change-in-low-gravity|--scenario $scenarios/map-change-in-low-gravity.txt
tamper-maxspeed|--scenario $scenarios/tamper-maxspeed.txt --map-minutes 6
crowded-hostile-server|--max-clients 32 --players 30 --admins 1,7 --non-clients 32 --seed 2026 --maps 4 --scenario $scenarios/crowded-hostile-server.txt
odd-frame-rate|--fps 333 --seed 4242 --max-clients 32 --players 32 --admins 1-32 --maps 3 --map-minutes 25 --tag Q"


fail=0
first=
for preset in "$@"; do
    dir=$root/$preset
    sim=$dir/bin/quorvex-sim
    [ -f "$sim" ] || sim=$sim.exe
    if [ ! -f "$sim" ] || [ ! -f "$dir/runner.txt" ]; then
        echo "FAIL: $preset: no quorvex-sim built in $dir"
        fail=1
        continue
    fi
    # One word a path or flag: none of the runners' words holds a blank.
    run_with=$(cat "$dir/runner.txt")
    echo "$preset: $sim${run_with:+ (run with: $run_with)}"
    mkdir -p "$out/$preset"
    while IFS='|' read -r name options; do
        # shellcheck disable=SC2086
        $run_with "$sim" --format jsonl $options </dev/null >"$out/$preset/$name.jsonl" 2>"$out/$preset/$name.err"
        status=$?
        # The plugin's path is the one value that may differ, said twice in the run line.
        sed -i -e '1s/"plugin":"[^"]*"/"plugin":"(path)"/' -e '1s/"plugin":{"value":"[^"]*"/"plugin":{"value":"(path)"/' \
            "$out/$preset/$name.jsonl"
        if [ $status -ne 0 ]; then
            echo "FAIL: $preset $name: exit status $status"
            sed 's/^/    /' "$out/$preset/$name.err"
            fail=1
        elif [ -n "$first" ]; then
            if cmp -s "$out/$first/$name.jsonl" "$out/$preset/$name.jsonl"; then
                echo "ok: $preset $name: $(wc -l <"$out/$preset/$name.jsonl") lines, the same as $first"
            else
                echo "FAIL: $preset $name differs from $first:"
                diff "$out/$first/$name.jsonl" "$out/$preset/$name.jsonl" | head -n 8 | cut -c 1-300
                fail=1
            fi
        else
            echo "ok: $preset $name: $(wc -l <"$out/$preset/$name.jsonl") lines"
        fi
    done <<EOF
$runs
EOF
    [ -n "$first" ] || first=$preset
done
[ $fail -eq 0 ] && echo "PASS: the same timeline on: $*" || echo "FAILED"
exit $fail
