#!/bin/sh
# Starts a Firebird 3 server on loopback for the network-mode tests, without systemd.
#
#  - installs firebird3.0-server (and the isql-fb client) when missing (needs root);
#  - sets the SYSDBA password: $KV_FB_PASSWORD when given, else the one already recorded in
#    /etc/firebird/3.0/SYSDBA.password, else a fresh random one; the password is recorded
#    in that file (mode 0600, the distribution's own place for it) and never printed;
#  - binds the server to 127.0.0.1 (the packaged setting names "localhost", which does
#    not resolve everywhere) and starts fbguard as the firebird user, waiting until the
#    server answers;
#  - prepares the folder the tests create their server databases in ($KV_FB_DIR, default
#    /var/tmp/kaldavelda-fbtest), owned by the server.
#
# Safe to run again: a running server is left alone once the password is known to work.
# The tests find the server through KV_FB_HOST (default 127.0.0.1, an address, so no name
# lookup is needed), KV_FB_USER (SYSDBA), KV_FB_PASSWORD (default: read from the password
# file) and KV_FB_DIR.
#
# Exits non-zero, with the reason as its last line on standard error, when no usable
# server is running afterwards.
set -eu

CONF_DIR=/etc/firebird/3.0
PASS_FILE=$CONF_DIR/SYSDBA.password
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
RUN_DIR=/run/firebird3.0
HOST=${KV_FB_HOST:-127.0.0.1}
FB_USER=${KV_FB_USER:-SYSDBA}
TEST_DIR=${KV_FB_DIR:-/var/tmp/kaldavelda-fbtest}

say() { echo "start-firebird-server: $*" >&2; }

server_answers() {
  # Any answer from the server, even a refused login, means it is up.
  command -v isql-fb >/dev/null 2>&1 || return 1
  out=$(printf "CONNECT '%s:/nonexistent/probe.fdb';\n" "$HOST" | isql_remote 2>&1 || true)
  case "$out" in
    *"Unable to complete network request"*) return 1 ;;
    *) return 0 ;;
  esac
}

# The password goes to isql through the environment, never on a command line.
isql_remote() {
  ISC_USER=$FB_USER ISC_PASSWORD=${PASSWORD:-} isql-fb -q "$@"
}

if [ "$(id -u)" -ne 0 ]; then
  if server_answers; then
    say "not root; using the server already running on $HOST"
    exit 0
  fi
  say "no server answers on $HOST, and only root can start one"
  exit 1
fi

if ! [ -x /usr/sbin/fbguard ] || ! command -v isql-fb >/dev/null 2>&1; then
  say "installing firebird3.0-server"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends firebird3.0-server firebird3.0-utils >/dev/null
fi

recorded_password() {
  [ -r "$PASS_FILE" ] || return 0
  sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$PASS_FILE" | tail -n 1
}

PASSWORD=${KV_FB_PASSWORD:-$(recorded_password)}
if [ -z "$PASSWORD" ]; then
  PASSWORD=$(od -An -N9 -tx1 /dev/urandom | tr -d ' \n')
fi
case "$PASSWORD" in
  *"'"* | *'"'*) say "the password may not contain quote characters"; exit 1 ;;
esac

record_password() {
  umask 077
  tmp=$(mktemp "$CONF_DIR/.SYSDBA.password.XXXXXX")
  {
    echo "# Password for firebird SYSDBA user, kept in step with the security database"
    echo "# by scripts/start-firebird-server.sh."
    echo "ISC_USER=sysdba"
    echo "ISC_PASSWORD=\"$PASSWORD\""
  } >"$tmp"
  chmod 0600 "$tmp"
  mv "$tmp" "$PASS_FILE"
}

server_accepts_login() {
  probe="$HOST:$TEST_DIR/probe-$$.fdb"
  printf "CREATE DATABASE '%s';\nDROP DATABASE;\n" "$probe" | isql_remote >/dev/null 2>&1
}

# The folder the server creates test databases in: only the server and root may enter it.
install -d -o firebird -g firebird -m 0770 "$TEST_DIR"
install -d -o firebird -g firebird -m 0770 /tmp/firebird

if pidof fbguard >/dev/null 2>&1; then
  if server_accepts_login; then
    record_password
    say "server already running on $HOST, test folder $TEST_DIR"
    exit 0
  fi
  say "a Firebird server is running but does not accept the SYSDBA password; set KV_FB_PASSWORD"
  exit 1
fi

# The server is down, so the security database is free: set the password through the
# embedded engine, with a private lock folder so no root-owned lock files are left behind.
lock_dir=$(mktemp -d)
trap 'rm -rf "$lock_dir"' EXIT
printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$PASSWORD" |
  FIREBIRD_LOCK=$lock_dir isql-fb -q -user SYSDBA "$SECURITY_DB" >/dev/null
chown firebird:firebird "$SECURITY_DB"
record_password

# Loopback by address: a server told to bind to "localhost" does not start where that
# name does not resolve (no /etc/hosts).
sed -i 's/^[[:space:]]*RemoteBindAddress[[:space:]]*=[[:space:]]*localhost[[:space:]]*$/RemoteBindAddress = 127.0.0.1/' \
  "$CONF_DIR/firebird.conf"

install -d -o firebird -g firebird -m 0770 "$RUN_DIR"
rm -f "$RUN_DIR/firebird.pid"
start-stop-daemon --start --quiet --chuid firebird --pidfile "$RUN_DIR/firebird.pid" \
  --exec /usr/sbin/fbguard -- -daemon -forever -pidfile "$RUN_DIR/firebird.pid" >/dev/null 2>&1 || true

tries=0
until server_answers; do
  tries=$((tries + 1))
  if [ $tries -ge 40 ]; then
    say "the server did not start (see the system log; $CONF_DIR/firebird.conf sets where it listens)"
    exit 1
  fi
  sleep 0.25
done

if ! server_accepts_login; then
  say "the server is up but refuses the SYSDBA login or cannot create databases in $TEST_DIR"
  exit 1
fi
say "server running on $HOST, test folder $TEST_DIR"
