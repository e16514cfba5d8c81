#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints one line per figure: name, value, unit.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/build.sh Release
for b in build/bin/bench_*; do
  [ -x "$b" ] && "$b"
done
