#!/bin/sh
# Times the run command against the program's own start, with nothing to build: both from
# the start of the command to the moment the login window is mapped, on a display of their
# own, best of three. Run from the source folder after a build:
#   PELMORA_SOURCE_DIR=$PWD PELMORA_BIN_DIR=$PWD/build/bin sh bench/bench_runstart.sh
set -u
src=${PELMORA_SOURCE_DIR:?}
bin=${PELMORA_BIN_DIR:?}
if [ "$(cd "$bin/.." && pwd -P)" != "$(cd "$src" && mkdir -p build && cd build && pwd -P)" ]; then
    echo "SKIP: this build is not $src/build, which the run command uses"
    exit 77
fi
for c in Xvfb xdotool; do
    command -v "$c" >/dev/null 2>&1 || { echo "SKIP: $c is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-runstart.XXXXXX") || exit 1
xpid=""
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xpid=$!
timeout 10 sh -c 'until [ -s "$1" ]; do sleep 0.05; done' sh "$work/display" \
    || { echo "SKIP: Xvfb did not start"; exit 77; }
export DISPLAY=":$(head -n1 "$work/display")"
timeout 10 sh -c 'until xdotool getmouselocation >/dev/null 2>&1; do sleep 0.05; done' \
    || { echo "SKIP: the display did not answer"; exit 77; }

# A program folder, settings and lock of the test's own, with its database made beforehand,
# so that neither command has a first start's work to do.
export PELMORA_HOME="$work/home" XDG_CONFIG_HOME="$work/config" PELMORA_LOCK_DIR="$work/lock"
export QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$PELMORA_LOCK_DIR"
"$bin/pelmora-init" >"$work/init.log" 2>&1 || { echo "FAIL: pelmora-init"; cat "$work/init.log"; exit 1; }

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
