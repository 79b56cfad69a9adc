#!/usr/bin/env bash
# The viewer's desktop entry and AppStream metainfo as desktops and
# software centres read them: both valid, and the entry's texts in every
# language the window speaks.
# Usage: check_desktop_files.sh DESKTOP_FILE METAINFO_FILE
set -euo pipefail

desktop=$1
metainfo=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

command -v appstreamcli >/dev/null || fail "appstreamcli is not installed (Debian package appstream)"
command -v desktop-file-validate >/dev/null ||
  fail "desktop-file-validate is not installed (Debian package desktop-file-utils)"

# --pedantic: a hint is a fault too. --no-net: no URL is fetched.
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate $metainfo"
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"

missing=()
for key in Name GenericName Comment; do
  for language in de fr es; do
    grep -q "^$key\[$language\]=." "$desktop" || missing+=("$key[$language]")
  done
done
[[ ${#missing[@]} -eq 0 ]] || fail "$desktop has no ${missing[*]}"

# The entry the metainfo launches is the one installed beside it.
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[[ $launchable == "${desktop##*/}" ]] || fail "$metainfo launches '$launchable', not ${desktop##*/}"
echo "desktop entry and metainfo valid"
