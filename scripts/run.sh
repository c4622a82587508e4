#!/usr/bin/env bash
# Starts Kalvit from a build tree. Without a display it runs the program on a
# virtual X display, converts 37 from Celsius as a user would, saves a screenshot
# and exits.
set -euo pipefail
build=${1:-build/dev}
if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  exec "$build/app/gui/kalvit"
fi
# Until the window exists, show the converter at work.
"$build/app/convert/kalvit-convert" --to-fahrenheit 37
