#!/usr/bin/env bash
# Fails when a program's --help and its manual page do not name the same options: every option
# of the help (and of each subcommand's help) is a tagged paragraph of the page, and back.
# Usage: man/check-pages.sh PAGE PROGRAM [PAGE PROGRAM ...]
set -euo pipefail

# The option names in the first column of a help text's option lines ("  -o,--output TEXT").
help_options() {
  awk '/^[[:space:]]+-/ { print $1 }' | tr ',' '\n' | grep -E '^--?[A-Za-z0-9]' || true
}

# The subcommands a help text lists, one a line.
help_subcommands() {
  awk '/^Subcommands:/ { on = 1; next } /^[^[:space:]]/ { on = 0 } on && NF { print $1 }'
}

# The options named in the page's paragraph tags (the line after each .TP), roff removed.
page_options() {
  awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' "$1" |
    sed -E 's/\\-/-/g; s/\\f[BIRP]//g; s/^\.[A-Z]+ //; s/"//g' |
    grep -oE '(^|[ ,|])--?[A-Za-z0-9][A-Za-z0-9-]*' | sed -E 's/^[ ,|]//' || true
}

status=0
while [ $# -ge 2 ]; do
  page=$1 program=$2
  shift 2
  name=$(basename "$program")
  help=$("$program" --help)
  from_help=$(
    help_options <<<"$help"
    for sub in $(help_subcommands <<<"$help"); do
      "$program" "$sub" --help | help_options
    done
  )
  from_help=$(sort -u <<<"$from_help")
  from_page=$(page_options "$page" | sort -u)
  [ -n "$from_help" ] || { echo "$name: --help names no option"; status=1; }
  while read -r option; do
    [ -n "$option" ] && { echo "$name: $option is in --help but not in $(basename "$page")"; status=1; }
  done < <(comm -23 <(echo "$from_help") <(echo "$from_page"))
  while read -r option; do
    [ -n "$option" ] && { echo "$name: $option is in $(basename "$page") but not in --help"; status=1; }
  done < <(comm -13 <(echo "$from_help") <(echo "$from_page"))
done
[ $status -eq 0 ] && echo "every manual page names the options of its program's --help"
exit $status
