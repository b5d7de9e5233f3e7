#!/bin/sh
# Runs one program under a desktop of its own: an X display with a window manager (openbox), a
# session bus and an ibus daemon with the Hangul engine in Hangul mode, so that windows have
# their real frames and pointer grabs, and typed keys go through a real input method.
# Everything lives in a temporary folder and ends with the program. A desktop that does not
# start is a failure: the program still runs, with PELMORA_IME_UNAVAILABLE naming the piece
# that did not start, so that its first check fails saying so, and the script fails whatever
# the program returns.
# Usage: ime-session.sh program [arguments]
set -u
work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-ime.XXXXXX") || exit 1
xpid=""
dbus_pid=""
ibus_pid=""
wm_pid=""
child=""
cleanup() {
    [ -n "$child" ] && kill "$child" 2>/dev/null
    [ -n "$ibus_pid" ] && kill "$ibus_pid" 2>/dev/null && wait "$ibus_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$dbus_pid" ] && kill "$dbus_pid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Tries a command every 50 ms until it succeeds, for as long as the process $1 (the piece of the
# desktop being waited for) runs: a loaded machine takes what it takes. Fails at once when that
# process has ended; $guard seconds are only a last guard against one that hangs.
guard=300
ready() {
    pid=$1
    shift
    since=$(date +%s)
    until timeout "$guard" "$@" >/dev/null 2>&1; do
        kill -0 "$pid" 2>/dev/null || return 1
        [ $(($(date +%s) - since)) -lt "$guard" ] || return 2
        sleep 0.05
    done
}

# Why a piece did not start: it ended, or it hung; then the end of its log.
failed() {
    case $2 in
    1) reason="$1 ended before it was ready" ;;
    *) reason="$1 was not ready after $guard s" ;;
    esac
    [ -s "$3" ] && reason="$reason; its log ends: $(tail -n 5 "$3" | tr '\n' ' ')"
}

reason=""
need() {
    command -v "$1" >/dev/null 2>&1 || reason="${reason:+$reason; }$1 is not installed"
}
need Xvfb
need openbox
need xprop
need xdotool
need dbus-launch
need gsettings
need ibus-daemon
need ibus
[ -x /usr/libexec/ibus-engine-hangul ] \
    || reason="${reason:+$reason; }ibus-hangul is not installed"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
    XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" \
    XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

if [ -z "$reason" ]; then
    # Xvfb picks a free display and writes its number once it takes connections.
    Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xpid=$!
    ready "$xpid" test -s "$work/display" || failed "Xvfb" $? "$work/xvfb.log"
fi
if [ -z "$reason" ]; then
    export DISPLAY=":$(head -n1 "$work/display")"
    # The window manager owns the frames; it is ready once it has taken the screen's
    # window-manager selection (a property of the root window names it).
    openbox >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    ready "$wm_pid" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
        || failed "the window manager (openbox)" $? "$work/openbox.log"
fi
if [ -z "$reason" ]; then
    eval "$(dbus-launch --sh-syntax)" 2>/dev/null
    dbus_pid="${DBUS_SESSION_BUS_PID:-}"
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || reason="the session bus (dbus-launch) did not start"
fi
if [ -z "$reason" ]; then
    # The engine starts in Latin mode unless told otherwise; its settings live in this
    # session's own folder (dconf under XDG_CONFIG_HOME).
    gsettings set org.freedesktop.ibus.engine.hangul initial-input-mode hangul \
        && gsettings set org.freedesktop.ibus.engine.hangul hangul-keyboard 2 \
        || reason="the Hangul engine's settings could not be written (gsettings)"
fi
if [ -z "$reason" ]; then
    # Clients find the daemon through its address file; naming the file keeps it found when
    # the program moves its own settings folder.
    export IBUS_ADDRESS="unix:path=$work/ibus-socket" IBUS_ADDRESS_FILE="$work/ibus-address"
    ibus-daemon --panel=disable --emoji-extension=disable --address="$IBUS_ADDRESS" >"$work/ibus.log" 2>&1 &
    ibus_pid=$!
    # The daemon takes the engine once it has found it; it is ready when it names it back.
    ready "$ibus_pid" sh -c 'ibus engine hangul && [ "$(ibus engine)" = hangul ]' \
        || failed "the ibus Hangul engine" $? "$work/ibus.log"
fi
if [ -n "$reason" ]; then
    echo "ime-session.sh: the desktop did not start: $reason" >&2
    export PELMORA_IME_UNAVAILABLE="$reason"
else
    export QT_QPA_PLATFORM=xcb QT_IM_MODULE=ibus
fi
# In the background, so that a signal to this script ends the program and the desktop at once.
"$@" &
child=$!
wait "$child"
rc=$?
child=""
[ -z "$reason" ] || [ "$rc" -ne 0 ] || rc=1
exit "$rc"
