#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks that every file of the source tree states its copyright and licence
# (reuse lint, the `licensing` test):
#   scripts/licensing.sh
# In a git checkout reuse reads only the tracked files. In an unpacked source
# archive it would read everything, the build folders too, so it lints a copy
# of the tree without what .gitignore names (the build, dist and screenshot
# folders, the packages).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)

if [[ $(git -C "$root" rev-parse --show-toplevel 2>/dev/null) == "$root" ]]; then
  exec reuse --root "$root" lint
fi

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
"$root/scripts/copy-source.sh" "$root" "$copy"
echo "not a git checkout: linting a copy without the files .gitignore names"
reuse --root "$copy" lint
