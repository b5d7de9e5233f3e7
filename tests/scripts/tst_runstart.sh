#!/bin/sh
# With nothing to build and a database in place, the run command builds nothing, makes no
# database and shows the login window of the program it built. Its speed is measured by
# bench/bench_runstart.sh, not here.
# Exit 77 (skipped) when this build is not the run command's build/ folder or no display can start.
set -u
. "${PELMORA_SOURCE_DIR:?}/tests/scripts/runstart-desk.sh"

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
