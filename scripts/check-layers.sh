#!/bin/sh
# Every include must point down: a folder of src/ may include only itself and
# the folders below it. Prints each include that runs back up and fails if
# there is one. Folders not named here are not checked.
set -eu
src="${1:-$(dirname "$0")/../src}"

allowed() {
  case "$1" in
    error) echo "error" ;;
    posix) echo "error posix" ;;
    form) echo "error form" ;;
    encoders) echo "error form encoders" ;;
    files) echo "error form files" ;;
    pass) echo "error form encoders pass" ;;
    painter) echo "error form encoders files pass render raster painter" ;;
    render) echo "error form render" ;;
    raster) echo "error form render raster" ;;
    stock) echo "error form stock" ;;
    calibration) echo "error form encoders files pass calibration" ;;
    check) echo "error form encoders pass render raster stock check" ;;
    grade) echo "error form encoders pass render raster grade" ;;
    import) echo "error form encoders files pass render raster import" ;;
    merge) echo "error form encoders files pass merge" ;;
    rawsend) echo "error posix rawsend" ;;
    serve) echo "error posix form render raster serve" ;;
    http) echo "error posix form encoders pass render raster check grade serve http" ;;
    spool) echo "error spool" ;;
    joblog) echo "error posix form encoders pass joblog" ;;
    printer) echo "error posix form encoders files pass rawsend printer" ;;
    window) echo "error posix form encoders files pass merge render raster stock calibration check grade import joblog painter rawsend spool printer window" ;;
    cli) echo "error posix form encoders files pass merge render raster stock calibration check grade import joblog painter rawsend serve http spool printer cli" ;;
  esac
}
known="error posix form encoders files pass merge render raster stock calibration check grade import joblog rawsend serve http spool painter printer window cli"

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
