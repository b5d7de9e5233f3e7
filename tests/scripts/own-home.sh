#!/bin/sh
# Runs one test program (its command and arguments follow) with a home, settings, data, cache
# and runtime folder, program folder and lock folder of its own, made here and removed after,
# so that nothing a test does reaches the user's own files: not the program's settings, not a
# keyring, not a session bus. ctest starts every test through this script.
set -u
top=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-test.XXXXXX") || exit 1
trap 'rm -rf "$top"' EXIT
trap 'exit 143' INT TERM
for d in home config data cache state run pelmora locks; do
    mkdir -p "$top/$d"
done
chmod 700 "$top/run"
export HOME="$top/home"
export XDG_CONFIG_HOME="$top/config" XDG_DATA_HOME="$top/data" XDG_CACHE_HOME="$top/cache"
export XDG_STATE_HOME="$top/state" XDG_RUNTIME_DIR="$top/run"
export PELMORA_HOME="$top/pelmora" PELMORA_LOCK_DIR="$top/locks"
# The user's session bus would reach the user's keyring; a test that needs a bus starts its own.
unset DBUS_SESSION_BUS_ADDRESS
"$@"
