#!/bin/sh
# Builds everything and runs the whole test suite, the network-mode tests against a
# Firebird server on loopback included.
set -eu
cd "$(dirname "$0")/.."
scripts/build.sh
scripts/start-firebird-server.sh
cd build
ctest --output-on-failure -j2 "$@"
