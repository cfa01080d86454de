#!/usr/bin/python3
"""Whole-process figures of the schedules, headless (build/zins-replay --text).

  tools/bench/schedule_bench.py [--build-dir build] [--runs 20] figures
      the headline cases with hyperfine: min / median / max of the starts
  tools/bench/schedule_bench.py [--build-dir build] slowest [--timeout 30]
      every input of a grid of figures near the schedules' edges, run once;
      prints the slowest with their times
  tools/bench/schedule_bench.py [--build-dir build] [--runs 20] ratio
      long loans as a whole process (zins-replay) beside the bare month loop
      of the same loan (build/bare-months: advanceMonth alone), started in
      turn: the times of both and their ratio

Each run types the figures into the menu and ends when the schedule and its
summary are on the screen. Measurements, not tests: they judge nothing.
Needs hyperfine (apt-get install hyperfine).
"""

import argparse
import itertools
import json
import os
import subprocess
import sys
import tempfile
import time


def loan(debt, rate, payment, month="1", year="2006"):
    return "1" + "".join(f + "{Enter}" for f in [debt, rate, payment, month, year])


def savings(capital, rate, deposit, end_year, start="1/2000", end_month="1"):
    start_month, start_year = start.split("/")
    return "2" + "".join(f + "{Enter}" for f in [capital, rate, deposit, start_month, start_year, end_month, end_year])


# The cases of the speed figures: name, key script.
FIGURES = [
    ("start headless", ""),
    ("loan, 1,000,000 months", loan("1000000", "1E-30", "1")),
    ("savings, 1,000,000 passes, a new line each", savings("1000", "0.001", "50", "85333", end_month="5")),
    ("loan 3.4E+38 at -0.001 % paying 1 (2^24 months)", loan("3.4E+38", "-0.001", "1")),
    ("savings 1 EUR at 0.0001 %, deposit 1, to 1/1E30", savings("1", "0.0001", "1", "1E30")),
    ("loan 3.4E+38 at -0.001 % paying 0.7 (2^24 months)", loan("3.4E+38", "-0.001", "0.7")),
    ("loan 1E+7 at 1E-30 % paying 0.7 (2^24 months)", loan("1E7", "1E-30", "0.7")),
    ("savings 1 EUR at -2400.0003 % (sign turns, grows), to 1/1E30", savings("1", "-2400.0003", "0", "1E30")),
    ("savings 3E+38 at -2399.9997 % (sign turns, shrinks), to 1/1E30", savings("3E38", "-2399.9997", "0", "1E30")),
    ("loan 3.4E+38 at -0.0001 % paying 1E+30 (2^24 months)", loan("3.4E+38", "-0.0001", "1E30")),
    ("savings 3E+38 at -2399.9997 % deposit -1E+6, to 1/1E30", savings("3E38", "-2399.9997", "-1E6", "1E30")),
]

# The loans of "ratio": name, debt, rate, payment (start 1/2006). Each has a
# fraction in its figures; the second's amount paid changes its number of
# digits almost every month, the third's balance and interest cross many
# powers of ten.
RATIO_LOANS = [
    ("632120 at 0.0012 % paying 1 (10^6 months)", "632120", "0.0012", "1"),
    ("632120 at 0.0012 % paying 1.37 (paid: a new length most months)", "632120", "0.0012", "1.37"),
    ("9999999 at 0.001 % paying 9.3 (many digit counts)", "9999999", "0.001", "9.3"),
]

# The grid for "slowest": figures at the edges of sizes, rates and signs.
LOAN_DEBTS = ["1E7", "3.4E+38", "-1E7", "1"]
LOAN_RATES = ["1E-30", "-1E-30", "-0.001", "0.001", "-0.0001", "1E-7", "-1199.9999", "2400"]
LOAN_PAYMENTS = ["1", "0.7", "-1", "1E-5", "1E30"]
SAVINGS_CAPITALS = ["1", "1000", "0.001", "-1", "3E38", "16777215"]
SAVINGS_RATES = ["0.0001", "1E-7", "-0.0001", "0.001", "-2400.0003", "-2399.9997", "-1199.9999", "-1E-7", "-3600"]
SAVINGS_DEPOSITS = ["0", "1", "-1", "0.7", "1E6", "-1E6"]


