#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing, so that a second
# run costs a few dpkg look-ups. Sourced by the other scripts.
orbelline_packages=(
  g++ cmake ninja-build pkg-config ccache clang-format
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libgl-dev zlib1g-dev
  libjpeg62-turbo-dev
  # Audio files' tags and lengths for track lists.
  libtag1-dev
  libbenchmark-dev
  # The installed label templates that the template reader is tested on.
  glabels-data
  # The Tahoma clone; a font with Chinese glyphs for captions that fall back to it.
  fonts-wine fonts-wqy-zenhei
  xvfb xauth xdotool imagemagick poppler-utils python3
  # The Debian package (scripts/package, test "package"): dpkg-shlibdeps and dpkg-buildflags,
  # file for CPack, lintian.
  dpkg-dev file lintian
  # The desktop files' validators and the MIME database (tests "install" and "package").
  desktop-file-utils appstream shared-mime-info libxml2-utils
  # The private print system that tst_print_system prints through (tests/cups): the scheduler
  # and its tools, ipptool to read jobs back, Gutenprint for a printer with a disc tray.
  cups cups-client cups-ipp-utils printer-driver-gutenprint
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

# Configures and builds one tree: orbelline_build DIR [cmake options...]
# ORBELLINE_TARGET, when set, builds that target alone.
#
# The options a tree was configured with are kept in a stamp file inside it. A call with other
# options configures the tree afresh: only rerunning cmake would keep every cached option that
# the new call no longer gives. Unchanged options skip the configure step altogether.
orbelline_build() {
  local dir=$1
  shift
  local options=(-G Ninja "$@")
  if command -v ccache >/dev/null 2>&1; then
    options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Paths below the project root enter the cache relative, and the build folder's own path
    # is left out of the hash, so that two clones of the project share their hits (at the cost
    # of debug information that may name the other clone's build folder).
    export CCACHE_BASEDIR="$orbelline_root"
    export CCACHE_NOHASHDIR=true
  fi
  local stamp="$dir/orbelline-configure-options"
  local wanted
  wanted=$(printf '%s\n' "${options[@]}")
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$wanted" ]; then
    local fresh=()
    [ -f "$dir/CMakeCache.txt" ] && fresh=(--fresh)
    rm -f "$stamp"
    cmake "${fresh[@]}" -S "$orbelline_root" -B "$dir" "${options[@]}" >/dev/null
    printf '%s\n' "$wanted" >"$stamp"
  fi
  cmake --build "$dir" --parallel "$(nproc)" ${ORBELLINE_TARGET:+--target "$ORBELLINE_TARGET"}
}

orbelline_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
