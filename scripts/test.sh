#!/bin/sh
# Builds everything and runs the whole test suite, the network-mode tests against a
# Firebird server on loopback included.
#
# When that server cannot be started every other test still runs; the network-mode
# tests then fail, naming the reason (passed to them in KV_FB_UNAVAILABLE).
set -eu
cd "$(dirname "$0")/.."
scripts/build.sh

server_log=$(mktemp)
trap 'rm -f "$server_log"' EXIT
if scripts/start-firebird-server.sh 2>"$server_log"; then
  cat "$server_log" >&2
  unset KV_FB_UNAVAILABLE
else
  status=$?
  cat "$server_log" >&2
  reason=$(sed 's/^start-firebird-server: //' "$server_log" | tr '\n' ' ' | sed 's/ *$//')
  KV_FB_UNAVAILABLE="${reason:-scripts/start-firebird-server.sh failed} (exit $status)"
  export KV_FB_UNAVAILABLE
  echo "test.sh: the Firebird server on loopback could not be started: $KV_FB_UNAVAILABLE" >&2
  echo "test.sh: running every test; the network-mode tests will fail for this reason" >&2
fi

cd build
# A test that fails is run once more and reported with both outputs: the signal and
# process tests race real child processes on a shared machine, and one rare lost race
# must not hide the rest of the run. A test that fails twice fails the run.
ctest --output-on-failure -j2 --repeat until-pass:2 "$@"
