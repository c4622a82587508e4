#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian package kalvit_<version>_<arch>.deb from this source tree,
# the same bytes wherever, whenever and by whomever it is built:
#   scripts/build-package.sh BUILD_DIR OUT_DIR [JOBS]
# Debian's compiler and linker flags (dpkg-buildflags, every hardening feature,
# plus control-flow protection on x86) with the build path mapped away; a
# verbose build log for blhc in BUILD_DIR/build.log; CPack's archive repacked
# by dpkg-deb so that every time stamp is the last commit's (SOURCE_DATE_EPOCH),
# owners are root, modes do not follow the umask and members are sorted.
set -euo pipefail
build=${1:?usage: build-package.sh BUILD_DIR OUT_DIR [JOBS]}
out=${2:?usage: build-package.sh BUILD_DIR OUT_DIR [JOBS]}
jobs=${3:-$(nproc)}
src=$(cd "$(dirname "$0")/.." && pwd -P)

# The last commit's time in a git checkout of this tree; in an unpacked source
# archive (even one inside another checkout) the changelog's date.
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  if [[ $(git -C "$src" rev-parse --show-toplevel 2>/dev/null) == "$src" ]]; then
    SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct)
  else
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$src/app/desktop/changelog" -S Timestamp)
  fi
fi
export SOURCE_DATE_EPOCH

# dpkg-buildflags maps the directory it runs in to "." in debug data and
# __FILE__; Debian 12's flags lack control-flow protection, so it is appended.
cd "$src"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Level 3 (GCC 12, glibc 2.34 and later) also checks copies whose room is
# known only at run time, such as the digits written into a stack buffer at
# a computed offset; Debian 12's flags ask for level 2.
export DEB_CPPFLAGS_MAINT_APPEND="-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3"
# The linker marks a program as protected only when every object in it is;
# Debian 12's C start files (Scrt1.o, crti.o, crtn.o) carry no mark, so the
# mark is set explicitly (our own code is compiled with the protection). It
# has no effect at run time on Debian 12, whose C library is not built for it.
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
case $(dpkg-architecture -qDEB_HOST_ARCH_CPU) in
  amd64 | i386)
    export DEB_CXXFLAGS_MAINT_APPEND=-fcf-protection
    export DEB_LDFLAGS_MAINT_APPEND="-Wl,-z,ibt -Wl,-z,shstk" ;;
esac
flags() { dpkg-buildflags --get "$1"; }

# A whole build every time: blhc needs every compile line, and nothing is
# left over from an earlier configuration. Without precompiled headers: a
# file compiled with them gets other debugging data than one compiled
# without, and so the program another build ID, and whether the compiler
# takes the precompiled file is its own choice (it falls back to the
# headers without a word when it finds none); about 15% longer on 3 cores.
rm -rf "$build"
mkdir -p "$build" "$out"
{
  # blhc reads a build log from dpkg-buildpackage's architecture line on.
  echo "dpkg-buildpackage: info: host architecture $arch"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
    -DKALVIT_TESTS=OFF -DKALVIT_WERROR=ON -DKALVIT_PCH=OFF \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)"
  # Every compile and link line in full, for blhc.
  cmake --build "$build" -j "$jobs" --verbose
} >"$build/build.log" 2>&1 || { tail -n 40 "$build/build.log" >&2; exit 1; }

rm -rf "$build/cpack"
(cd "$build" && cpack -B cpack >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
deb=$(echo "$build"/cpack/kalvit_*.deb)

# Repack: the tree as CPack made it, modes fixed (no group or other write),
# then dpkg-deb, which sorts the members, clamps their times and sets the
# archive's own to SOURCE_DATE_EPOCH, and makes root the owner.
tree=$build/cpack/tree
rm -rf "$tree"
dpkg-deb -R "$deb" "$tree"
chmod -R go-w,a+rX "$tree"
chmod 0755 "$tree/DEBIAN"
find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group -Zxz --build "$tree" "$out/$(basename "$deb")" >/dev/null
echo "$out/$(basename "$deb")"
