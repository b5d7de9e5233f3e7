#!/bin/sh
# Runs one program under a desktop of its own: an X display with a window manager (openbox), a
# session bus and an ibus daemon with the Hangul engine in Hangul mode, so that windows have
# their real frames and pointer grabs, and typed keys go through a real input method.
# Everything lives in a temporary folder and ends with the program. When a piece cannot start,
# the program still runs, with PELMORA_IME_UNAVAILABLE saying why, so that it can skip.
# Usage: ime-session.sh program [arguments]; PELMORA_IME_DISPLAY picks the display number
# (by default the first free one).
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

# Tries a command every 50 ms until it succeeds, for at most $1 seconds.
wait_for() {
    secs=$1
    shift
    timeout "$secs" sh -c 'until "$@" >/dev/null 2>&1; do sleep 0.05; done' sh "$@"
}

reason=""
need() {
    command -v "$1" >/dev/null 2>&1 || reason="${reason:+$reason; }$1 is not installed"
}
need Xvfb
need dbus-launch
need ibus-daemon
need ibus
need gsettings
need xdotool
need openbox
[ -x /usr/libexec/ibus-engine-hangul ] \
    || reason="${reason:+$reason; }ibus-hangul is not installed"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
    XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" \
    XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

if [ -z "$reason" ]; then
    if [ -n "${PELMORA_IME_DISPLAY:-}" ]; then
        Xvfb ":$PELMORA_IME_DISPLAY" -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
        echo "$PELMORA_IME_DISPLAY" >"$work/display"
    else
        Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    fi
    xpid=$!
    if wait_for 10 test -s "$work/display"; then
        export DISPLAY=":$(head -n1 "$work/display")"
        wait_for 10 xdotool getmouselocation || reason="the X display did not answer"
        # A display that was taken already answers too, but it is not ours. A display picked by
        # Xvfb itself is always free; a named one is ours when its lock file names our server
        # (which may not have given up yet).
        kill -0 "$xpid" 2>/dev/null || reason="Xvfb did not start on $DISPLAY"
        if [ -n "${PELMORA_IME_DISPLAY:-}" ] \
            && [ "$(tr -d ' \n' <"/tmp/.X$PELMORA_IME_DISPLAY-lock" 2>/dev/null)" != "$xpid" ]; then
            reason="display $DISPLAY is taken"
        fi
    else
        reason="Xvfb did not start"
    fi
fi
if [ -z "$reason" ]; then
    # The window manager owns the frames; it is ready once it has taken the screen's
    # window-manager selection (a property of the root window names it).
    openbox >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wait_for 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
        || reason="the window manager did not start"
fi
if [ -z "$reason" ]; then
    eval "$(dbus-launch --sh-syntax)" 2>/dev/null
    dbus_pid="${DBUS_SESSION_BUS_PID:-}"
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || reason="no session bus (dbus-launch failed)"
fi
if [ -z "$reason" ]; then
    # The engine starts in Latin mode unless told otherwise; its settings live in this
    # session's own folder (dconf under XDG_CONFIG_HOME).
    gsettings set org.freedesktop.ibus.engine.hangul initial-input-mode hangul
    gsettings set org.freedesktop.ibus.engine.hangul hangul-keyboard 2
    # Clients find the daemon through its address file; naming the file keeps it found when
    # the program moves its own settings folder.
    export IBUS_ADDRESS="unix:path=$work/ibus-socket" IBUS_ADDRESS_FILE="$work/ibus-address"
    ibus-daemon --panel=disable --emoji-extension=disable --address="$IBUS_ADDRESS" >"$work/ibus.log" 2>&1 &
    ibus_pid=$!
    if ! wait_for 15 ibus engine hangul || [ "$(timeout 2 ibus engine 2>/dev/null)" != hangul ]; then
        reason="the ibus Hangul engine did not start"
    fi
fi
if [ -n "$reason" ]; then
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
exit "$rc"
