#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ccache python3
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl-dev
  libsqlitecpp-dev libsqlite3-dev sqlite3 libsodium-dev
  libpq-dev postgresql postgresql-client
  libxlsxwriter-dev libzip-dev zipcmp zipmerge ziptool libpugixml-dev libexpat1-dev libfribidi-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
  xvfb xauth poppler-utils fonts-noto-color-emoji fonts-symbola xdg-utils
  qt6-translations-l10n
  libqpdf-dev libqrencode-dev zbar-tools qpdf
  libreoffice-core-nogui libreoffice-writer-nogui libreoffice-calc-nogui
  python3-openpyxl python3-docx
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
