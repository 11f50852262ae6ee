#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and run the project.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libwxgtk3.2-dev libassimp-dev libbullet-dev libbullet-extras-dev libtinyxml-dev liblodepng-dev
  libcurl4-openssl-dev libopenal-dev libsndfile1-dev libvorbis-dev libgl-dev libegl-dev zlib1g-dev
  libgl1-mesa-dri xvfb xauth python3 libgtest-dev libgmock-dev libbenchmark-dev imagemagick x11-apps xdotool
  clang libclang-rt-14-dev xclip
  libfreetype-dev fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
