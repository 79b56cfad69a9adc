#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs,
# then builds the Debian package, unpacks it into a scratch root and runs
# the programs from there.
# Usage: check_package.sh BUILD_DIR VERSION
set -euo pipefail

build=$1
version=$2
scratch=$(mktemp -d /tmp/karvel-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The files every install carries; the desktop ones come with the viewer.
expected=(bin/karvel bin/karvel-raster share/man/man1/karvel.1 share/man/man1/karvel-viewer.1
          share/bash-completion/completions/karvel share/bash-completion/completions/karvel-viewer
          lib/systemd/system/karvel-serve.service)
with_viewer=(bin/karvel-viewer share/applications/karvel-viewer.desktop
             share/icons/hicolor/scalable/apps/karvel-viewer.svg share/metainfo/org.karvel.viewer.metainfo.xml)

check_tree() {
  local root=$1 prefix=$2
  local files=("${expected[@]}")
  [[ -e $build/src/window/karvel-viewer ]] && files+=("${with_viewer[@]}")
  # The drawing commands come with Qt, in karvel-draw beside karvel.
  [[ -e $build/src/cli/karvel-draw ]] && files+=(bin/karvel-draw)
  # The spooler commands come with the spooler's library, in karvel-spool.
  [[ -e $build/src/cli/karvel-spool ]] && files+=(bin/karvel-spool)
  for f in "${files[@]}"; do
    [[ -f $root/$f ]] || fail "$root/$f is not installed"
  done
  for page in "$root"/share/man/man1/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l $page"
    [[ -z $warnings ]] || fail "man -l $page: $warnings"
  done
  if [[ -f $root/share/applications/karvel-viewer.desktop ]]; then
    desktop-file-validate "$root/share/applications/karvel-viewer.desktop" || fail "desktop-file-validate"
    [[ $("$root/bin/karvel-viewer" --version) == "karvel-viewer $version" ]] || fail "karvel-viewer --version"
  fi
  [[ $("$root/bin/karvel" --version) == "karvel $version" ]] || fail "karvel --version"
  # The service runs the karvel installed beside it (`prefix` is where the
  # tree is meant to live: the package's /usr, the scratch install's own).
  local exec_start
  exec_start=$(sed -n 's/^ExecStart=//p' "$root/lib/systemd/system/karvel-serve.service")
  [[ $exec_start == "$prefix/bin/karvel serve "* ]] || fail "the installed unit runs '$exec_start'"
  local code
  code=$("$root/bin/karvel" code --blank --set 'row[0]=10' --set 'column[0]=20' --set 'msg[0]=HELLO')
  [[ $code == "<RC10,20><F2><SD1>HELLO"* ]] || fail "karvel code from $root wrote: ${code:0:80}"
  # check, render, serve and import run in karvel-raster, beside karvel.
  "$root/bin/karvel" check --blank >/dev/null || fail "karvel check from $root"
  "$root/bin/karvel" render --blank -o "$scratch/render.png" || fail "karvel render from $root"
  [[ $(head -c 4 "$scratch/render.png" | od -An -c | tr -d ' ') == '211PNG' ]] ||
    fail "karvel render from $root wrote no PNG"
  if [[ -f $root/bin/karvel-draw ]]; then
    "$root/bin/karvel" preview --blank --size 40x30 -o "$scratch/preview.png" || fail "karvel preview from $root"
    [[ $(head -c 4 "$scratch/preview.png" | od -An -c | tr -d ' ') == '211PNG' ]] ||
      fail "karvel preview from $root wrote no PNG"
  fi
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
check_tree "$scratch/prefix" "$scratch/prefix"

(cd "$build" && cpack -B "$scratch/package" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; fail "cpack"; }
debs=("$scratch"/package/karvel_"$version"_*.deb)
[[ -f ${debs[0]} ]] || fail "no package karvel_${version}_*.deb"
depends=$(dpkg-deb -f "${debs[0]}" Depends)
[[ $depends == *libc6* ]] || fail "the package depends on no libraries: '$depends'"
dpkg -x "${debs[0]}" "$scratch/root"
check_tree "$scratch/root/usr" /usr
echo "package ${debs[0]##*/} runs; Depends: $depends"
