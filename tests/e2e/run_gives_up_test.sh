#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Headless scripts/run.sh gives up, with a message saying why, when the
# program cannot show its window: one that never maps a window and one whose
# Qt cannot start. Usage: run_gives_up_test.sh BUILD_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: run_gives_up_test.sh BUILD_DIR}" && pwd)
limit=3      # seconds the runner waits for the window (KALVIT_WINDOW_TIMEOUT)
bound=40     # seconds the whole run may take: start-up of the servers and the limit
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A build tree whose program is `body`, with the real screen grabber.
fake_build() {
  local dir=$work/$1 body=$2
  mkdir -p "$dir/app/gui" "$dir/tools"
  ln -s "$build/tools/kalvit_screen_grab" "$dir/tools/kalvit_screen_grab"
  printf '#!/bin/sh\n%s\n' "$body" >"$dir/app/gui/kalvit"
  chmod +x "$dir/app/gui/kalvit"
  echo "$dir"
}

# case name, program body, text the message must hold
check_case() {
  local name=$1 body=$2 expected=$3 dir started elapsed status
  dir=$(fake_build "$name" "$body")
  started=$(date +%s)
  env -u DISPLAY -u WAYLAND_DISPLAY KALVIT_WINDOW_TIMEOUT=$limit \
    timeout $((bound * 2)) "$root/scripts/run.sh" "$dir" >"$work/$name.out" 2>"$work/$name.err"
  status=$?
  elapsed=$(( $(date +%s) - started ))
  local ok=1
  [[ $status -ne 0 && $status -ne 124 ]] || ok=0
  (( elapsed <= bound )) || ok=0
  grep -q "gave up: .*$expected" "$work/$name.err" || ok=0
  if (( ok )); then
    echo "ok   $name: exit $status after ${elapsed}s: $(grep 'gave up' "$work/$name.err")"
  else
    echo "FAIL $name: exit $status after ${elapsed}s (bound ${bound}s), expected a message with '$expected'"
    sed 's/^/     /' "$work/$name.err"
    failures=$((failures + 1))
  fi
}

# The fake program expands $$ and $0 itself when it runs.
# shellcheck disable=SC2016
check_case never-maps 'echo $$ >"$(dirname "$0")/pid"; exec sleep 600' "no window of the program within $limit s"
check_case no-platform "QT_QPA_PLATFORM=nowhere exec '$build/app/gui/kalvit'" "ended (exit status"
# Nothing of the never-mapping program is left behind.
pid=$(cat "$work/never-maps/app/gui/pid" 2>/dev/null || echo none)
if [[ $pid == none ]] || kill -0 "$pid" 2>/dev/null; then
  echo "FAIL never-maps: the program did not start or is still running ($pid)"
  failures=$((failures + 1))
fi
echo "$failures failure(s)"
(( failures == 0 ))
