#!/usr/bin/env bash
# Configures ./build on its first use and builds the targets named (every target when none is):
# `bash scripts/build.sh pelmora_programs` builds the program and its outside programs only.
set -euo pipefail
cd "$(dirname "$0")/.."
# Once configured, the build itself runs CMake again when a CMakeLists.txt or the set of
# source files has changed.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=()
for t in "$@"; do
  targets+=(--target "$t")
done
cmake --build build -j"$(nproc)" "${targets[@]}"
