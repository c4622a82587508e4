#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes everything a release page holds, in dist/ (make release):
#   scripts/release.sh [JOBS]
# the source archive kalvit-<version>.tar.xz, the Debian package, the Windows
# zip and installer, an SPDX 2.3 bill of materials for each of the three
# binary downloads (<download>.spdx.json) and SHA256SUMS over all of them.
# It starts only from a git checkout without uncommitted changes (the source
# archive holds the last commit, the builds use the tree) and with Qt for
# Windows already built (scripts/windows-qt.sh: about an hour on two cores,
# which a release never starts by itself).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd -P)
jobs=${1:-$(nproc)}
out=$src/dist
fail() { echo "release.sh: $*" >&2; exit 1; }
step() { echo "== $*"; }
cd "$src"

[[ $(git rev-parse --show-toplevel 2>/dev/null) == "$src" ]] ||
  fail "a release is made from a git checkout of Kalvit; $src is none"
qt=$(scripts/windows-qt.sh prefix)
scripts/windows-qt.sh present ||
  fail "Qt for Windows is not built in $qt. Build it with 'make windows-qt' (about an hour on two cores), then run 'make release' again."
[[ -z $(git status --porcelain --untracked-files=no) ]] ||
  fail "the tree has uncommitted changes; commit them first (the source archive holds only the last commit)"

version=$(scripts/version.sh)
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
rm -rf "$out"
mkdir -p "$out"

step "source archive"
scripts/dist.sh "$out"

step "Debian package (build/package/build.log)"
deb=$(scripts/build-package.sh build/package "$out" "$jobs")

step "Windows zip and installer (build/windows/release.log)"
mkdir -p build/windows
{
  KALVIT_WINDOWS_QT=$qt cmake --preset windows
  cmake --build --preset windows -j "$jobs"
} >build/windows/release.log 2>&1 || { tail -n 40 build/windows/release.log >&2; fail "the Windows build failed"; }
zip=kalvit-$version-windows-x64.zip
installer=kalvit-$version-setup.exe
cp "build/windows/$zip" "build/windows/$installer" "$out/"
components=build/windows/third-party.json
[[ -f $components ]] ||
  fail "$components is missing: the Windows build writes the list of components linked into the programs there"

step "bills of materials (SPDX 2.3)"
tools/sbom.py deb "$deb" "$deb.spdx.json"
for download in "$zip" "$installer"; do
  tools/sbom.py windows "$components" "$version" "$out/$download" "$out/$download.spdx.json"
done
tools/spdx_check.py --files "$out" "$out"/*.spdx.json

step "one version everywhere"
tests/release/versions_test.py --source "$src" --version "$version" --release "$out"

step "checksums"
(cd "$out" && export LC_ALL=C && sha256sum -- *.tar.xz *.deb *.zip *.exe *.spdx.json >SHA256SUMS &&
  sha256sum --quiet -c SHA256SUMS)
ls -l "$out"
