#!/bin/sh
# Builds the Debian package, unpacks it with dpkg -x into a temporary root and uses
# it from there: no root rights, no change to the system's package database, and
# what is tested is the package's content itself, not a second install route.
# dpkg -x runs no maintainer script, so the test runs the package's set-up of the
# machine (setup-machine, what postinst calls) against a temporary machine store.
#
# The user's part runs as an ordinary user (nobody) when the test runs as root:
# the installed folders must serve someone who cannot write them. His environment
# holds PATH and HOME only, as a login gives them; the machine's registry store is
# left the way an older version left it (closed to others, holding a password) until
# the package's set-up repairs it.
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

# --- the machine as an older version left it -----------------------------------------------
# The README's scripts/run.sh, run as root, once had "kvbatch install" write the
# machine store with the local account's password and close it to everyone else.
machine="$work/etc-xdg"
shared="$work/var-lib"
store="$machine/KaldaVeldaSuite/registry.ini"
mkdir -p "$machine/KaldaVeldaSuite"
printf '%s\n' "[SOFTWARE/VEZUVEVURU111]" "KALDAVELDADir=$lib" "XYVeldaDir=$lib" \
  "WinDir=/root/.local/share/KaldaVelda" "theDatabase=/root/KaldaVelda/Demonstration.fdb" \
  "IBUsername=SYSDBA" "IBPassword=left-by-an-older-version" >"$store"
chmod 600 "$store"

# --- a user as his login leaves him: HOME, and no XDG variable -----------------------------
user_home="$work/home"
mkdir -p "$user_home"
as_user=""
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
  chown -R nobody "$user_home"
  as_user="runuser -u nobody --"
fi
# The programs read the machine store from its usual place: they run in a mount
# namespace of their own in which the test's machine folder is /etc/xdg. Where no such
# namespace can be made (not root), XDG_CONFIG_DIRS names the folder instead.
namespace=""
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  namespace=yes
  cp -a /etc/xdg/. "$machine/"
  machine_store=/etc/xdg/KaldaVeldaSuite/registry.ini
else
  echo "package test: no mount namespace; the user's programs get XDG_CONFIG_DIRS=$machine" >&2
  machine_store=$store
fi

# A sanitizer build's settings (colon-separated, no blanks) still reach the programs.
user() {
  if [ -n "$namespace" ]; then
    # shellcheck disable=SC2086 # each expands to words of a command or to nothing
    unshare -m -- sh -c 'mount --bind "$1" /etc/xdg && shift && exec "$@"' sh "$machine" \
      $as_user env -i PATH=/usr/bin:/bin HOME="$user_home" \
      ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} "$@"
  else
    # shellcheck disable=SC2086
    $as_user env -i PATH=/usr/bin:/bin HOME="$user_home" XDG_CONFIG_DIRS="$machine" \
      ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} "$@"
  fi
}

# The README's command, in a folder that does not exist yet.
db="$user_home/KaldaVelda/Demonstration.fdb"
user "$prefix/bin/kvbatch" create-db "$db" >/dev/null 2>"$work/create.err" || {
  cat "$work/create.err" >&2
  fail "kvbatch create-db failed"
}

# The closed store is named as the problem (only an ordinary user is kept out).
if [ -n "$as_user" ]; then
  if user "$prefix/bin/kvbatch" --yes runs "$db" >/dev/null 2>"$work/locked.err"; then
    fail "kvbatch read a machine store closed to its user"
  fi
  grep -q "Cannot read settings file \"$machine_store\": Permission denied" "$work/locked.err" || {
    cat "$work/locked.err" >&2
    fail "an unreadable machine store was not named"
  }
  if grep -qi "permission for" "$work/locked.err"; then fail "an unreadable store was told as a database error"; fi
fi

