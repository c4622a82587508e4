#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build tree into a scratch prefix and checks that everything
# lands in the standard places and is well formed: both programs, the desktop
# entry, the icons at every size, the AppStream data, the manual pages, the
# bash completion and the copyright; then removes the installed files by the
# install manifest, as the README says, and checks that nothing is left.
#   install_test.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
app_id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
export LC_ALL=C.UTF-8

fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -x $prefix/bin/kalvit ]] || fail "bin/kalvit missing"
[[ -x $prefix/libexec/kalvit/kalvit ]] || fail "libexec/kalvit/kalvit (the window program) missing"
[[ -x $prefix/bin/kalvit-convert ]] || fail "bin/kalvit-convert missing"
version_text=$("$prefix/bin/kalvit" --version)
[[ $(head -n 1 <<<"$version_text") == "kalvit (Kalvit) 1.0" ]] || fail "kalvit --version: $version_text"
grep -qxF "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>." <<<"$version_text" ||
  fail "kalvit --version names no licence: $version_text"

entry=$prefix/share/applications/$app_id.desktop
[[ -f $entry ]] || fail "desktop entry $app_id.desktop missing"
for line in 'Type=Application' 'Name=Kalvit' 'Name[zh_CN]=华氏与摄氏换算' 'Exec=kalvit' 'Icon=kalvit' \
  'StartupWMClass=kalvit'; do
  grep -qxF "$line" "$entry" || fail "desktop entry lacks '$line'"
done
{ grep -q '^Comment=' "$entry" && grep -q '^Comment\[zh_CN\]=' "$entry"; } || fail "comment missing"
desktop-file-validate "$entry" || fail "desktop entry does not validate"

metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
[[ -f $metainfo ]] || fail "AppStream file missing"
grep -qF "<id>$app_id</id>" "$metainfo" || fail "AppStream id is not $app_id"
grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "AppStream launchable is not the desktop entry"
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "AppStream file does not validate"

# Every icon: a PNG of its directory's size (signature, then IHDR width and height).
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/kalvit.png
  [[ -f $icon ]] || fail "icon ${size}x${size} missing"
  python3 - "$icon" "$size" <<'PY' || fail "icon $icon is not a ${size}x${size} PNG"
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
size = int(sys.argv[2])
assert data[:8] == b'\x89PNG\r\n\x1a\n' and data[12:16] == b'IHDR'
assert struct.unpack('>II', data[16:24]) == (size, size)
PY
done
svg=$prefix/share/icons/hicolor/scalable/apps/kalvit.svg
{ [[ -f $svg ]] && grep -q '<svg' "$svg"; } || fail "scalable icon missing"

# Manual pages: gzip -9n (no file name, no time stamp), and man reads them.
for page in kalvit kalvit-convert; do
  gz=$prefix/share/man/man1/$page.1.gz
  [[ -f $gz ]] || fail "manual page $page.1.gz missing"
  python3 - "$gz" <<'PY' || fail "$gz keeps a name or a time stamp"
import struct, sys
head = open(sys.argv[1], 'rb').read(10)
assert head[:2] == b'\x1f\x8b'
assert head[3] & 0x08 == 0, 'file name stored'
assert struct.unpack('<I', head[4:8])[0] == 0, 'time stamp stored'
PY
  man -l "$gz" 2>&1 >/dev/null | { ! grep .; } || fail "man reports problems in $page.1"
  man -l "$gz" 2>/dev/null | grep -q -- '--help' || fail "$page.1 does not list --help"
  # help2man makes the COPYRIGHT section from the lines of --version.
  MANWIDTH=200 man -l "$gz" 2>/dev/null | sed -n '/^COPYRIGHT/,/^[A-Z]/p' |
    grep -q 'License GPLv3+: GNU GPL version 3 or later' || fail "$page.1 has no COPYRIGHT section with the licence"
done

# Completion: sourced into bash, it completes the converter's options.
completion=$prefix/share/bash-completion/completions/kalvit-convert
[[ -f $completion ]] || fail "bash completion missing"
complete_words() {  # the words offered for the command line "$@" (last word is being typed)
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _kalvit_convert
           [[ ${#COMPREPLY[@]} -eq 0 ]] || printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@" | sort | tr '\n' ' '
}
while IFS='|' read -r words expected; do
  read -ra line <<<"$words"
  [[ $words == *' ' ]] && line+=("")
  got=$(complete_words "${line[@]}")
  [[ $got == "$expected" ]] || fail "completing '$words': got '$got', want '$expected'"
done <<'TABLE'
kalvit-convert --to-|--to-celsius --to-fahrenheit 
kalvit-convert --sep|--separator 
kalvit-convert --separator |, . 
kalvit-convert -f 37 --|
kalvit-convert -- --|
TABLE

[[ -f $prefix/share/doc/kalvit/copyright ]] || fail "copyright missing"
gzip -t "$prefix/share/doc/kalvit/changelog.gz" || fail "changelog.gz broken"

# Uninstall by the manifest leaves no file behind.
manifest=$build/install_manifest.txt
[[ -f $manifest ]] || fail "no install manifest"
xargs rm -f <"$manifest"
left=$(find "$prefix" -type f)
[[ -z $left ]] || fail "left after uninstall: $left"
echo "installed and removed: $(wc -l <"$manifest") files"
