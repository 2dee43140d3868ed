#!/bin/sh
# Builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs its tests there: every test, or those whose names match
# the given ctest pattern.
#
#   scripts/sanitize.sh                         all tests
#   scripts/sanitize.sh 'kimo_plugin|Startup'   only the matching tests
#
# KV_SANITIZE_TARGETS (blank-separated) builds only those targets instead of
# everything, e.g. KV_SANITIZE_TARGETS="kimo_plugin_c_test kimo_plugin_tests".
# Leaks are reported for our code; the ones of the database engine and of Qt's
# plug-ins, which live as long as the process by design, are suppressed.
set -eu
cd "$(dirname "$0")/.."
pattern=${1:-}
build=build-asan
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null

if [ -n "${KV_SANITIZE_TARGETS:-}" ]; then
  # shellcheck disable=SC2086 # one word per target
  cmake --build "$build" -j2 --target ${KV_SANITIZE_TARGETS}
else
  cmake --build "$build" -j2
fi

suppressions=$(pwd)/scripts/lsan.supp
# KV_DETECT_LEAKS=0 where the leak checker cannot stop a process's threads (it needs
# ptrace, which some containers refuse: "LeakSanitizer does not work under ptrace").
# KV_STRICT_STRINGS=0 for the tests that open an X display: the system's X keyboard
# library reads past a string through strndup, which only the strict check reports.
export ASAN_OPTIONS="detect_leaks=${KV_DETECT_LEAKS:-1}:abort_on_error=0:strict_string_checks=${KV_STRICT_STRINGS:-1}:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
if [ -n "$pattern" ]; then
  ctest -j2 -R "$pattern" --output-on-failure
else
  ctest -j2 --output-on-failure
fi
