#!/bin/sh
# One picture of each of the substance editor's small windows, drawn on a virtual
# X display: scripts/kimo-small-windows-screenshots.sh [build folder] [output folder]
set -eu
build=${1:-build}
out=${2:-$build/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cmake --build "$build" -j2 --target kimo_small_windows_tests
abs_build=$(cd "$build" && pwd)
KV_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb KV_DATA_DIR="$abs_build/bin/data" FIREBIRD_LOCK="$abs_build/firebird-lock" \
  xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/tests-bin/kimo_small_windows_tests" --gtest_filter='*Screenshots*'
ls -l "$out"
