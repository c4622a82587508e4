#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Writes the source archive kalvit-<version>.tar.xz of the last commit (make
# dist) and prints its path:
#   scripts/dist.sh [OUT_DIR]        (default: dist)
# The same bytes on every run and every machine: the commit's files only
# (git archive, line endings as committed), every time stamp the commit's,
# owner and group root (0), members sorted by name, modes 0644 and 0755
# whatever the umask, GNU tar format, xz on one thread with fixed settings.
# The version is CMake's project version.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd -P)
out=${1:-$src/dist}
fail() { echo "dist.sh: $*" >&2; exit 1; }

[[ $(git -C "$src" rev-parse --show-toplevel 2>/dev/null) == "$src" ]] ||
  fail "the source archive is made from a git checkout of Kalvit; $src is none"
version=$("$src/scripts/version.sh")
name=kalvit-$version
epoch=$(git -C "$src" log -1 --format=%ct HEAD)
if [[ -n $(git -C "$src" status --porcelain --untracked-files=no) ]]; then
  echo "dist.sh: note: uncommitted changes are not in the archive; it holds commit $(git -C "$src" rev-parse --short HEAD)" >&2
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
git -C "$src" -c core.autocrlf=false -c core.eol=lf archive --format=tar --prefix="$name/" HEAD |
  tar -x -C "$stage" --no-same-owner
mkdir -p "$out"
# u=rwX,go=rX: 0644, or 0755 for folders and for files git keeps executable.
(cd "$stage" && LC_ALL=C tar --create --format=gnu --sort=name --mtime="@$epoch" \
  --owner=root:0 --group=root:0 --mode=u=rwX,go=rX --no-acls --no-xattrs --no-selinux "$name") |
  xz --threads=1 -9 --check=crc64 >"$stage/$name.tar.xz"
mv "$stage/$name.tar.xz" "$out/$name.tar.xz"
echo "$out/$name.tar.xz"
