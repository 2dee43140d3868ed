#!/bin/sh
# Installs every Debian package the suite needs to build, run and test, and those
# the README's commands need (CPack's Debian generator runs dpkg-shlibdeps and file).
# Run as root on Debian 12. Quick when everything is already there.
set -eu
PACKAGES="cmake ninja-build g++ gcc binutils pkg-config python3 ccache \
  qt6-base-dev libqt6sql6-ibase \
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  unixodbc odbcinst libsqliteodbc libqt6sql6-odbc sqlite3 locales \
  xvfb xauth x11-utils \
  qt6-charts-dev qt6-svg-dev libqt6opengl6-dev \
  slurmctld slurmd slurm-client munge \
  dpkg-dev file desktop-file-utils appstream python3-markdown procps"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
fi