def replay(build_dir):
    return os.path.join(build_dir, "zins-replay")


def figures(args):
    for name, keys in FIGURES:
        with tempfile.NamedTemporaryFile(suffix=".json") as export:
            subprocess.run(["hyperfine", "-N", "--warmup", "2", "--runs", str(args.runs), "--export-json",
                            export.name, "--style", "none", subprocess.list2cmdline([replay(args.build_dir), "--text", keys])],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            times = json.load(open(export.name))["results"][0]["times"]
        times.sort()
        median = times[len(times) // 2] if len(times) % 2 else (times[len(times) // 2 - 1] + times[len(times) // 2]) / 2
        print(f"{name:66} min {times[0] * 1000:8.1f} ms  median {median * 1000:8.1f} ms  "
              f"max {times[-1] * 1000:8.1f} ms  max/min {times[-1] / times[0]:.2f}  ({len(times)} starts)")


def interleaved(commands, runs):
    """The sorted times in seconds of each command, started in turn (one
    start of each, then the next round), so that a change of load beside
    them falls on both alike."""
    times = [[] for _ in commands]
    for round_ in range(runs + 2):
        for i, command in enumerate(commands):
            start = time.perf_counter()
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
            if round_ >= 2:  # two rounds of warm-up
                times[i].append(time.perf_counter() - start)
    return [sorted(t) for t in times]


def median(times):
    n = len(times)
    return times[n // 2] if n % 2 else (times[n // 2 - 1] + times[n // 2]) / 2


def ratio(args):
    bare_months = os.path.join(args.build_dir, "bare-months")
    for name, debt, rate, payment in RATIO_LOANS:
        months = subprocess.run([bare_months, debt, rate, payment], check=True, capture_output=True,
                                text=True).stdout.strip()
        whole, bare = interleaved([[replay(args.build_dir), "--text", loan(debt, rate, payment)],
                                   [bare_months, debt, rate, payment]], args.runs)
        print(f"{name}, {months} months, {args.runs} starts each:")
        for label, times in (("zins-replay", whole), ("bare loop", bare)):
            print(f"  {label:12} min {times[0] * 1000:7.1f} ms  median {median(times) * 1000:7.1f} ms  "
                  f"max {times[-1] * 1000:7.1f} ms")
        print(f"  ratio        {median(whole) / median(bare):.2f} (medians), {whole[0] / bare[0]:.2f} (minima)")


def slowest(args):
    cases = [(f"loan {d} at {r} % paying {p}", loan(d, r, p))
             for d, r, p in itertools.product(LOAN_DEBTS, LOAN_RATES, LOAN_PAYMENTS)]
    cases += [(f"savings {c} at {r} % deposit {d} to 1/1E30", savings(c, r, d, "1E30"))
              for c, r, d in itertools.product(SAVINGS_CAPITALS, SAVINGS_RATES, SAVINGS_DEPOSITS)]
    cases += FIGURES[3:]
    timings = []
    for name, keys in cases:
        start = time.monotonic()
        try:
            subprocess.run([replay(args.build_dir), "--text", keys], stdout=subprocess.DEVNULL, timeout=args.timeout)
            seconds = time.monotonic() - start
        except subprocess.TimeoutExpired:
            seconds = float("inf")
        timings.append((seconds, name))
    timings.sort(reverse=True)
    print(f"{len(timings)} inputs; the slowest:")
    for seconds, name in timings[:args.show]:
        print(f"  {seconds:7.3f} s  {name}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", default="build")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--show", type=int, default=15)
    parser.add_argument("what", choices=["figures", "slowest", "ratio"])
    args = parser.parse_args()
    {"figures": figures, "slowest": slowest, "ratio": ratio}[args.what](args)


if __name__ == "__main__":
    sys.exit(main())
