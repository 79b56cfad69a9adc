#!/bin/sh
# Every include must point down: a folder of src/ may include only itself and
# the folders src/layers.txt lets it, directly or through them. Prints each
# include that runs back up and fails if there is one. Folders the list does
# not name are not checked; an include of a folder the list does not name
# is not checked either.
#   check-layers.sh [SRC [LAYERS]]
set -eu
src="${1:-$(dirname "$0")/../src}"
layers="${2:-$src/layers.txt}"
[ -f "$layers" ] || { echo "no layer list at $layers" >&2; exit 2; }

# "folder allowed..." per line: each folder with every folder below it.
closure=$(awk '
  /^[[:space:]]*(#|$)/ { next }
  {
    name = $1; sub(/:$/, "", name)
    order[++n] = name
    deps[name] = ""
    for (i = 2; i <= NF; i++) deps[name] = deps[name] " " $i
  }
  END {
    for (k = 1; k <= n; k++) {
      f = order[k]
      delete seen
      todo = deps[f]
      all = ""
      while (todo != "") {
        split(todo, parts, " ")
        todo = ""
        for (p in parts) {
          d = parts[p]
          if (d == "" || (d in seen)) continue
          if (!(d in deps)) { print "layers: " f " names " d ", which the list does not" > "/dev/stderr"; bad = 1 }
          seen[d] = 1
          all = all " " d
          todo = todo " " deps[d]
        }
      }
      print f " " f all
    }
    exit bad
  }' "$layers") || exit 2
known=$(printf '%s\n' "$closure" | awk '{ printf "%s ", $1 }')

status=0
for folder in $known; do
  [ -d "$src/$folder" ] || continue
  ok=$(printf '%s\n' "$closure" | awk -v f="$folder" '$1 == f { $1 = ""; print }')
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
