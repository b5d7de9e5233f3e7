#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need. Safe to run again.
set -euo pipefail
PKGS=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libsqlcipher-dev sqlcipher libsodium-dev qtkeychain-qt6-dev
  libsmbclient-dev samba smbclient cifs-utils
  libcups2-dev cups-daemon
  fonts-nanum fonts-nanum-coding
  python3 python3-xlrd python3-xlwt poppler-utils
  xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools
  ibus ibus-hangul dconf-gsettings-backend libglib2.0-bin xdotool
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
