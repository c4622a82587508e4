#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Saves screenshots of Kalvit running on a private virtual X display:
#   scripts/screenshots.sh BUILD_DIR OUTDIR
# kalvit-start.png   the window at start
# kalvit-hover.png   the pointer over the convert button (flat hover look)
# kalvit-hint.png    the hint showing over the convert button
# kalvit-focus.png   the focus in the Fahrenheit box after converting 37
# kalvit-error.png   the error box after converting the text 1-2
# The same again in OUTDIR/<scheme>/ under each desktop colour scheme of
# scripts/themes/ (dark, black on white, white on black).
set -euo pipefail
# The private D-Bus and accessibility daemons chatter; keep the rest.
quiet() { grep -Ev --line-buffered '^(dbus-daemon|SpiRegistry|X connection to)' || true; }
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build/dev}" && pwd)
out=${2:-screenshots}
# Standard output and standard error each through the filter; a pipeline,
# so the script ends only when both filters have passed everything on.
shots() {
  { "$here/virtual-display.sh" --screen 1024x768x24 \
      dbus-run-session -- /usr/bin/python3 "$here/kalvit_session.py" screenshots "$build" "$@" 2>&1 1>&3 3>&- | quiet >&2; } 3>&1 | quiet
}
shots "$out"
for scheme in "$here"/themes/*.kdeglobals; do
  shots "$out/$(basename "$scheme" .kdeglobals)" "$scheme"
done
