#!/bin/sh
# The README's first command, scripts/run.sh, as a newcomer runs it: with a home of
# his own, no XDG variable and a machine whose registry store nobody has written.
# It builds (nothing to do: this is the tree it builds), records the demonstration
# database for this user only and opens the scenario manager on it, which the
# session ends with SIGTERM after a few seconds. Then scripts/run-ganda.sh, which
# calculates Ganda's demonstration project when asked to on its command line.
#
# Only for the build tree run.sh itself builds (SOURCE/build); another build tree
# is skipped (exit 77).
#
# Usage: run_script_test.sh SOURCE_DIR BUILD_DIR
set -eu
source_dir=$(cd "$1" && pwd -P)
build=$(cd "$2" && pwd -P)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [ "$build" != "$source_dir/build" ]; then
  echo "run.sh builds $source_dir/build, not the tree under test ($build): skipped"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kv-run-script-XXXXXX")
trap 'rm -rf "$work"' EXIT
home="$work/home"
machine="$work/machine"
mkdir -p "$home" "$machine"

# A newcomer's environment: HOME only; the machine's store is an empty folder of
# this test's own instead of /etc/xdg.
newcomer() {
  env -i PATH="$PATH" HOME="$home" XDG_CONFIG_DIRS="$machine" FIREBIRD_LOCK="$build/firebird-lock" \
    ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} "$@"
}

# The database of an earlier start, its first-access question already answered, so
# the window opens straight onto it.
db="$home/KaldaVelda/Demonstration.fdb"
newcomer "$build/bin/kvbatch" create-db "$db" >/dev/null || fail "kvbatch create-db failed"
newcomer "$build/bin/kvbatch" --yes runs "$db" >/dev/null || fail "kvbatch runs failed"

newcomer env QT_QPA_PLATFORM=offscreen "$source_dir/scripts/run.sh" </dev/null >"$work/run.out" 2>&1 &
script=$!
program="$build/bin/KaldaVeldaGUI"
opened=""
for _ in $(seq 1 600); do
  for pid in $(pgrep -f "^$program\$"); do
    for fd in "/proc/$pid/fd"/*; do
      [ "$(readlink "$fd" 2>/dev/null)" = "$db" ] && opened=$pid
    done
  done
  [ -n "$opened" ] && break
  kill -0 "$script" 2>/dev/null || break
  sleep 0.2
done
if [ -n "$opened" ]; then
  sleep 3
  kill -TERM "$opened"
fi
status=0
wait "$script" || status=$?
if [ -z "$opened" ] || [ "$status" != 0 ]; then
  cat "$work/run.out" >&2
  fail "run.sh did not open the scenario manager on $db and end cleanly (exit $status)"
fi
if grep -E "^(Error|Warning): " "$work/run.out"; then fail "the scenario manager reported a problem"; fi

# This user's own value names the database; nothing was written for the machine.
grep -qs "^theDatabase=$db$" "$home/.config/KaldaVeldaSuite/registry.ini" ||
  fail "the user's registry value does not name $db"
[ -z "$(ls -A "$machine")" ] || fail "run.sh wrote for the machine: $(ls -AR "$machine")"

# The README's Ganda command with the arguments it passes on: the demonstration is set
# up once and its project (the first, 0) calculated without a window.
newcomer "$source_dir/scripts/run-ganda.sh" --calculate 0 </dev/null >"$work/ganda.out" 2>"$work/ganda.err" || {
  cat "$work/ganda.out" "$work/ganda.err" >&2
  fail "run-ganda.sh --calculate 0 failed"
}
# Standard output also carries the build's progress: the assessments' lines are
# "ID<tab>result".
grep "^[0-9][0-9]*	" "$work/ganda.out" >"$work/assessments.out" || fail "run-ganda.sh calculated no assessment"
if grep -v "	OK$" "$work/assessments.out"; then fail "an assessment did not end OK"; fi
echo "run.sh and run-ganda.sh test passed"
