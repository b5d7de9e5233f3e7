# Sourced by the run-command test and its benchmark: checks that this build is the run
# command's build/ folder, starts a display of its own and makes a program folder, settings
# and lock of its own with the database in place, so that no first start's work is left.
# Sets src, bin, work, db and DISPLAY; `app` is ended on exit. Exits 77 (skipped) when this
# build is not the run command's or no display can start.
src=${PELMORA_SOURCE_DIR:?}
bin=${PELMORA_BIN_DIR:?}
# The run command builds into the checkout's build/: run from another build folder it would
# build a second copy of the program there.
if [ "$(cd "$bin/.." && pwd -P)" != "$(cd "$src/build" 2>/dev/null && pwd -P)" ]; then
    echo "SKIP: the run command builds and starts $src/build, not this build ($(cd "$bin/.." && pwd -P))"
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
