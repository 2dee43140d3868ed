#!/bin/sh
# Builds everything and starts Ganda on its demonstration project: the store and
# the substances database are made once under ~/.local/share/Ganda (set
# GANDA_DEMO_DIR to put them elsewhere); delete that folder to start afresh.
# Arguments are passed on to Ganda (e.g. --calculate 0).
set -eu
cd "$(dirname "$0")/.."
scripts/build.sh
top=$(pwd)
export FIREBIRD_LOCK="${FIREBIRD_LOCK:-$top/build/firebird-lock}"
data="${GANDA_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Ganda}"
"$top/build/bin/kimo-install"
"$top/build/bin/ganda_install" --data-path "$data" --demo >/dev/null
exec "$top/build/bin/Ganda" "$@"
