#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Formats every tracked C++ and Python file in place, or with --check lists
# the files that are not formatted and fails (the `style` test):
#   scripts/format.sh [--check]
# C++ with clang-format-14 (.clang-format), Python with black (pyproject.toml).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)
cd "$root"

check=false
case "${1:-}" in
  --check) check=true ;;
  "") ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

# Tracked files; outside a git checkout of this tree (an unpacked source
# archive, also one inside another checkout), every such file under the tree.
list() {
  if [[ $(git rev-parse --show-toplevel 2>/dev/null) == "$root" ]]; then
    git ls-files -z -- "$@"
  else
    local args=() pattern
    for pattern in "$@"; do args+=(-o -name "$pattern"); done
    find . -path ./build -prune -o -type f \( "${args[@]:1}" \) -printf '%P\0'
  fi
}
mapfile -d '' cxx < <(list '*.cpp' '*.h')
mapfile -d '' python < <(list '*.py')

if ! $check; then
  clang-format-14 -i --style=file "${cxx[@]}"
  black --quiet --config pyproject.toml "${python[@]}"
  exit 0
fi

unformatted=0
for file in "${cxx[@]}"; do
  if ! clang-format-14 --style=file "$file" | cmp -s - "$file"; then
    echo "not formatted: $file"
    unformatted=$((unformatted + 1))
  fi
done
# black names each file it would change: "would reformat PATH".
while read -r _ _ file; do
  echo "not formatted: ${file#"$root/"}"
  unformatted=$((unformatted + 1))
done < <(black --check --config pyproject.toml "${python[@]}" 2>&1 | grep '^would reformat ' || true)
if ((unformatted > 0)); then
  echo "$unformatted file(s) not formatted; scripts/format.sh formats them" >&2
  exit 1
fi
echo "${#cxx[@]} C++ and ${#python[@]} Python files formatted"
