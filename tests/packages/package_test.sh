#!/bin/sh
# Builds the Debian package, unpacks it with dpkg -x into a temporary root and uses
# it from there: no root rights, no change to the system's package database, and
# what is tested is the package's content itself, not a second install route.
# dpkg -x runs no maintainer script, so the test runs the package's set-up of the
# machine (setup-machine, what postinst calls) against a temporary machine store.
#
# The user's part runs as an ordinary user (nobody) when the test runs as root:
# the installed folders must serve someone who cannot write them.
#
# Usage: package_test.sh BUILD_DIR C_HOST_TEST ISQL
set -eu
build=$1
c_host=$2
isql=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/kv-package-XXXXXX")
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT

# --- the package -----------------------------------------------------------------------
(cd "$build" && cpack --config CPackConfig.cmake -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$(ls "$work"/out/*.deb)
[ -f "$deb" ] || fail "no .deb file was made"

# Derived from the programs' links, plus what they load at run time only.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6core6 libqt6widgets6 libc6 libfbclient2 firebird3.0-server-core libqt6sql6-ibase \
              libqt6sql6-odbc unixodbc libsqliteodbc; do
  echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$needed" ||
    fail "the package does not depend on $needed: $depends"
done
dpkg-deb -e "$deb" "$work/control"
[ -x "$work/control/postinst" ] || fail "the package has no postinst"
grep -q '/usr/lib/kaldavelda/setup-machine' "$work/control/postinst" || fail "postinst does not set the machine up"

root="$work/root"
dpkg -x "$deb" "$root"
prefix="$root/usr"
lib="$prefix/lib/kaldavelda"

# --- desktop integration ----------------------------------------------------------------
for entry in "$prefix"/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "$entry does not validate"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$entry: no icon $icon"
  program=$(sed -n 's/^Exec=//p' "$entry" | cut -d' ' -f1)
  [ -x "$prefix/bin/$program" ] || fail "$entry: $program is not an installed command"
done
[ "$(ls "$prefix"/share/applications/*.desktop | wc -l)" -eq 3 ] || fail "three desktop entries expected"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml || fail "AppStream metadata does not validate"
# F1 in the installed programs opens the guide where they look for it.
[ -f "$prefix/share/doc/kaldavelda/guide/index.html" ] || fail "the user guide is not installed"
"$prefix/bin/kvbatch" --help | grep -q "User guide: file://$prefix/share/doc/kaldavelda/guide/scripting.html" ||
  fail "kvbatch --help does not name the installed guide"

# --- the machine's set-up, as the package's own script does it ------------------------------
machine="$work/etc-xdg"
shared="$work/var-lib"
mkdir -p "$machine"
XDG_CONFIG_DIRS="$machine" "$lib/setup-machine" "$shared" || fail "setup-machine failed"
store="$machine/KaldaVeldaSuite/registry.ini"
grep -q "^kimo_dll=$lib/KIMO_DLL.so$" "$store" || fail "the plug-in is not recorded in $store"
grep -q "^KALDAVELDADir=$lib$" "$store" || fail "the scenario manager is not recorded in $store"
# Every user reads this store: the local account's password stays out of it.
if grep -qi "password" "$store"; then fail "$store holds a password"; fi
[ "$(head -n 1 "$shared/XYVelda.ini")" = "$lib/" ] || fail "the graph tool's settings do not name $lib/"

# --- a user's first steps ----------------------------------------------------------------------
user_home="$work/home"
runtime="$work/runtime"
mkdir -p "$user_home" "$runtime"
chmod 700 "$runtime"
as_user=""
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
  chown -R nobody "$user_home" "$runtime"
  as_user="runuser -u nobody --"
fi
# Installed files are older than this marker; nothing may be written next to them.
touch "$work/installed"
sleep 1

# A sanitizer build's settings (colon-separated, no blanks) still reach the programs.
user() {
  # shellcheck disable=SC2086 # each expands to one NAME=VALUE word or to nothing
  $as_user env -i PATH=/usr/bin:/bin HOME="$user_home" XDG_CONFIG_DIRS="$machine" \
    XDG_CONFIG_HOME="$user_home/.config" XDG_DATA_HOME="$user_home/.local/share" XDG_RUNTIME_DIR="$runtime" \
    TMPDIR="$runtime" ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} "$@"
}

db="$user_home/Demonstration.fdb"
user "$prefix/bin/kvbatch" create-db "$db" || fail "kvbatch create-db failed"
user "$prefix/bin/kvbatch" --yes calculate "$db" >"$work/calculate.out" || {
  cat "$work/calculate.out" >&2
  fail "kvbatch calculate failed"
}
[ -s "$work/calculate.out" ] || fail "kvbatch calculated no run"
if grep -v "	OK$" "$work/calculate.out"; then fail "a run did not end OK"; fi
[ -s "$user_home/Demonstration/1.out" ] || fail "the engine left no output for run 1"

# The scenario manager's first start gives a newcomer the demonstration database of
# his own and records it; the window then waits on its questions until SIGTERM, which
# answers them and ends it.
user env QT_QPA_PLATFORM=offscreen "$prefix/bin/KaldaVeldaGUI" </dev/null >"$work/window.out" 2>&1 &
window=$!
for _ in $(seq 1 100); do
  [ -s "$user_home/KaldaVelda/Demonstration.fdb" ] && break
  sleep 0.2
done
# runuser does not pass the signal on: end the program itself, by its unique path.
pkill -TERM -f "^$prefix/bin/KaldaVeldaGUI" 2>/dev/null || true
for _ in $(seq 1 50); do
  pgrep -f "^$prefix/bin/KaldaVeldaGUI" >/dev/null || break
  sleep 0.2
done
pkill -KILL -f "^$prefix/bin/KaldaVeldaGUI" 2>/dev/null && fail "the scenario manager did not end on SIGTERM"
wait "$window" || true
[ -s "$user_home/KaldaVelda/Demonstration.fdb" ] || {
  cat "$work/window.out" >&2
  fail "the scenario manager's first start made no demonstration database"
}
grep -rqs "Demonstration.fdb" "$user_home/.config" || fail "the first start did not record the user's database"

# The plug-in from a C host; the host sets up its own scratch installation and fills
# its database with isql, which needs the name the shipped databases grant to (the
# plug-in names its user itself).
user env ISC_USER=SYSDBA "$c_host" "$lib/KIMO_DLL.so" "$lib/data/kimo_db_template.fdb" "$isql" "$lib/kimo-install" ||
  fail "the C host could not use the installed plug-in"

# Ganda's first start sets the user's own settings up; the demonstration follows.
user "$prefix/bin/Ganda" --calculate 0 </dev/null >/dev/null 2>&1 || true
[ -f "$user_home/.config/Ganda/Ganda.ini" ] && [ -f "$user_home/.config/Ganda/odbc.ini" ] &&
  [ -f "$user_home/.local/share/Ganda/ganda.db" ] || fail "Ganda's first start did not set the user up"
project=$(user "$prefix/bin/ganda_install" --demo | sed -n 's/^demonstration project //p')
[ -n "$project" ] || fail "ganda_install --demo made no project"
user "$prefix/bin/Ganda" --calculate "$project" </dev/null >"$work/ganda.out" || {
  cat "$work/ganda.out" >&2
  fail "Ganda --calculate $project failed"
}
[ "$(grep -c "	OK$" "$work/ganda.out")" -ge 1 ] || fail "Ganda calculated no assessment"
ls "$user_home/.local/share/Ganda/projects/$project"/*/ZOLVAR/* >/dev/null 2>&1 ||
  fail "Zolvar left nothing in the assessment folders"

written=$(find "$root" -newer "$work/installed")
[ -z "$written" ] || fail "files were written into the installation: $written"
echo "package test passed: $(basename "$deb")"
