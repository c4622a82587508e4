#!/usr/bin/env python3
"""kalvit-convert on a million typical lines against the conversion road alone.

Usage: convert_cli_bench.py PATH/TO/kalvit-convert ROAD_JSON

The lines are the road benchmark's five texts in turn, converted Celsius to
Fahrenheit with standard output to /dev/null. Prints the median of several
runs as time per line next to the mean of the road's medians over the same
five texts (from the Google Benchmark JSON of kalvit_bench), their ratio,
and, for scale, mawk '{printf "%.15g\\n", $1*9/5+32}' on the same lines
(double arithmetic, not the window's digits; it prints "inf" for the last
text).
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TEXTS = ["37", "36.6", "-17.7777777777778", "1e15", "9.98718408256842e307"]
LINES = 1_000_000
RUNS = 7
GOAL = 1.05  # no more per line than the road itself, within a few per cent of noise


def road_mean_ns(json_path):
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    runs = json.load(open(json_path))["benchmarks"]
    median = {r["run_name"]: r["real_time"] * scale[r["time_unit"]]
              for r in runs if r.get("aggregate_name") == "median"}
    times = [median.get(f"road/software/{t}") for t in TEXTS]
    return statistics.mean(times) if all(times) else None


def timed(command, source):
    """Wall and CPU seconds of one run reading `source`, output to /dev/null."""
    with open(source, "rb") as stdin, open(os.devnull, "wb") as devnull:
        started = time.monotonic()
        process = subprocess.Popen(command, stdin=stdin, stdout=devnull,
                                   env={"LC_ALL": "C"})
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.monotonic() - started
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{command[0]} failed with status {process.returncode}")
    return wall, usage.ru_utime + usage.ru_stime


def median_run(command, source):
    runs = [timed(command, source) for _ in range(RUNS)]
    return statistics.median(w for w, _ in runs), statistics.median(c for _, c in runs)


def main():
    program, json_path = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        lines = os.path.join(work, "lines.txt")
        empty = os.path.join(work, "empty.txt")
        with open(lines, "w") as f:
            f.write("".join(TEXTS[i % len(TEXTS)] + "\n" for i in range(LINES)))
        open(empty, "w").close()
        start_wall, _ = median_run([program, "-f"], empty)
        wall, cpu = median_run([program, "-f"], lines)
        mawk = shutil.which("mawk")
        mawk_times = median_run([mawk, '{printf "%.15g\\n", $1*9/5+32}'], lines) if mawk else None

    per_line = wall / LINES * 1e9
    road = road_mean_ns(json_path)
    print()
    print(f"Command line, {LINES:,} lines (the five texts above in turn), Celsius to Fahrenheit,"
          f" median of {RUNS} runs")
    print(f"  kalvit-convert -f      {wall * 1e3:8.1f} ms  {per_line:7.1f} ns/line"
          f"  (CPU {cpu * 1e9 / LINES:.1f} ns/line; start-up alone {start_wall * 1e3:.1f} ms)")
    if road:
        ratio = per_line / road
        print(f"  the road alone         {'':>8}     {road:7.1f} ns/text"
              f" (mean of road/software above)")
        print(f"  goal command line/road <= {GOAL}: {ratio:.2f} -> "
              f"{'met' if ratio <= GOAL else 'NOT met'}")
    if mawk_times:
        mawk_wall, _ = mawk_times
        print(f"  for scale, mawk '{{printf \"%.15g\\n\", $1*9/5+32}}'"
              f"  {mawk_wall * 1e3:8.1f} ms  {mawk_wall / LINES * 1e9:7.1f} ns/line")
    else:
        print("  mawk not installed: no line for scale")
    return 0


if __name__ == "__main__":
    sys.exit(main())
