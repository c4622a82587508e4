#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs every libFuzzer harness of a `fuzz` build side by side.
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS    (SECONDS 0: until stopped)
# Each harness starts from its checked-in seeds (fuzz/corpus/<harness>) and a
# working corpus under BUILD_DIR/fuzz/work, with the shared dictionary. Prints
# the executions of each harness; fails on any finding (crash, difference
# from the x87 unit, sanitizer report, leak, timeout).
set -uo pipefail
build=${1:?usage: run-fuzzers.sh BUILD_DIR SECONDS}
seconds=${2:?usage: run-fuzzers.sh BUILD_DIR SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
harnesses=(number_from_text_fuzz road_fuzz)

work="$build/fuzz/work"
mkdir -p "$work"
pids=()
for h in "${harnesses[@]}"; do
  exe="$build/fuzz/$h"
  if [[ ! -x $exe ]]; then
    echo "run-fuzzers: $exe is missing (no x87 unit, or not built)" >&2
    exit 1
  fi
  mkdir -p "$work/$h/corpus" "$work/$h/artifacts"
  rm -f "$work/$h/artifacts/"*
  limit=()
  [[ $seconds != 0 ]] && limit=(-max_total_time="$seconds")
  # 4933-digit texts must fit; a slow unit is a finding too.
  "$exe" "${limit[@]}" -max_len=12000 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="$root/fuzz/kalvit.dict" -artifact_prefix="$work/$h/artifacts/" \
    "$work/$h/corpus" "$root/fuzz/corpus/$h" >"$work/$h/log" 2>&1 &
  pids+=($!)
done

# Stopping by hand (Ctrl+C, the usual end of an unlimited run) is not a failure.
stopped=0
trap 'stopped=1; kill -INT "${pids[@]}" 2>/dev/null' INT TERM
status=0
for i in "${!harnesses[@]}"; do
  h=${harnesses[$i]}
  wait "${pids[$i]}"
  rc=$?
  # A wait cut short by the signal: collect the harness's own exit.
  while kill -0 "${pids[$i]}" 2>/dev/null; do wait "${pids[$i]}"; rc=$?; done
  [[ $stopped == 1 ]] && grep -q 'run interrupted' "$work/$h/log" && rc=0
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$h/log" | grep -o '[0-9]*$')
  findings=$(find "$work/$h/artifacts" -type f | wc -l)
  printf '%-24s executions %12s  exit %d  findings %d\n' "$h" "${execs:-?}" "$rc" "$findings"
  if [[ $rc != 0 || $findings != 0 ]]; then
    status=1
    echo "---- $h: last lines of $work/$h/log" >&2
    tail -n 40 "$work/$h/log" >&2
  fi
done
exit $status
