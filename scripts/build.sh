#!/usr/bin/env bash
# Configures (once) and builds the project in build/ with the given build type.
set -euo pipefail
cd "$(dirname "$0")/.."
type=${1:-Release}
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
fi
cmake --build build -j "$(nproc)"
