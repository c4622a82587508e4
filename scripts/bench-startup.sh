#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Start-up benchmark of a build with the benchmarks (`release` preset):
#   scripts/bench-startup.sh BUILD_DIR [RUNS]
# Kalvit against a minimal Qt Widgets window built by the benchmark: process
# start to the window mapped on an X server, and peak resident memory,
# interleaved runs, medians. Uses a private Xvfb server unless KALVIT_BENCH_DISPLAY
# names one to use.
set -euo pipefail
build=$(cd "${1:?usage: bench-startup.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-21}
root=$(cd "$(dirname "$0")/.." && pwd)
probe="$build/bench/startup/kalvit-startup-probe"
# What a user starts: the kalvit command, which hands over to the window
# program (the window program itself where there is no such command).
kalvit="$build/app/launcher/bin/kalvit"
[[ -x $kalvit ]] || kalvit="$build/app/gui/kalvit"
minimal="$build/bench/startup/kalvit-minimal-window"
for f in "$probe" "$kalvit" "$minimal"; do
  [[ -x $f ]] || { echo "bench-startup: missing $f (build the release preset)" >&2; exit 1; }
done
echo
echo "Start-up: process start to window mapped (X server), peak RSS; $runs interleaved runs"
if [[ -n ${KALVIT_BENCH_DISPLAY:-} ]]; then
  DISPLAY=$KALVIT_BENCH_DISPLAY "$probe" "$runs" "$kalvit" "$minimal"
else
  "$root/scripts/virtual-display.sh" "$probe" "$runs" "$kalvit" "$minimal"
fi
