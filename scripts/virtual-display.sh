#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a command on a private virtual X display:
#   virtual-display.sh [--screen WxHxDEPTH] COMMAND [ARG]...
# The server picks a free display number itself (-displayfd), so parallel runs
# never collide. The default screen is 1280x1024x24 at 96 dpi.
set -euo pipefail
screen=1280x1024x24
if [[ ${1:-} == --screen ]]; then
  screen=$2
  shift 2
fi
fdfile=$(mktemp)
# Qt wants a private runtime directory; root has none outside a login session.
runtime=
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
  runtime=$(mktemp -d)
  export XDG_RUNTIME_DIR=$runtime
fi
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -dpi 96 3>"$fdfile" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; rm -f "$fdfile"; [[ -z $runtime ]] || rm -rf "$runtime"' EXIT
for _ in $(seq 200); do [[ -s $fdfile ]] && break; sleep 0.05; done
[[ -s $fdfile ]] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n1 "$fdfile")"
export DISPLAY
export QT_QPA_PLATFORM=xcb
"$@"
