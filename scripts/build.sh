#!/usr/bin/env bash
# Configures ./build on its first use and builds the targets named (every target when none is):
# `bash scripts/build.sh pelmora_programs` builds the program and its outside programs only.
set -euo pipefail
cd "$(dirname "$0")/.."
# Ninja, because its check of an up-to-date tree takes a fraction of a second where the
# Makefile generator's takes seconds. A build folder made by another generator is replaced:
# CMake cannot change the generator of a configured folder, and the folder holds only outputs.
if [ -f build/CMakeCache.txt ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' build/CMakeCache.txt; then
  echo "build/ was made by another build tool; building it anew with Ninja." >&2
  rm -rf build
fi
# Once configured, the build itself runs CMake again when a CMakeLists.txt or the set of
# source files has changed.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# Ninja itself, not through `cmake --build`, which would start one more CMake for nothing.
ninja -C build -j"$(nproc)" "$@"
