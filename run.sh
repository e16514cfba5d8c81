#!/usr/bin/env bash
# Installs what is missing, builds, prepares the single-machine installation folder
# (build/instalacao: the program, a new qm.fdb and the marker "single") and starts the program.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/build.sh Release almoxarifado qm-criabanco

inst=build/instalacao
mkdir -p "$inst"
cp -f build/bin/almoxarifado "$inst/almoxarifado"
if [ ! -f "$inst/qm.fdb" ]; then
  build/bin/qm-criabanco "$inst"
fi
[ -f "$inst/single" ] || echo "single" > "$inst/single"

exec "$inst/almoxarifado" "$@"
