#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a QtTest program under wine on a Qt platform (windows: real windows on
# the X display; offscreen) and prints its log:
#   run_qtest.sh WINE_RUN PREFIX PLATFORM TEST.exe [ARG]...
# Under wine the log of a QtTest program does not reach standard output, so it
# goes to a file (-o FILE,txt), printed afterwards; the exit status is the test's.
set -uo pipefail
wine_run=$1 prefix=$2 platform=$3 program=$4
shift 4
log=$(mktemp --suffix=.txt)
trap 'rm -f "$log"' EXIT
QT_QPA_PLATFORM=$platform "$wine_run" "$prefix" "$program" -o "$log,txt" "$@"
status=$?
cat "$log"
exit $status
