#!/usr/bin/env bash
# `user-files.sh list FILE [SKIP...]` writes down every file and folder under the user's home
# and XDG folders (name, kind, size, time and mode); `user-files.sh check FILE [SKIP...]` looks
# again and fails, naming them, when one was made, changed or removed since. The SKIP folders
# (the checkout and its build folder) are left out.
set -euo pipefail
mode=${1:-}
file=${2:-}
shift 2 || true
list() {
    local prune=() s top
    for s in "$@"; do
        [ -d "$s" ] && prune+=(-path "$(cd "$s" && pwd -P)" -prune -o)
    done
    for top in "$HOME" "${XDG_CONFIG_HOME:-}" "${XDG_DATA_HOME:-}" "${XDG_CACHE_HOME:-}" "${XDG_STATE_HOME:-}"; do
        if [ -n "$top" ] && [ -d "$top" ]; then (cd "$top" && pwd -P); fi
    done | sort -u | while read -r top; do
        find "$top" -xdev "${prune[@]}" -printf '%p\t%y %s %T@ %m\n' 2>/dev/null || true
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
        echo "Written into the user's own files (home and XDG folders) meanwhile:" >&2
        LC_ALL=C diff "$file" "$now" | sed -n 's/^[<>] \([^\t]*\)\t.*/  \1/p' | LC_ALL=C sort -u >&2
        exit 1
    fi
    ;;
*)
    echo "usage: user-files.sh list|check FILE [SKIP...]" >&2
    exit 2
    ;;
esac
