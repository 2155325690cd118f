#!/bin/bash
# Installs what building and testing OrtanDesk needs on Debian, as root.
set -euo pipefail
packages=(build-essential cmake qt6-base-dev qt6-serialport-dev libgl-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
