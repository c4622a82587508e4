#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Copies a source tree that is not a git checkout (an unpacked source archive)
# without what .gitignore names: the build, dist and screenshot folders, the
# packages. The checks that read "every file" of a checkout run on such a copy.
#   scripts/copy-source.sh SOURCE_DIR DEST_DIR
set -euo pipefail
src=${1:?usage: copy-source.sh SOURCE_DIR DEST_DIR}
dest=${2:?usage: copy-source.sh SOURCE_DIR DEST_DIR}
excludes=()
while read -r pattern; do
  pattern=${pattern#/}
  pattern=${pattern%/}
  [[ -n $pattern ]] && excludes+=("--exclude=$pattern")
done < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$src/.gitignore")
mkdir -p "$dest"
tar -C "$src" "${excludes[@]}" -cf - . | tar -C "$dest" -xf -
