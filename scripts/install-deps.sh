#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the viewer need.
# Quick when everything is already there: dpkg is asked first.
#   install-deps.sh         what the build, the tests, the fuzz targets and the viewer need
#   install-deps.sh build   only what the sanitize build needs: `make test` installs
#                           the rest beside the build, which does not need it
#   install-deps.sh bench   everything, and what the benchmarks need
set -euo pipefail

want=${1:-all}

# What compiling and linking the sanitize preset needs.
build=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libcli11-dev libutfcpp-dev
  libzint-dev libzxing-dev
  libcsv-dev
  # the HTTP interface of `karvel serve --http`, and the HTTP client its tests use
  libmicrohttpd-dev libcpp-httplib-dev
  # the PNG pictures of `karvel serve`
  libpng-dev
  # the job log's JSON lines
  nlohmann-json3-dev
  libfreetype-dev libfontconfig-dev
  libcups2-dev
  # the ledger of numbered runs (`karvel run`), and SQLite data sources
  libsqlite3-dev
  # the merge's data sources beside CSV: spreadsheets, PostgreSQL
  libzip-dev libxml2-dev libpq-dev
  # reuses objects between builds of the same sources
  ccache
  # links the test programs of the sanitize build in a third of the time
  lld
  # the window's translations: lupdate, lrelease and their CMake functions
  qt6-l10n-tools qt6-tools-dev
  # the window over AT-SPI in its test: a virtual display, a private D-Bus
  # session, the accessibility registry and its Python client
  xvfb xauth dbus-daemon at-spi2-core python3-pyatspi
)

# What the tests and the fuzz targets need once built, and the viewer to run.
packages=(
  # the fuzz targets (libFuzzer)
  clang libclang-rt-14-dev
  # the page of `karvel serve --http` in a real browser, for its test
  chromium chromium-driver python3-selenium
  # the faces of the preview and of the printed ticket's glyphs
  # (src/raster/installed_faces.h), found through fontconfig, drawn by FreeType
  fonts-dejavu-core fonts-liberation2 fonts-comic-neue
  # printing through the spooler, and the spooler the tests start
  cups cups-daemon cups-client
  # the PostgreSQL server the data source tests start
  postgresql
  # the Debian package (dpkg-shlibdeps, file) and the install checks
  dpkg-dev file desktop-file-utils man-db
  # the AppStream metainfo's and the systemd unit's checks
  appstream systemd
  # Qt's own texts (dialog buttons, ...) in the window's languages
  qt6-translations-l10n
)

# What only `make bench` needs.
bench=(
  libbenchmark-dev
  # bench/compare.sh: CPU time and peak memory of whole processes
  time imagemagick
)

case "$want" in
  # The rest is installed in the background; where that would ask for a
  # password, everything is installed now instead.
  build) if [[ $(id -u) -eq 0 ]] || sudo -n true 2>/dev/null; then packages=("${build[@]}"); else packages=("${build[@]}" "${packages[@]}"); fi ;;
  all) packages=("${build[@]}" "${packages[@]}") ;;
  bench) packages=("${build[@]}" "${packages[@]}" "${bench[@]}") ;;
  *) echo "usage: $0 [build|bench]" >&2; exit 2 ;;
esac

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
# Where man-db comes with these packages, the manual pages' index is not
# rebuilt after every package (the install checks read pages by their
# path; `mandb` builds it when wanted), and dpkg does not wait on the disk
# after every file it unpacks: most of an install's time otherwise.
if [[ " ${missing[*]} " == *" man-db "* ]]; then
  echo "man-db man-db/auto-update boolean false" | $sudo debconf-set-selections
fi
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends -o Dpkg::Options::=--force-unsafe-io "${missing[@]}"
