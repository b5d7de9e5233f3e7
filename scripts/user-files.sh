#!/usr/bin/env bash
# `user-files.sh list FILE [SKIP...]` writes down every file and folder in the places under the
# user's home where the program, its tools and its tests write (name, kind, size, time and mode);
# `user-files.sh check FILE [SKIP...]` looks again and fails, naming them, when one was made,
# changed or removed since. The SKIP folders (the checkout and the temporary folder) are left
# out. The rest of the home is not looked at: other programs write there all the time (shell
# history, thumbnails, recent files, caches), and none of it is the program's.
set -euo pipefail
mode=${1:-}
file=${2:-}
shift 2 || true

# Where the program writes, both where the XDG variables point and where it writes without them.
places() {
    local cfg data
    for cfg in "$HOME/.config" ${XDG_CONFIG_HOME:+"$XDG_CONFIG_HOME"}; do
        echo "$cfg/Pelmora"         # settings and the database key (platform/AppPaths.cpp)
        echo "$cfg/QtProject.conf"  # Qt's file dialog keeps its last folder and view here
    done
    for data in "$HOME/.local/share" ${XDG_DATA_HOME:+"$XDG_DATA_HOME"}; do
        echo "$data/Pelmora"        # program folder: databases, window files, exports, backups
        echo "$data/Kestrova"       # the update manager's copy (core/launch/modReInst.cpp)
        echo "$data/keyrings"       # the Secret Service's keyrings (gnome-keyring)
        echo "$data/kwalletd"       # the same on a desktop whose keyring is KWallet
    done
    if [ -n "${PELMORA_HOME:-}" ]; then echo "$PELMORA_HOME"; fi
}

list() {
    local prune=() s
    for s in "$@"; do
        [ -d "$s" ] && prune+=(-path "$(cd "$s" && pwd -P)" -prune -o)
    done
    # A place that is not there yet is looked for all the same, so that making it is seen.
    places | while read -r p; do realpath -m -- "$p"; done | LC_ALL=C sort -u | while read -r p; do
        if [ -e "$p" ]; then
            find "$p" -xdev "${prune[@]}" -printf '%p\t%y %s %T@ %m\n' 2>/dev/null || true
        fi
    done | LC_ALL=C sort -u
}

case "$mode" in
list)
    list "$@" >"$file"
    ;;
check)
    now=$(mktemp)
    trap 'rm -f "$now"' EXIT
    list "$@" >"$now"
    if ! cmp -s "$file" "$now"; then
        echo "Written into the user's own files (the program's settings, data and keyring folders) meanwhile:" >&2
        LC_ALL=C diff "$file" "$now" | sed -n 's/^[<>] \([^\t]*\)\t.*/  \1/p' | LC_ALL=C sort -u >&2
        exit 1
    fi
    ;;
*)
    echo "usage: user-files.sh list|check FILE [SKIP...]" >&2
    exit 2
    ;;
esac
