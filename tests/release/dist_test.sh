#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The source archive: `make dist` twice, the second time with another umask,
# time zone, locale and clock, gives the same bytes; the archive is named for
# the version and holds the last commit's files under kalvit-VERSION/; unpacked
# into an empty folder on a PATH whose git fails, it configures with the
# Makefile's own step, builds kalvit-convert, which converts 37 to 98.6, and
# its format and licence checks pass without git.
#   dist_test.sh SOURCE_DIR VERSION [JOBS]
# Exits 77 (skipped) outside a git checkout: the archive is made from one.
set -euo pipefail
src=$(cd "$1" && pwd -P)
version=$2
jobs=${3:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
if [[ $(git -C "$src" rev-parse --show-toplevel 2>/dev/null) != "$src" ]]; then
  echo "not a git checkout: the source archive cannot be made here"
  exit 77
fi
name=kalvit-$version

(umask 022; env LC_ALL=C.UTF-8 TZ=UTC make -s -C "$src" dist DIST_DIR="$work/one" >/dev/null) || fail "make dist"
(umask 077
 env LC_ALL=C TZ=Asia/Shanghai faketime -f +400d make -s -C "$src" dist DIST_DIR="$work/two" >/dev/null) ||
  fail "make dist with umask 077, Asia/Shanghai, the clock 400 days ahead"
first=$work/one/$name.tar.xz
second=$work/two/$name.tar.xz
[[ -f $first && -f $second ]] || fail "no $name.tar.xz: $(ls "$work/one" "$work/two")"
echo "first:  $(sha256sum <"$first" | cut -d' ' -f1)  $(stat -c %s "$first") bytes"
echo "second: $(sha256sum <"$second" | cut -d' ' -f1)  $(stat -c %s "$second") bytes"
cmp "$first" "$second" || fail "the two archives differ"

# Members: exactly the committed files under kalvit-VERSION/, owned by
# root (0), each with the commit's time, modes 644 or 755.
tar -tJf "$first" | grep -v '/$' | sed "s|^$name/||" | sort >"$work/members"
git -C "$src" ls-tree -r --name-only HEAD | sort >"$work/tracked"
diff -u "$work/tracked" "$work/members" || fail "the archive's files are not the commit's (- tracked, + archived)"
epoch=$(git -C "$src" log -1 --format=%ct)
tar -tvJf "$first" --numeric-owner --full-time --utc |
  awk -v when="$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" '
    $2 != "0/0" { print "owner " $2 ": " $6; bad = 1 }
    $4 " " $5 != when { print "time " $4 " " $5 ": " $6; bad = 1 }
    $1 !~ /^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x)$/ { print "mode " $1 ": " $6; bad = 1 }
    END { exit bad }' || fail "members with other owners, times or modes"

# Unpacked in an empty folder, built without git.
mkdir "$work/bin" "$work/unpacked"
printf '#!/bin/sh\nexit 127\n' >"$work/bin/git"
chmod +x "$work/bin/git"
tar -xJf "$first" -C "$work/unpacked"
tree=$work/unpacked/$name
[[ ! -e $tree/.git ]] || fail "the archive holds .git"
export PATH="$work/bin:$PATH"
started=$SECONDS
make -s -C "$tree" build/dev/build.ninja >"$work/configure.log" 2>&1 || { tail -n 30 "$work/configure.log"; fail "configure"; }
cmake --build "$tree/build/dev" -j "$jobs" --target kalvit-convert >"$work/build.log" 2>&1 ||
  { tail -n 30 "$work/build.log"; fail "build kalvit-convert"; }
echo "configured and built kalvit-convert in $((SECONDS - started)) s"
converted=$("$tree/build/dev/app/convert/kalvit-convert" -f 37) || fail "kalvit-convert -f 37 failed"
[[ $converted == 98.6 ]] || fail "kalvit-convert -f 37 printed '$converted'"
echo "kalvit-convert -f 37: $converted"
"$tree/scripts/format.sh" --check >"$work/format.log" 2>&1 || { cat "$work/format.log"; fail "format check outside git"; }
"$tree/scripts/licensing.sh" >"$work/licensing.log" 2>&1 || { cat "$work/licensing.log"; fail "reuse lint outside git"; }
tail -n 1 "$work/format.log"
grep -F 'Files with license information' "$work/licensing.log"
