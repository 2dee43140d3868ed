#!/bin/sh
# Builds everything and starts the scenario manager on the demonstration database.
# The database is made once under ~/KaldaVelda; delete it to start afresh.
set -eu
cd "$(dirname "$0")/.."
scripts/build.sh
top=$(pwd)
data="${KV_DEMO_DIR:-$HOME/KaldaVelda}"
mkdir -p "$data"
db="$data/Demonstration.fdb"
export FIREBIRD_LOCK="${FIREBIRD_LOCK:-$top/build/firebird-lock}"
if [ ! -f "$db" ]; then
  "$top/build/bin/kvbatch" create-db "$db"
fi
"$top/build/bin/kvbatch" install "$db"
exec "$top/build/bin/KaldaVeldaGUI"
