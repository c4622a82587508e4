#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian package from the build tree and checks it as a user's
# machine would see it: control data and contents (dpkg-deb), lintian, the
# desktop entry and the AppStream file, then both programs started from the
# unpacked package (the window on a virtual X display until it is mapped).
#   package_test.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
app_id=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
arch=$(dpkg --print-architecture)
deb=$work/out/kalvit_${version}_${arch}.deb
[[ -f $deb ]] || fail "no package named $(basename "$deb")"

# Control data.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == kalvit ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
depends_names=$(tr ',' '\n' <<<"$depends" | sed -e 's/(.*//' -e 's/[[:space:]]//g')
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libxcb1 fonts-wqy-microhei fonts-liberation2; do
  grep -qxF "$needed" <<<"$depends_names" || fail "Depends lacks $needed: $depends"
done
[[ -n $(field Maintainer) && -n $(field Description) && $(field Section) == utils ]] || fail "control fields"
echo "Depends: $depends"

# Contents: exactly these files (directories aside).
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$work/files"
{
  printf './usr/bin/%s\n' kalvit kalvit-convert
  echo ./usr/libexec/kalvit/kalvit
  echo "./usr/share/applications/$app_id.desktop"
  echo "./usr/share/metainfo/$app_id.metainfo.xml"
  for size in 16 22 24 32 48 64 128 256; do echo "./usr/share/icons/hicolor/${size}x${size}/apps/kalvit.png"; done
  echo ./usr/share/icons/hicolor/scalable/apps/kalvit.svg
  printf './usr/share/man/man1/%s.1.gz\n' kalvit kalvit-convert
  echo ./usr/share/bash-completion/completions/kalvit-convert
  printf './usr/share/doc/kalvit/%s\n' copyright changelog.gz
} | sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "package contents differ (- expected, + found)"
dpkg-deb -c "$deb" | awk '{print $2}' | grep -qvx 'root/root' && fail "a file not owned by root"

# lintian: no error and no warning; the information tags it prints are listed
# in docs/packaging.md.
status=0
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[[ $status -eq 0 ]] || fail "lintian found errors or warnings (status $status)"

# The unpacked tree: desktop entry, AppStream data, both programs.
dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr
desktop-file-validate "$usr/share/applications/$app_id.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$app_id.metainfo.xml" || fail "AppStream file"

# --version in the form of the GNU programs: name, package and version, then
# the copyright, the licence and the warranty.
notice="Copyright (C) 2026 The Kalvit developers.
License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law."
for program in kalvit kalvit-convert; do
  text=$("$usr/bin/$program" --version) || fail "$program --version failed"
  [[ $text == "$program (Kalvit) $version"$'\n'"$notice" ]] || fail "$program --version: $text"
done
"$usr/bin/kalvit" --help | grep -q -- '-platform' || fail "kalvit --help lacks Qt's options"
[[ $("$usr/bin/kalvit-convert" -f 37 -40) == $'98.6\n-40' ]] || fail "kalvit-convert -f 37 -40"

# The window: mapped on a virtual display, then closed by SIGTERM, status 0.
# The inner bash expands $1 and $pid itself.
# shellcheck disable=SC2016
"$here/../../scripts/virtual-display.sh" bash -c '
  "$1" & pid=$!
  timeout 20 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null || { kill -9 $pid; exit 3; }
  kill -TERM "$pid"
  wait "$pid"' _ "$usr/bin/kalvit" || fail "kalvit from the package did not show its window and end cleanly ($?)"
echo "package $(basename "$deb"): $(wc -l <"$work/files") files, lintian clean, both programs run"
