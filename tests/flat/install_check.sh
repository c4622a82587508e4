#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and checks that the program,
# the converter, the desktop entry and the icon land in the standard places.
#   install_check.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -x $prefix/bin/kalvit ]] || fail "bin/kalvit missing"
[[ -x $prefix/bin/kalvit-convert ]] || fail "bin/kalvit-convert missing"
entry=$prefix/share/applications/kalvit.desktop
icon=$prefix/share/icons/hicolor/32x32/apps/kalvit.png
[[ -f $entry ]] || fail "desktop entry missing"
[[ -f $icon ]] || fail "icon missing"

for line in 'Type=Application' 'Name=Kalvit' 'Name[zh_CN]=华氏与摄氏换算' 'Exec=kalvit' 'Icon=kalvit'; do
  grep -qxF "$line" "$entry" || fail "desktop entry lacks '$line'"
done
grep -q '^Comment=' "$entry" && grep -q '^Comment\[zh_CN\]=' "$entry" || fail "comment missing"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop entry does not validate"
fi

# PNG signature, then the IHDR width and height: 32 x 32.
python3 - "$icon" <<'PY' || fail "icon is not a 32x32 PNG"
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
assert data[:8] == b'\x89PNG\r\n\x1a\n' and data[12:16] == b'IHDR'
assert struct.unpack('>II', data[16:24]) == (32, 32)
PY
echo "installed: bin/kalvit bin/kalvit-convert applications/kalvit.desktop hicolor/32x32/apps/kalvit.png"
