#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package builds to the same bytes: two clones of the last commit
# (two copies of the tree in an unpacked source archive) in different paths,
# built with different umasks, locales, time zones and clocks (faketime), the
# second one read through disorderfs (directory entries in reverse order)
# where FUSE is available; the two .deb files must be identical.
#   reproducible_test.sh SOURCE_DIR [JOBS]
set -euo pipefail
src=$(cd "$1" && pwd -P)
jobs=${2:-3}
work=$(mktemp -d)
mounted=
cleanup() {
  [[ -z $mounted ]] || fusermount -u "$mounted" 2>/dev/null || umount "$mounted" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A locale of its own, French (decimal comma), generated into the work folder.
mkdir -p "$work/locale"
localedef -i fr_FR -f UTF-8 "$work/locale/fr_FR.UTF-8" 2>/dev/null ||
  fail "localedef could not make fr_FR.UTF-8"

one=$work/one/kalvit
two=$work/a/much/longer/path/kalvit-second
if [[ $(git -C "$src" rev-parse --show-toplevel 2>/dev/null) == "$src" ]]; then
  git clone -q "$src" "$one"
  git clone -q "$src" "$two"
else
  echo "not a git checkout: two copies of the tree"
  "$src/scripts/copy-source.sh" "$src" "$one"
  "$src/scripts/copy-source.sh" "$src" "$two"
fi

build() { # NAME SOURCE_ROOT [COMMAND PREFIX]...
  local name=$1 root=$2
  shift 2
  local started=$SECONDS
  "$@" "$root/scripts/build-package.sh" "$root/build/package" "$work/$name" "$jobs" >/dev/null ||
    fail "build $name"
  echo "build $name: $((SECONDS - started)) s"
}

# First: umask 022, C locale, UTC, the real clock.
(umask 022; build first "$one" env LC_ALL=C.UTF-8 TZ=UTC)

# Second: umask 077, French locale, Shanghai time, the clock 400 days ahead,
# the tree read in reverse directory order.
root=$two
if command -v disorderfs >/dev/null && [[ -c /dev/fuse ]] &&
    mkdir -p "$work/shuffled" && disorderfs --quiet --reverse-dirents=yes "$two" "$work/shuffled" 2>/dev/null; then
  mounted=$work/shuffled
  root=$mounted
  echo "second build through disorderfs (reversed directory entries)"
else
  echo "disorderfs unavailable here: second build without directory reordering"
fi
(umask 077
 build second "$root" env LOCPATH="$work/locale" LC_ALL=fr_FR.UTF-8 TZ=Asia/Shanghai faketime -f +400d)

# Where two build trees part: the sections of each program that differ, and
# the objects that differ (leaving out the link-time optimised ones, whose
# section names carry a random number and never match).
compare_builds() { # BUILD_ONE BUILD_TWO
  local program object
  for program in app/gui/kalvit app/convert/kalvit-convert app/launcher/bin/kalvit; do
    [[ -f $1/$program && -f $2/$program ]] || continue
    cmp -s "$1/$program" "$2/$program" && continue
    echo "$program (unstripped) differs in:"
    diff <(section_sums "$1/$program") <(section_sums "$2/$program") | sed -n 's/^> /  /p' || true
  done
  (cd "$1" && find . -name '*.o' | sort) | while read -r object; do
    readelf -S -W "$1/$object" 2>/dev/null | grep -q '\.gnu\.lto_' && continue
    cmp -s "$1/$object" "$2/$object" || echo "object differs: $object"
  done
}

# One line per section of an ELF file: its name and the checksum of its
# contents (as readelf shows them in hex).
section_sums() { # FILE
  local name
  readelf -S -W "$1" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p' | while read -r name; do
    [[ -n $name && $name != NULL ]] || continue
    echo "$name $(readelf -x "$name" "$1" 2>/dev/null | cksum)"
  done
}

first=$(echo "$work"/first/*.deb)
second=$(echo "$work"/second/*.deb)
if ! cmp "$first" "$second"; then
  for member in control.tar.xz data.tar.xz; do
    cmp <(ar p "$first" "$member") <(ar p "$second" "$member") || echo "differs: $member"
  done
  diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") || true
  mkdir "$work/x1" "$work/x2"
  dpkg-deb -R "$first" "$work/x1"
  dpkg-deb -R "$second" "$work/x2"
  diff -r "$work/x1" "$work/x2" || true
  compare_builds "$one/build/package" "$two/build/package"
  fail "the two packages differ"
fi
echo "identical: $(basename "$first"), $(stat -c %s "$first") bytes, sha256 $(sha256sum <"$first" | cut -c1-16)"
