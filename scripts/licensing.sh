#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks that every file of the source tree states its copyright and licence
# (reuse lint, the `licensing` test):
#   scripts/licensing.sh
# reuse reads every file under its root that git does not ignore, so a log or
# a note left in the tree would fail the check. In a git checkout it lints a
# copy of the tracked files as they are in the working tree (a new file counts
# once it is added); in an unpacked source archive, a copy of the tree without
# what .gitignore names (the build, dist and screenshot folders, the packages).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT

if [[ $(git -C "$root" rev-parse --show-toplevel 2>/dev/null) == "$root" ]]; then
  # Tracked files deleted in the working tree are left out (--ignore-failed-read).
  git -C "$root" ls-files -z |
    tar -C "$root" --null --files-from=- --ignore-failed-read --warning=no-failed-read -cf - |
    tar -C "$copy" -xf -
  echo "linting the tracked files, copied to $copy (paths below are in the copy)"
else
  "$root/scripts/copy-source.sh" "$root" "$copy"
  echo "not a git checkout: linting a copy without the files .gitignore names"
fi
reuse --root "$copy" lint
