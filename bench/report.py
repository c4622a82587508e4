#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Summary table of the road benchmarks (scripts/run-bench.sh):
    bench/report.py ROAD_BENCH_JSON
ns per conversion on the software road, the x87 road and strtod+snprintf
(printing the road's own double; "+formula" also computes C x 9 / 5 + 32 in
double, which overflows to INF for the last text), the ratios software/x87
(goal <= 1.0) and (strtod+snprintf)/software (goal >= 3), the same per stage
(read, formula, write), and the time to read 1 MB and 10 MB digit texts
(growth ~10x). Figures are medians of Google Benchmark's repetitions."""
import json
import sys

runs = json.load(open(sys.argv[1]))["benchmarks"]
# Median of the repetitions, in nanoseconds.
scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
median = {r["run_name"]: r["real_time"] * scale[r["time_unit"]] for r in runs if r.get("aggregate_name") == "median"}

texts = ["37", "36.6", "-17.7777777777778", "1e15", "9.98718408256842e307"]
print()
print("Conversion, Celsius to Fahrenheit, ns per text (median of 3)")
head = f"{'text':<22}{'software':>10}{'x87':>10}{'strtod+snprintf':>17}{'sw/x87':>9}{'libc/sw':>9}" f"{'+formula':>10}"
print(head)
print("-" * len(head))
worst_hw, worst_libc = 0.0, float("inf")


def cell(v):
    return f"{v:10.1f}" if v else f"{'-':>10}"


for t in texts:
    sw = median.get(f"road/software/{t}")
    hw = median.get(f"road/x87/{t}")
    libc = median.get(f"road/strtod+snprintf/{t}")
    libc_formula = median.get(f"road/strtod+double-formula+snprintf/{t}")
    ratio_hw = sw / hw if sw and hw else float("nan")
    ratio_libc = libc / sw if sw and libc else float("nan")
    worst_hw = max(worst_hw, ratio_hw)
    worst_libc = min(worst_libc, ratio_libc)
    print(f"{t:<22}{cell(sw)}{cell(hw)}{libc:17.1f}{ratio_hw:9.2f}{ratio_libc:9.2f}{cell(libc_formula)}")
print(f"goal sw/x87 <= 1.0: worst {worst_hw:.2f} -> {'met' if worst_hw <= 1.0 else 'NOT met'}")
print(f"goal libc/sw >= 3: worst {worst_libc:.2f} -> {'met' if worst_libc >= 3 else 'NOT met'}")
print()
print("Stages, ns per text: software / x87")
print(f"{'text':<22}{'read':>16}{'formula':>16}{'write':>16}")
for t in texts:
    cells = []
    for stage in ("read", "formula", "write"):
        sw = median.get(f"stage/software/{stage}/{t}")
        hw = median.get(f"stage/x87/{stage}/{t}")
        cells.append(f"{sw or 0:7.1f} /{hw or 0:7.1f}")
    print(f"{t:<22}" + "".join(f"{c:>16}" for c in cells))
print()
accumulation = median.get("extended/mul-add/million-digits")
if accumulation:
    print(
        f"A million digits on the unit (2,000,000 Mul/Add): {accumulation / 1e6:.1f} ms "
        f"(goal < 100 ms) -> {'met' if accumulation < 1e8 else 'NOT met'}"
    )
    print()
print("NumberFromText on long digit texts, ms")
for kind, note in (("nines", "rejected"), ("zeros", "reads as 1")):
    one = median.get(f"read/{kind}/1048576")
    ten = median.get(f"read/{kind}/10485760")
    if one and ten:
        print(f"  {kind:<6} ({note}): 1 MB {one / 1e6:8.2f}   10 MB {ten / 1e6:8.2f}   growth x{ten / one:.1f}")
