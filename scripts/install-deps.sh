#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with.
# Runs apt-get only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  liblua5.2-dev libglm-dev libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev fonts-dejavu-core libglew-dev
  libtinyxml2-dev libeigen3-dev libnglib-dev
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth xdotool libx11-dev libbullet-dev netgen-doc
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
