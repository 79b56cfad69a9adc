#!/bin/sh
# Every include must point down: a folder of src/ may include only itself and
# the folders below it. Prints each include that runs back up and fails if
# there is one. Folders not named here are not checked.
set -eu
src="${1:-$(dirname "$0")/../src}"

allowed() {
  case "$1" in
    posix) echo "posix" ;;
    form) echo "form" ;;
    encoders) echo "form encoders" ;;
    files) echo "form files" ;;
    pass) echo "form encoders pass" ;;
    painter) echo "form encoders files pass render raster painter" ;;
    render) echo "form render" ;;
    raster) echo "form render raster" ;;
    check) echo "form encoders pass render raster check" ;;
    grade) echo "form encoders pass render raster grade" ;;
    import) echo "form encoders files pass render raster import" ;;
    merge) echo "form encoders files pass merge" ;;
    rawsend) echo "posix rawsend" ;;
    serve) echo "posix form render raster serve" ;;
    http) echo "posix form encoders pass render raster check serve http" ;;
    spool) echo "spool" ;;
    joblog) echo "posix form encoders pass joblog" ;;
    printer) echo "posix form encoders files pass rawsend printer" ;;
    window) echo "posix form encoders files pass merge render raster check grade import joblog painter rawsend spool printer window" ;;
    cli) echo "posix form encoders files pass merge render raster check grade import joblog painter rawsend serve http spool printer cli" ;;
  esac
}
known="posix form encoders files pass merge render raster check grade import joblog rawsend serve http spool painter printer window cli"

status=0
for folder in $known; do
  [ -d "$src/$folder" ] || continue
  ok=$(allowed "$folder")
  for file in $(find "$src/$folder" -name '*.h' -o -name '*.cpp' | sort); do
    for target in $(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' "$file" | sort -u); do
      case " $known " in *" $target "*) ;; *) continue ;; esac
      case " $ok " in
        *" $target "*) ;;
        *) echo "$file includes $target/, above $folder/"; status=1 ;;
      esac
    done
  done
done
exit $status
