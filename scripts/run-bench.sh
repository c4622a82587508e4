#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the benchmarks of a `release` build and prints a summary table:
#   scripts/run-bench.sh BUILD_DIR
# ns per conversion on the software road, the x87 road and strtod+snprintf
# (printing the road's own double; "+formula" also computes C x 9 / 5 + 32 in
# double, which overflows to INF for the last text),
# the ratios software/x87 (goal <= 1.0) and (strtod+snprintf)/software (goal
# >= 3), the same per stage (read, formula, write), the time to read
# 1 MB and 10 MB digit texts (growth ~10x), and kalvit-convert on a million
# lines against the road alone, with mawk on the same lines for scale.
set -euo pipefail
build=${1:?usage: run-bench.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
json="$build/bench/road_bench.json"

"$build/bench/kalvit_bench" --benchmark_min_time=0.3 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_out="$json" --benchmark_out_format=json

/usr/bin/python3 "$root/bench/report.py" "$json"

/usr/bin/python3 "$root/bench/convert_cli_bench.py" "$build/app/convert/kalvit-convert" \
  "$build/bench/kalvit_bench"

if [[ -x "$root/scripts/bench-startup.sh" ]]; then
  "$root/scripts/bench-startup.sh" "$build"
fi
