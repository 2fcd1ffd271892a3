#!/usr/bin/env bash
# Formats every C++ source of the project with the committed .clang-format, or with --check
# lists the files that are not formatted and fails. Skips (exit 77) when clang-format is
# missing, so that a machine without it can still run the other tests.
# Usage: scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$tool" ]; then
  echo "clang-format not found: formatting not checked (scripts/deps.sh installs it)"
  exit 77
fi
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' 2>/dev/null ||
                     find fighter programs match res widgets views shell tools tests bench fuzz \
                          -name '*.cpp' -o -name '*.h')
if [ "${1:-}" = "--check" ]; then
  # One process for all files; each file that is not formatted is named with its first
  # difference.
  exec "$tool" --style=file --dry-run --Werror --ferror-limit=1 "${files[@]}"
fi
"$tool" --style=file -i "${files[@]}"
