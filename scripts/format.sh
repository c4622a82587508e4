#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Formats every tracked C++ and Python file in place, or with --check lists
# the files that are not formatted or that the linters find faults in, and
# fails (the `style` test):
#   scripts/format.sh [--check]
# C++ with clang-format-14 (.clang-format), Python with black (pyproject.toml);
# with --check also Python through flake8 (.flake8) and every shell script
# through shellcheck.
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

# Shell scripts: *.sh, files started by a shell (#!), and those that name
# their shell for shellcheck (the bash completion).
shell_scripts() {
  local file first
  {
    list '*' | xargs -0 grep -lsZ '^# shellcheck shell=' -- || true
    while IFS= read -r -d '' file; do
      first=
      [[ $file == *.sh || ! -f $file ]] || IFS= read -r first <"$file" || true
      if [[ $file == *.sh || $first =~ ^\#!.*[/\ ](ba|da)?sh$ ]]; then
        printf '%s\0' "$file"
      fi
    done < <(list '*')
  } | sort -zu
}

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
# black names each file it would change ("would reformat PATH") and each it
# cannot read ("error: cannot format PATH: Cannot parse ..."); its exit status
# 123 says that something was not checked.
black_out=$(black --check --config pyproject.toml "${python[@]}" 2>&1) && black_status=0 || black_status=$?
while IFS= read -r line; do
  case $line in
    "would reformat "*) echo "not formatted: ${line#"would reformat $root/"}" ;;
    "error: cannot format "*) echo "not formatted, black cannot read it: ${line#"error: cannot format "}" ;;
    *) continue ;;
  esac
  unformatted=$((unformatted + 1))
done <<<"$black_out"
if ((black_status > 1 && unformatted == 0)); then
  printf '%s\n' "$black_out"
  unformatted=1
fi
if ((unformatted > 0)); then
  echo "$unformatted file(s) not formatted; scripts/format.sh formats them (those black cannot read: fix first)" >&2
  exit 1
fi
echo "${#cxx[@]} C++ and ${#python[@]} Python files formatted"

# The linters: each finding is a line "PATH:LINE:COLUMN: ...".
mapfile -d '' shell < <(shell_scripts)
findings=0
lint() {
  local out
  out=$("$@" 2>&1) && return 0
  printf '%s\n' "$out"
  findings=$((findings + $(grep -c . <<<"$out")))
}
lint flake8 --config .flake8 -- "${python[@]}"
lint shellcheck --format=gcc -- "${shell[@]}"
if ((findings > 0)); then
  echo "$findings finding(s) of flake8 and shellcheck" >&2
  exit 1
fi
echo "${#python[@]} Python files clean for flake8, ${#shell[@]} shell scripts for shellcheck"
