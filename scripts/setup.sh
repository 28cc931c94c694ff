#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Safe to run again: it installs only what is missing.
set -euo pipefail

PACKAGES=(
  cmake g++ make
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl-dev
  libqt6sql6-sqlite libqt6sql6-psql libqt6printsupport6 qt6-translations-l10n
  postgresql sqlite3
  fonts-noto-cjk fonts-wqy-microhei poppler-utils
  libsqlite3-dev libpq-dev pkg-config clang-format python3-xlrd libicu-dev
  librsvg2-bin desktop-file-utils dpkg-dev file lintian
  openssl libsodium-dev
  libxlsxwriter-dev libzint-dev python3-openpyxl zbar-tools
  libminizip-dev libfreexl-dev python3-xlwt
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
