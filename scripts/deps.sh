#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing, so that a second
# run costs a few dpkg look-ups. Sourced by the other scripts.
orbelline_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libgl-dev
  libbenchmark-dev
  fonts-wine
  xvfb xauth xdotool imagemagick poppler-utils python3
)

orbelline_install_deps() {
  local missing=()
  for p in "${orbelline_packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Configures (once) and builds one tree: orbelline_build DIR [cmake options...]
# ORBELLINE_TARGET, when set, builds that target alone.
orbelline_build() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$orbelline_root" -B "$dir" -G Ninja "$@" >/dev/null
  fi
  cmake --build "$dir" --parallel "$(nproc)" ${ORBELLINE_TARGET:+--target "$ORBELLINE_TARGET"}
}

orbelline_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
