#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the viewer need.
# Quick when everything is already there: dpkg is asked first.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libutfcpp-dev
  clang libclang-rt-14-dev
  libzint-dev libzxing-dev
  libcsv-dev
  # the HTTP interface of `karvel serve --http`, and the HTTP client its tests use
  libmicrohttpd-dev libcpp-httplib-dev
  # the page of `karvel serve --http` in a real browser, for its test
  chromium chromium-driver python3-selenium
  # the PNG pictures of `karvel serve`
  libpng-dev
  # the job log's JSON lines
  nlohmann-json3-dev
  # the faces of the preview and of the printed ticket's glyphs
  # (src/raster/installed_faces.h), found through fontconfig, drawn by FreeType
  fonts-dejavu-core fonts-liberation2 fonts-comic-neue
  libfreetype-dev libfontconfig-dev
  # printing through the spooler, and the spooler the tests start
  libcups2-dev cups cups-daemon cups-client
  # the Debian package (dpkg-shlibdeps, file) and the install checks
  dpkg-dev file desktop-file-utils man-db
  # bench/compare.sh: CPU time and peak memory of whole processes
  time imagemagick
  # reuses objects between builds of the same sources
  ccache
  # the window over AT-SPI in its test: a virtual display, a private D-Bus
  # session, the accessibility registry and its Python client
  xvfb xauth dbus-daemon at-spi2-core python3-pyatspi
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
