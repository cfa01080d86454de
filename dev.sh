#!/usr/bin/env bash
# Set-up, build and run in one step, on Debian 12:
#   ./dev.sh start   installs what is missing, builds, starts zins in its window
#   ./dev.sh test    installs what is missing, builds, runs the whole test suite
# Both are idempotent: with everything in place they only build what changed.
set -euo pipefail
cd "$(dirname "$0")"

# Debian packages the build, the tests and the tools need.
packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev
  # the end-to-end tests: an X server, keys, screenshots, a window manager
  xvfb xauth xdotool imagemagick x11-xkb-utils x11-utils openbox python3 python3-xlib
  # the desktop entry, the AppStream metainfo and the .deb
  desktop-file-utils appstream dpkg-dev file
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "dev.sh: installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build() {
  [ -f build/CMakeCache.txt ] || cmake --preset default
  cmake --build build
}

case "${1:-}" in
  start)
    install_missing
    build
    exec build/zins
    ;;
  test)
    install_missing
    build
    ctest --test-dir build --output-on-failure -j "$(nproc)"
    ;;
  *)
    echo "usage: ./dev.sh start | test" >&2
    exit 2
    ;;
esac
