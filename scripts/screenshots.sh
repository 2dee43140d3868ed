#!/bin/sh
# A picture of every window of the scenario manager, Ganda and the substance
# editor at its default size, drawn on a virtual 1366x768 X display, for a person
# to look at: scripts/screenshots.sh [build folder] [output folder]
# The window tests make the pictures while they check that each window fits.
set -eu
build=${1:-build}
out=${2:-$build/screenshots}
tests="scenario_manager_windows_tests ganda_windows_tests substance_editor_windows_tests"
mkdir -p "$out"
out=$(cd "$out" && pwd)
# shellcheck disable=SC2086 # one target per word
cmake --build "$build" -j2 --target $tests
abs_build=$(cd "$build" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
status=0
for test in $tests; do
  KV_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb KV_BIN_DIR="$abs_build/bin" KV_DATA_DIR="$abs_build/bin/data" \
    KV_SOURCE_DIR="$source_dir" FIREBIRD_LOCK="$abs_build/firebird-lock" \
    xvfb-run -a -s "-screen 0 1366x768x24" "$abs_build/tests-bin/$test" || status=1
done
ls -l "$out"
exit $status
