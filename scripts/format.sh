#!/usr/bin/env bash
# Lays out every C++ source of the tree as .clang-format says.
#   scripts/format.sh           rewrites the files that differ
#   scripts/format.sh --check   changes nothing; names the files that differ, exits 1 if any
#                               (77, skipped, outside a git checkout)
# Debian 12's clang-format (14) is the one the layout is kept with; another version may
# break a few lines differently.
set -euo pipefail
cd "$(dirname "$0")/.."

tool=${CLANG_FORMAT:-clang-format}
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "format.sh: $tool is not installed (Debian package clang-format)" >&2
  exit 2
fi

if ! "$tool" --dump-config >/dev/null; then
  echo "format.sh: $tool cannot read .clang-format" >&2
  exit 2
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "format.sh: the files are listed by git; this is not a git checkout" >&2
  exit 77
fi
# tests/data holds inputs written as they are on purpose (comments in odd places).
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h' ':!:tests/data/**')
if [[ ${1:-} == --check ]]; then
  # Each file that differs is reported once, however many of its lines differ.
  differing=$(printf '%s\0' "${files[@]}" |
    xargs -0 -n 50 "$tool" --dry-run -Werror 2>&1 >/dev/null |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*clang-format.*/\1/p' | sort -u || true)
  if [[ -n $differing ]]; then
    sed 's/^/format.sh: not laid out as .clang-format says: /' <<<"$differing" >&2
    exit 1
  fi
  exit 0
fi
printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$tool" -i
