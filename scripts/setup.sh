#!/usr/bin/env bash
# Installs every Debian package the project needs. One apt-get update, then only
# what is missing; silent when everything is already there.
# Not installed: a PDF viewer and the desktop's opener xdg-open, which the mixer's "?" button needs
# to show the manual (sudo apt-get install xdg-utils evince); run.sh says when xdg-open is missing.
# fonts-ipafont-gothic gives the Japanese texts of the mixer their glyphs.
set -euo pipefail

packages=(
    build-essential g++ cmake ninja-build pkg-config git
    clang clang-14 libclang-rt-14-dev llvm
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    qt6-translations-l10n libgl-dev
    libcairo2-dev libfontconfig-dev libfreetype-dev libx11-dev libxcb1-dev libxtst-dev
    zlib1g-dev libminizip-dev libcurl4-openssl-dev libsodium-dev libsndfile1-dev
    fonts-liberation2 fonts-dejavu fonts-ipafont-gothic locales-all xvfb xauth x11-apps openbox
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "setup: installing ${missing[*]} with apt-get (this takes a few minutes)"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
