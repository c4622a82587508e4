#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""kalvit-convert on a million typical lines against the conversion road alone.

Usage: convert_cli_bench.py PATH/TO/kalvit-convert PATH/TO/kalvit_bench

The lines are the road benchmark's five texts in turn, converted Celsius to
Fahrenheit with standard output to /dev/null. Runs of the program alternate
with runs of the road benchmark on the same five texts, so that both see the
same load on a shared machine; each figure is the median over the rounds, in
CPU time per line (per text for the road, averaged over the five texts).
For scale, mawk '{printf "%.15g\\n", $1*9/5+32}' on the same lines (double
arithmetic, not the window's digits; it prints "inf" for the last text).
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
ROUNDS = 7
GOAL = 1.05  # no more per line than the road itself, within a few per cent of noise


def timed(command, source):
    """Wall and CPU seconds of one run reading `source`, output to /dev/null."""
    with open(source, "rb") as stdin, open(os.devnull, "wb") as devnull:
        started = time.monotonic()
        process = subprocess.Popen(command, stdin=stdin, stdout=devnull, env={"LC_ALL": "C"})
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.monotonic() - started
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed with status {os.waitstatus_to_exitcode(status)}")
    return wall, usage.ru_utime + usage.ru_stime


def road_ns(bench):
    """CPU ns per conversion on the software road, mean over the five texts."""
    done = subprocess.run(
        [bench, "--benchmark_filter=^road/software/", "--benchmark_min_time=0.2", "--benchmark_format=json"],
        capture_output=True,
        check=True,
    )
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    runs = {r["name"]: r["cpu_time"] * scale[r["time_unit"]] for r in json.loads(done.stdout)["benchmarks"]}
    return statistics.mean(runs[f"road/software/{t}"] for t in TEXTS)


def main():
    program, bench = sys.argv[1], sys.argv[2]
    mawk = shutil.which("mawk")
    cli, road, scale, start = [], [], [], []
    with tempfile.TemporaryDirectory() as work:
        lines = os.path.join(work, "lines.txt")
        empty = os.path.join(work, "empty.txt")
        with open(lines, "w") as f:
            f.write("".join(TEXTS[i % len(TEXTS)] + "\n" for i in range(LINES)))
        open(empty, "w").close()
        for _ in range(ROUNDS):
            cli.append(timed([program, "-f"], lines))
            road.append(road_ns(bench))
            start.append(timed([program, "-f"], empty)[0])
            if mawk:
                scale.append(timed([mawk, '{printf "%.15g\\n", $1*9/5+32}'], lines))

    def ns(runs, i):
        return statistics.median(r[i] for r in runs) / LINES * 1e9

    def row(label, value, unit):
        print(f"  {label:<52}{value:8.1f} {unit}")

    print()
    print(f"Command line: {LINES:,} lines (the five texts above in turn), Celsius to Fahrenheit;")
    print(f"CPU time, median of {ROUNDS} rounds, each running the program and the road in turn")
    row("kalvit-convert -f", ns(cli, 1), "ns/line")
    row("the road alone (road/software, mean of the 5 texts)", statistics.median(road), "ns/text")
    if scale:
        row("for scale: mawk '{printf \"%.15g\\n\", $1*9/5+32}'", ns(scale, 1), "ns/line")
    else:
        print("  mawk not installed: no line for scale")
    print(
        f"  (wall time: kalvit-convert {ns(cli, 0):.1f} ns/line, of which start-up"
        f" {statistics.median(start) * 1e3:.1f} ms in all" + (f"; mawk {ns(scale, 0):.1f} ns/line)" if scale else ")")
    )
    ratio = ns(cli, 1) / statistics.median(road)
    print(f"goal command line/road <= {GOAL}: {ratio:.2f} -> {'met' if ratio <= GOAL else 'NOT met'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
