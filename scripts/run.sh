#!/usr/bin/env bash
# Starts Kalvit from a build tree: scripts/run.sh BUILD_DIR
# Without a display it runs the program on a virtual X display instead,
# converts 37 from Celsius as a user would, saves a screenshot of the window
# and prints the screenshot's path.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build/dev}" && pwd)
program=$build/app/gui/kalvit
if [[ -z ${KALVIT_ON_XVFB:-} ]]; then
  if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    exec "$program"
  fi
  KALVIT_ON_XVFB=1 exec "$here/scripts/virtual-display.sh" "$0" "$build"
fi

out=$(mktemp -d /tmp/kalvit-run.XXXXXX)
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -n1)
sleep 0.5
# The Celsius box has the focus with its "0" selected: type over it, then
# Tab to the convert button (Fahrenheit box, direction, button) and press Enter.
xdotool type --delay 50 37
xdotool key --delay 50 Tab Tab Tab Return
sleep 0.5
"$build/tests/e2e/kalvit-xgrab" "$window" "$out/kalvit.png"
echo "Converted 37 °C; screenshot: $out/kalvit.png"
