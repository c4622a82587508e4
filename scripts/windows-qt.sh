#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Qt 6 for Windows x86-64, built once from Debian's own source package with Debian's MinGW-w64
# (posix threads) and Debian's host Qt tools, into a cache outside the clone that every clone on
# the machine shares:
#
#   scripts/windows-qt.sh prefix   prints the install prefix this recipe maps to (nothing is built)
#   scripts/windows-qt.sh present  exits 0 when that prefix is complete, 1 otherwise
#   scripts/windows-qt.sh build    builds it unless it is already there (about 7,400 CPU-seconds)
#   scripts/windows-qt.sh notices  writes what the programs' third-party notices need from Qt's
#                                  source into the prefix, unless it is there (a build does it too)
#
# The prefix is keyed by a hash of the recipe (the source package's version, the toolchain and
# the configure options below), so it is rebuilt only when one of them changes. KALVIT_CACHE_DIR moves the cache (default /var/cache/kalvit); QT_BUILD_JOBS sets the
# build's parallelism (default 6).
set -euo pipefail

cache_dir=${KALVIT_CACHE_DIR:-/var/cache/kalvit}
jobs=${QT_BUILD_JOBS:-6}
# The host tools (moc, rcc, uic) must be of the same Qt version as the source.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)

# The MinGW-w64 toolchain of the Qt build (posix thread model, which Qt's std::thread use needs).
toolchain='set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)'

# Static, release, Qt's own copies of the image and text libraries, and only what the window and
# its QtTest suites use. Debian's source lacks the wintab header (no tablet events); switching
# direct2d off breaks the 6.4.2 link, so it stays on.
configure_options=(
  -platform win32-g++ -qt-host-path /usr
  -release -static -static-runtime
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
  -no-opengl -no-dbus -no-icu -no-fontconfig
  -nomake tests -nomake examples
  -no-feature-sql -no-feature-network -no-feature-concurrent -no-feature-xml
  -no-feature-printsupport -no-feature-tabletevent
)

recipe_hash=$(printf '%s\n' "$qt_version" "$toolchain" "${configure_options[@]}" | sha256sum | cut -c1-12)
prefix="$cache_dir/qt6-windows-x64-$recipe_hash"

usage() { echo "usage: $0 prefix|present|build|notices" >&2; exit 2; }

present() { [[ -f $prefix/.complete ]]; }

# What the third-party notices need from Qt's source (its attribution files, licences and the
# licence lines of its sources) and how this Qt was built, kept beside it: the source is deleted
# after the build. Not part of the recipe's hash: it changes nothing in the built Qt.
notices_data=$prefix/share/kalvit/qt-notices.json
write_notices_data() {
  python3 "$(dirname "$0")/windows-qt-notices.py" "$1" "$notices_data" \
    "qt_version=${qt_version%%+*}" qt_source_package=qt6-base "qt_source_version=$qt_version" \
    "configure_options=${configure_options[*]}"
}

# For a prefix built before the build kept that data: the same source, fetched again into a
# temporary folder.
notices() {
  present || { echo "Windows Qt: $prefix is not built (make windows-qt)" >&2; exit 1; }
  [[ -f $notices_data ]] && return
  ensure_deb_src
  notices_work=$(mktemp -d)
  trap 'rm -rf "$notices_work"' EXIT
  echo "Windows Qt: reading the notices from qt6-base $qt_version into $notices_data"
  (cd "$notices_work" && apt-get source --only-source -q qt6-base="$qt_version" > source.log 2>&1) ||
    { cat "$notices_work/source.log" >&2; exit 1; }
  write_notices_data "$(find "$notices_work" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' | head -n1)"
}

# apt-get source needs deb-src entries; Debian 12 lists its archives in deb822 form in
# /etc/apt/sources.list.d/debian.sources (older machines in /etc/apt/sources.list). The source
# entries go into a file of their own, written once, mirroring the binary ones.
ensure_deb_src() {
  if apt-cache showsrc qt6-base 2>/dev/null | grep -q "^Version: $qt_version\$"; then
    return
  fi
  local list=/etc/apt/sources.list.d/kalvit-deb-src.sources
  if [[ ! -f $list ]]; then
    [[ $(id -u) -eq 0 ]] || { echo "$0: needs root to add deb-src entries for apt-get source" >&2; exit 1; }
    {
      if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources
      fi
      if [[ -f /etc/apt/sources.list ]]; then
        sed -n -e 's/^deb \(.*\)/\1/p' /etc/apt/sources.list | while read -r -a words; do
          printf '\nTypes: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n' "${words[0]}" "${words[1]}" "${words[*]:2}"
        done
      fi
    } > "$list.tmp"
    mv "$list.tmp" "$list"
  fi
  apt-get -o DPkg::Lock::Timeout=600 update -qq
}

build() {
  if present; then
    echo "Windows Qt: $prefix (cached)"
    return
  fi
  mkdir -p "$cache_dir"
  # One build at a time per recipe; a second caller waits and then finds it present.
  exec 9> "$cache_dir/qt6-windows-x64-$recipe_hash.lock"
  flock 9
  if present; then
    echo "Windows Qt: $prefix (built meanwhile)"
    return
  fi
  ensure_deb_src
  local work="$cache_dir/work-$recipe_hash"
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  local start=$SECONDS
  echo "Windows Qt: building $prefix from qt6-base $qt_version (log: $work/build.log)"
  (
    cd "$work"
    apt-get source --only-source -q qt6-base="$qt_version" > source.log 2>&1
  ) || { cat "$work/source.log" >&2; exit 1; }
  local src
  src=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' | head -n1)
  echo "$toolchain" > "$work/mingw-w64.cmake"
  mkdir -p "$work/build"
  (
    cd "$work/build"
    "$src/configure" -prefix "$prefix" "${configure_options[@]}" \
      -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/mingw-w64.cmake" \
      -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    cmake --build . --parallel "$jobs"
    cmake --install .
  ) > "$work/build.log" 2>&1 || { tail -n 60 "$work/build.log" >&2; echo "Windows Qt: build failed, log in $work/build.log" >&2; exit 1; }
  write_notices_data "$src"
  echo "qt6-base $qt_version, built in $((SECONDS - start)) s" > "$prefix/.complete"
  rm -rf "$work"
  echo "Windows Qt: $prefix built in $((SECONDS - start)) s ($(du -sh "$prefix" | cut -f1))"
}

case ${1:-} in
  prefix) echo "$prefix" ;;
  present) present ;;
  build) build ;;
  notices) notices ;;
  *) usage ;;
esac
