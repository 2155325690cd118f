#!/bin/bash
# Installs what building and testing OrtanDesk needs on Debian, as root.
set -euo pipefail
# Qt's Russian texts for its standard dialogs, and the free face with the
# metrics of Times New Roman that the settings frames are designed in.
# clang and its runtime libraries only for the fuzz targets (libFuzzer),
# whose build also runs the tests under the sanitizers. ccache lets a
# rebuild in another checkout or build folder reuse what was compiled once.
# The device registry writes through Qt SQL's SQLite and PostgreSQL drivers;
# its tests start a PostgreSQL server of their own, speaking TLS with
# certificates they make with openssl. ser2net is the serial
# device server the network port tests put in front of the simulated devices.
packages=(build-essential cmake qt6-base-dev qt6-serialport-dev libgl-dev
          qt6-translations-l10n fonts-liberation2 clang libclang-rt-dev ccache
          libqt6sql6-sqlite libqt6sql6-psql postgresql openssl ser2net)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
