#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need. Safe to run again.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libsqlcipher-dev sqlcipher libsodium-dev qtkeychain-qt6-dev
  libsmbclient-dev samba smbclient cifs-utils
  libcups2-dev cups-daemon
  fonts-nanum fonts-nanum-coding
  python3 python3-xlrd python3-xlwt poppler-utils
  xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools
  ibus ibus-hangul dconf-gsettings-backend libglib2.0-bin xdotool x11-utils openbox
)
# Nothing changed since the last check found everything: neither the package database nor this list.
stamp="$(dirname "$0")/../build/.install-deps.ok"
if [ -f "$stamp" ] && [ "$stamp" -nt /var/lib/dpkg/status ] && [ "$stamp" -nt "$0" ]; then
  exit 0
fi
# One look at the package database; the package lists are fetched only when something is missing.
declare -A installed=()
while read -r name state; do
  [ "$state" = "ii" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${PKGS[@]}" 2>/dev/null || true)
missing=()
for p in "${PKGS[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  mkdir -p "$(dirname "$stamp")" && touch "$stamp"
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
