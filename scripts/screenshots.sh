#!/usr/bin/env bash
# Saves screenshots of Kalvit running on a virtual X display:
#   scripts/screenshots.sh BUILD_DIR OUTDIR
# kalvit-start.png   the window at start
# kalvit-hover.png   the pointer over the convert button (flat hover look)
# kalvit-hint.png    the hint showing over the convert button
# kalvit-error.png   the error box after converting the text 1-2
set -euo pipefail
build=${1:-build/dev}
out=${2:-screenshots}
mkdir -p "$out"
program="$build/app/gui/kalvit"
grab="$build/app/desktop/kalvit_screen_grab"
for tool in "$program" "$grab"; do
  [[ -x $tool ]] || { echo "missing $tool: build first" >&2; exit 1; }
done

display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
  [[ -n $app ]] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

"$program" >/dev/null 2>&1 &
app=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '华氏与摄氏换算 V1.0' | head -1)
xdotool windowfocus --sync "$window"
xdotool mousemove 1000 740
sleep 0.8

eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
"$grab" "$out/kalvit-start.png" "$X" "$Y" "$WIDTH" "$HEIGHT"

# The convert button sits at 120,76 (68 x 25) in the client area.
xdotool mousemove $(( X + 154 )) $(( Y + 88 ))
sleep 0.25
"$grab" "$out/kalvit-hover.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
sleep 0.8
"$grab" "$out/kalvit-hint.png" "$X" "$Y" $(( WIDTH + 100 )) "$HEIGHT"

# Type 1-2 into the Celsius box and convert.
xdotool mousemove $(( X + 100 )) $(( Y + 14 )) click 1
xdotool key End shift+Home
xdotool type --delay 50 '1-2'
xdotool mousemove $(( X + 154 )) $(( Y + 88 )) click 1
sleep 0.8
"$grab" "$out/kalvit-error.png" $(( X - 150 )) $(( Y - 60 )) $(( WIDTH + 300 )) $(( HEIGHT + 200 ))
xdotool key Return
echo "screenshots in $out:"
ls "$out"
