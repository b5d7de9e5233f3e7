#!/bin/sh
# Times the run command against the program's own start, with nothing to build: both from
# the start of the command to the moment the login window is mapped, on a display of their
# own, best of three. Run from the source folder after a build:
#   PELMORA_SOURCE_DIR=$PWD PELMORA_BIN_DIR=$PWD/build/bin sh bench/bench_runstart.sh
set -u
. "${PELMORA_SOURCE_DIR:?}/tests/scripts/runstart-desk.sh"

now() { date +%s%N; }
# Starts the command, waits for the login window, ends the program; prints the milliseconds.
time_to_login() {
    t0=$(now)
    "$@" >"$work/out.log" 2>&1 &
    app=$!
    found=""
    while kill -0 "$app" 2>/dev/null; do
        if xdotool search --onlyvisible --name '로그인$' >/dev/null 2>&1; then
            found=1
            break
        fi
        [ $(( ($(now) - t0) / 1000000 )) -gt 120000 ] && break
        sleep 0.01
    done
    t1=$(now)
    kill "$app" 2>/dev/null
    wait "$app" 2>/dev/null
    app=""
    if [ -z "$found" ]; then
        echo "FAIL: no login window from: $*" >&2
        cat "$work/out.log" >&2
        exit 1
    fi
    echo $(( (t1 - t0) / 1000000 ))
}

min() { printf '%s\n' "$@" | sort -n | head -n1; }

# The first of each warms the caches (fonts, the build's own check); then turns, best of three.
time_to_login "$bin/pelmora" >/dev/null || exit 1
time_to_login bash "$src/scripts/run.sh" >/dev/null || exit 1
p="" r=""
for i in 1 2 3; do
    p="$p $(time_to_login "$bin/pelmora")" || exit 1
    r="$r $(time_to_login bash "$src/scripts/run.sh")" || exit 1
done
pm=$(min $p)
rm=$(min $r)
echo "program's own start to the login window: $pm ms (runs:$p)"
echo "run command's start to the login window:  $rm ms (runs:$r)"
