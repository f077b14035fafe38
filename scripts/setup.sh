# Shared set-up of scripts/play and scripts/test: installs the Debian packages the game needs
# (only those missing) and builds the game folder build/game/. Sourced, not run.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"

PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libgtest-dev libbenchmark-dev zlib1g-dev
  libirrlicht-dev libx11-dev libxtst-dev libgl-dev libsdl2-dev libsdl2-mixer-dev qt6-base-dev qt6-tools-dev qt6-l10n-tools libgl1-mesa-dri
  xvfb xauth xdotool imagemagick x11-utils
  python3-pil python3-numpy vorbis-tools desktop-file-utils appstream
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-vlgothic
)

install_missing_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_game() {
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD"
}
