#!/usr/bin/env bash
# Installs what is missing, builds the program and its outside programs (not the tests and
# benchmarks), creates the program folder and database on first start, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh pelmora_programs
home="${PELMORA_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/Pelmora}"
if [ ! -f "$home/DBS/dbMain.mdb" ]; then
  ./build/bin/pelmora-init
fi
exec ./build/bin/pelmora
