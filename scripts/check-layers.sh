#!/usr/bin/env bash
# Fails when a source file includes from a folder above its own layer (or by a relative path
# that would get around the include roots). The build stops most of these; this names them.
set -euo pipefail
cd "$(dirname "$0")/.."
order=(fighter programs match net res widgets views shell)
# What each folder may include besides itself.
declare -A allowed=(
  [fighter]=""
  [programs]="fighter"
  [match]="fighter programs"
  [net]="fighter programs match"
  [res]=""
  [widgets]="fighter programs match res"
  [views]="fighter programs match res widgets"
  [shell]="fighter programs match net res widgets views"
)
status=0
for folder in "${order[@]}"; do
  while IFS=: read -r file line text; do
    target=$(sed -E 's/.*#include "([^"]*)".*/\1/' <<<"$text")
    case "$target" in
      ../*|*/../*) echo "$file:$line: relative include $target"; status=1; continue ;;
      */*) ;;
      *) continue ;;  # a header beside the file
    esac
    top=${target%%/*}
    [ "$top" = "$folder" ] && continue
    if [[ " ${allowed[$folder]} " != *" $top "* ]]; then
      echo "$file:$line: $folder/ must not include $target"
      status=1
    fi
  done < <(grep -rnE '^\s*#\s*include\s+"' "$folder" --include='*.h' --include='*.cpp' || true)
done
exit $status
