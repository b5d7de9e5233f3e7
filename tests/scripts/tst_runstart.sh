#!/bin/sh
# With nothing to build and a database in place, the run command builds nothing, makes no
# database and shows the login window of the program it built. Its speed is measured by
# bench/bench_runstart.sh, not here.
# Exit 77 (skipped) when this build is not the run command's build/ folder or no display can start.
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
timeout 60 sh -c 'until [ -s "$1" ]; do sleep 0.05; done' sh "$work/display" \
    || { echo "SKIP: Xvfb did not start"; exit 77; }
export DISPLAY=":$(head -n1 "$work/display")"
timeout 60 sh -c 'until xdotool getmouselocation >/dev/null 2>&1; do sleep 0.05; done' \
    || { echo "SKIP: the display did not answer"; exit 77; }

export PELMORA_HOME="$work/home" XDG_CONFIG_HOME="$work/config" PELMORA_LOCK_DIR="$work/lock"
export QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$PELMORA_LOCK_DIR"
"$bin/pelmora-init" >"$work/init.log" 2>&1 || { echo "FAIL: pelmora-init"; cat "$work/init.log"; exit 1; }
db="$PELMORA_HOME/DBS/dbMain.mdb"
before=$(sha256sum "$db")

# The program targets are up to date: ctest runs after the whole build.
bash "$src/scripts/run.sh" >"$work/out.log" 2>&1 &
app=$!
found=""
while kill -0 "$app" 2>/dev/null; do
    if xdotool search --onlyvisible --name '로그인$' >/dev/null 2>&1; then
        found=1
        break
    fi
    sleep 0.05
done
if [ -z "$found" ]; then
    echo "FAIL: the run command showed no login window"
    cat "$work/out.log"
    exit 1
fi
# The window belongs to the program the command started, not to a build or an init.
pid=$(xdotool search --onlyvisible --name '로그인$' getwindowpid 2>/dev/null | head -n1)
if [ "$pid" != "$app" ] || [ "$(readlink -f /proc/"$pid"/exe)" != "$(readlink -f "$bin/pelmora")" ]; then
    echo "FAIL: the login window is not the run command's own program ($pid, started $app)"
    exit 1
fi
if ! grep -q "ninja: no work to do" "$work/out.log" || grep -q "Building\|Linking\|apt-get" "$work/out.log"; then
    echo "FAIL: the run command did work with nothing to do:"
    cat "$work/out.log"
    exit 1
fi
if [ "$(sha256sum "$db")" != "$before" ]; then
    echo "FAIL: the run command changed the database made beforehand"
    exit 1
fi
echo "PASS"
