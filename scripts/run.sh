#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Starts Kalvit from a build tree: scripts/run.sh BUILD_DIR
# Without a display it runs the program on a private virtual X display
# instead, converts 37 from Celsius as a user would, saves a screenshot of the
# window and prints the screenshot's path. Every wait there is bounded: a
# program that never shows its window is given up with a message after
# KALVIT_WINDOW_TIMEOUT seconds (default 20).
set -euo pipefail
# The private D-Bus and accessibility daemons chatter; keep the rest.
quiet() { grep -Ev --line-buffered '^(dbus-daemon|SpiRegistry|X connection to)' || true; }
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build/dev}" && pwd)
program=$build/app/gui/kalvit
[[ -x $program ]] || { echo "run.sh: missing $program: build first" >&2; exit 1; }
if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  exec "$program"
fi
# Standard output and standard error each through the filter; a pipeline,
# so the script ends only when both filters have passed everything on.
{ "$here/virtual-display.sh" dbus-run-session -- /usr/bin/python3 "$here/kalvit_session.py" run "$build" 2>&1 1>&3 3>&- | quiet >&2; } 3>&1 | quiet
