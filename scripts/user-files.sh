#!/usr/bin/env bash
# `user-files.sh list FILE [SKIP...]` writes down every file and folder in the places under the
# user's home where the program and its tools keep their files (name, kind, size, time and mode);
# `user-files.sh check FILE [SKIP...]` looks again and fails, naming them, when one was made,
# changed or removed since. The SKIP folders (the checkout and the temporary folder) are left
# out. Every test runs with a home, XDG folders and program folder of its own and without the
# user's session bus (tests/scripts/own-home.sh): the only files of the user a test could still
# reach are the program's own, by a path that ignores those folders. The rest of the home is
# not looked at: other programs write there all the time (shell history, caches, Qt's file-dialog
# settings, the desktop keyring when a browser keeps a password), and no test can reach it.
set -euo pipefail
mode=${1:-}
file=${2:-}
shift 2 || true

# Where the program writes, both where the XDG variables point and where it writes without them.
places() {
    local cfg data
    for cfg in "$HOME/.config" ${XDG_CONFIG_HOME:+"$XDG_CONFIG_HOME"}; do
        echo "$cfg/Pelmora"         # settings and the database key (platform/AppPaths.cpp)
    done
    for data in "$HOME/.local/share" ${XDG_DATA_HOME:+"$XDG_DATA_HOME"}; do
        echo "$data/Pelmora"        # program folder: databases, window files, exports, backups
        echo "$data/Kestrova"       # the update manager's copy (core/launch/modReInst.cpp)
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
        echo "Changed in the program's settings or program folder of the user's own home while the tests ran:" >&2
        # Each path once, with what happened to it: only before, removed; only now, made.
        { LC_ALL=C diff "$file" "$now" || true; } | sed -n 's/^\([<>]\) \([^\t]*\)\t.*/\2\t\1/p' | LC_ALL=C sort \
            | awk -F'\t' '{ seen[$1] = seen[$1] $2 } END { for (p in seen) {
                  what = seen[p] == "<" ? "removed" : seen[p] == ">" ? "made" : "changed"
                  print "  " p " (" what ")" } }' | LC_ALL=C sort >&2
        echo "The tests run with folders of their own; a test reaches these only by a path of its own." >&2
        echo "If Pelmora or one of its tools was used meanwhile, the program itself may have written them." >&2
        exit 1
    fi
    ;;
*)
    echo "usage: user-files.sh list|check FILE [SKIP...]" >&2
    exit 2
    ;;
esac
