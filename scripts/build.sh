#!/usr/bin/env bash
# Configures (once) and builds the project in build/ with the given build type; further
# arguments name the targets to build (all when none).
set -euo pipefail
cd "$(dirname "$0")/.."
type=${1:-Release}
shift || true
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j "$(nproc)" "${targets[@]}"
