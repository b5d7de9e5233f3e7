#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless; then checks that no test
# wrote into the user's own settings, program or keyring folders (each runs with folders of its own).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
seen=$(mktemp)
trap 'rm -f "$seen"' EXIT
skip=("$PWD" "${TMPDIR:-/tmp}")
bash scripts/user-files.sh list "$seen" "${skip[@]}"
rc=0
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 900) || rc=$?
bash scripts/user-files.sh check "$seen" "${skip[@]}" || rc=1
exit "$rc"