# --- the machine's set-up, as the package's own script does it ------------------------------
XDG_CONFIG_DIRS="$machine" "$lib/setup-machine" "$shared" || fail "setup-machine failed"
grep -q "^kimo_dll=$lib/KIMO_DLL.so$" "$store" || fail "the plug-in is not recorded in $store"
grep -q "^KALDAVELDADir=$lib$" "$store" || fail "the scenario manager is not recorded in $store"
# Every user reads this store: the local account's password stays out of it.
if grep -qi "password" "$store"; then fail "$store holds a password"; fi
[ "$(stat -c %a "$store")" = 644 ] || fail "$store is not readable for every user (mode $(stat -c %a "$store"))"
[ "$(head -n 1 "$shared/XYVelda.ini")" = "$lib/" ] || fail "the graph tool's settings do not name $lib/"

# Installed files are older than this marker; nothing may be written next to them.
touch "$work/installed"
sleep 1

# --- a user's first steps, as the README gives them ------------------------------------------
user "$prefix/bin/kvbatch" --yes calculate "$db" >"$work/calculate.out" 2>"$work/calculate.err" || {
  cat "$work/calculate.out" "$work/calculate.err" >&2
  fail "kvbatch calculate failed"
}
[ -s "$work/calculate.out" ] || fail "kvbatch calculated no run"
if grep -v "	OK$" "$work/calculate.out"; then fail "a run did not end OK"; fi
if grep "Error" "$work/calculate.err"; then fail "kvbatch calculate reported an error"; fi
[ -s "$user_home/KaldaVelda/Demonstration/1.out" ] || fail "the engine left no output for run 1"

# The scenario manager's first start records the user's demonstration database and
# opens it without a question; a few seconds later the session ends it with SIGTERM.
user env QT_QPA_PLATFORM=offscreen "$prefix/bin/KaldaVeldaGUI" </dev/null >"$work/window.out" 2>&1 &
window=$!
opened=""
for _ in $(seq 1 150); do
  for pid in $(pgrep -f "^$prefix/bin/KaldaVeldaGUI"); do
    for fd in "/proc/$pid/fd"/*; do
      [ "$(readlink "$fd" 2>/dev/null)" = "$db" ] && opened=yes
    done
  done
  [ -n "$opened" ] && break
  sleep 0.2
done
[ -z "$opened" ] || sleep 3
# runuser does not pass the signal on: end the program itself, by its unique path.
pkill -TERM -f "^$prefix/bin/KaldaVeldaGUI" 2>/dev/null || true
for _ in $(seq 1 50); do
  pgrep -f "^$prefix/bin/KaldaVeldaGUI" >/dev/null || break
  sleep 0.2
done
pkill -KILL -f "^$prefix/bin/KaldaVeldaGUI" 2>/dev/null && fail "the scenario manager did not end on SIGTERM"
status=0
wait "$window" || status=$?
if [ -z "$opened" ] || [ "$status" != 0 ]; then
  cat "$work/window.out" >&2
  fail "the scenario manager did not open the user's database and end cleanly (exit $status)"
fi
if grep -E "^(Error|Warning): " "$work/window.out"; then fail "the scenario manager reported a problem"; fi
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
project=$(user "$prefix/bin/ganda_install" --demo 2>"$work/ganda_install.err" | sed -n 's/^demonstration project //p')
if grep "Error" "$work/ganda_install.err"; then fail "ganda_install --demo reported an error"; fi
[ -n "$project" ] || fail "ganda_install --demo made no project"
user "$prefix/bin/Ganda" --calculate "$project" </dev/null >"$work/ganda.out" || {
  cat "$work/ganda.out" >&2
  fail "Ganda --calculate $project failed"
}
[ -s "$work/ganda.out" ] || fail "Ganda calculated no assessment"
if grep -v "	OK$" "$work/ganda.out"; then fail "an assessment did not end OK"; fi
ls "$user_home/.local/share/Ganda/projects/$project"/*/ZOLVAR/* >/dev/null 2>&1 ||
  fail "Zolvar left nothing in the assessment folders"

written=$(find "$root" -newer "$work/installed")
[ -z "$written" ] || fail "files were written into the installation: $written"
echo "package test passed: $(basename "$deb")"
