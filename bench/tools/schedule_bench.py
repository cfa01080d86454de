#!/usr/bin/python3
"""Whole-process figures of the schedules, headless (build/zins-replay --text).

  bench/tools/schedule_bench.py [--build-dir build] [--runs 20] figures
      the headline cases with hyperfine: min / median / max of the starts
  bench/tools/schedule_bench.py [--build-dir build] slowest [--timeout 30] [--jobs 1] [--only loan|savings]
      every input of a grid over the whole float range of each figure
      (subnormals, the smallest normal, values next to powers of two and ten,
      the largest, payments and deposits that nearly cancel the interest),
      run once; the slowest then again alone, min / median / max of --runs
      (default 3 here), beside their bare arithmetic (build/zins-bare-schedule:
      for loans in the same process, for savings as a whole process of its
      own, cut off at 10 times the schedule's slowest start). Then it refines
      around the slowest inputs found (the slowest of each debt and
      payment, --refine of them, default 16): each
      figure's neighbouring floats and nearby values, rates between the
      grid's rates, and a finer sweep of the rate (about it, and across
      every gap between the grid's rates) for each slow debt and
      payment (capital and deposit), round after round until a round finds
      nothing slower than the inputs it refined around (at most --rounds).
      Each input reported comes with the command that runs it
  bench/tools/schedule_bench.py [--build-dir build] [--runs 20] ratio
      long loans as a whole process (zins-replay) beside the bare month loop
      of the same loan as a whole process (build/zins-bare-schedule --bare:
      advanceMonth alone), started in turn: the times of both, their ratio
  bench/tools/schedule_bench.py [--build-dir build] slowest --budget 4
      the short form for the test suite: an even spread of the grid for half
      the budget in seconds, then refinement around its slowest until the
      budget is spent; reports, never fails on time (only a run that
      crashes fails it)

Each run types the figures into the menu and ends when the schedule and its
summary are on the screen. Measurements, not tests: they judge nothing.
Needs hyperfine (apt-get install hyperfine).
"""

import argparse
import concurrent.futures
import itertools
import json
import math
import os
import shlex
import struct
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
    ("loan 3.4E+38 at -0.001 % paying 1.4E-45 (2^24 months)", loan("3.4E+38", "-0.001", "1.4E-45")),
    ("loan 3.4E+38 at -0.001 % paying 1E-30 (2^24 months)", loan("3.4E+38", "-0.001", "1E-30")),
    ("loan 3.4E+38 at -0.001 % paying 2E-38 (2^24 months)", loan("3.4E+38", "-0.001", "2E-38")),
]

# The loans of "ratio": name, debt, rate, payment (start 1/2006). Each has a
# fraction in its figures; the second's amount paid changes its length
# almost every month, the third's balance stays above 1000000 (the interest
# on row 17) for most of its months.
RATIO_LOANS = [
    ("632120 at 0.0012 % paying 1 (10^6 months)", "632120", "0.0012", "1"),
    ("632120 at 0.0012 % paying 1.37 (paid: a new length most months)", "632120", "0.0012", "1.37"),
    ("9999999 at 0.001 % paying 9.3 (many digit counts)", "9999999", "0.001", "9.3"),
]

# The grid for "slowest": each figure over the whole float range: the
# smallest subnormal, a subnormal, the largest subnormal and the smallest
# normal, tiny values, values next to powers of two (2^24 - 1, 1 - 2^-24,
# 1 + 2^-23) and of ten, ordinary amounts, the largest float and near it,
# and their negatives where a sign matters.
EDGES = ["1.4E-45", "1E-40", "1.1754942E-38", "1.1754944E-38", "2E-38", "1E-30", "1E-18",
         "0.99999994", "1.0000001", "0.1", "16777215", "16777217", "9999999", "10000001",
         "1", "1000", "0.7", "1E+30", "1.7014118E+38", "3.4E+38", "3.4028235E+38"]
LOAN_DEBTS = ["1", "0.7", "1000", "1E7", "16777215", "1E+30", "3.4E+38", "3.4028235E+38", "-1E7", "1.4E-45"]
LOAN_RATES = ["1E-30", "-1E-30", "1E-7", "-1E-7", "-0.0001", "-0.001", "0.001", "12", "-1199.9999", "2400",
              "1.4E-45", "-1.4E-45"]
LOAN_PAYMENTS = EDGES + ["-1", "-1E7", "1E-5"]
SAVINGS_CAPITALS = ["1", "1000", "0.001", "-1", "3E38", "3.4028235E+38", "16777215", "1.4E-45", "1.1754944E-38"]
SAVINGS_RATES = ["0.0001", "1E-7", "-0.0001", "0.001", "-2400.0003", "-2399.9997", "-1199.9999", "-1E-7", "-3600",
                 "12", "1.4E-45", "-1.4E-45"]
SAVINGS_DEPOSITS = ["0", "1", "-1", "0.7", "1E6", "-1E6", "1.4E-45", "-1.4E-45", "1E-30", "1E10", "-1E10", "1E35",
                    "-1E35", "3.4028235E+38"]
SAVINGS_END_YEARS = ["1E30"]


def f32(text):
    return struct.unpack("<f", struct.pack("<f", float(text)))[0]


def next_up(value):
    """The float after value, towards +infinity."""
    bits = struct.unpack("<I", struct.pack("<f", value))[0]
    if value == 0:
        bits = 1
    elif value > 0:
        bits += 1
    else:
        bits -= 1
    return struct.unpack("<f", struct.pack("<I", bits))[0]


def near_cancelling_payments(debt, rate):
    """Payments just above the first month's interest (in whole euros), which
    the form takes and which barely lower the balance."""
    interest = math.trunc(f32(rate) * f32(debt) / 100 / 12)
    if not math.isfinite(interest) or interest <= 0 or interest >= 3.4e38:
        return []
    first = f32(str(interest))
    return [repr(next_up(first)), repr(f32(str(first * (1 + 2 ** -20)))), repr(f32(str(first + 1)))]


def near_cancelling_deposits(capital, rate):
    """Deposits that keep the capital about where it is: (1 + i)(c + d) = c."""
    i = f32(rate) / 100 / 12
    if 1 + i == 0:
        return []
    deposit = f32(capital) / (1 + i) - f32(capital)
    if not math.isfinite(deposit) or deposit == 0 or abs(deposit) >= 3.4e38:
        return []
    d = f32(repr(deposit))
    return [repr(d), repr(next_up(d))]


def case_of(figures):
    """The name, keys and figures of a loan ("loan", debt, rate, payment) or a
    savings plan ("savings", capital, rate, deposit, start month, start year,
    end month, end year)."""
    if figures[0] == "loan":
        _, d, r, p = figures
        return (f"loan {d} at {r} % paying {p}", loan(d, r, p), figures)
    _, c, r, dep, sm, sy, em, ey = figures
    return (f"savings {c} at {r} % deposit {dep} to {em}/{ey}", savings(c, r, dep, ey, f"{sm}/{sy}", em), figures)


def grid():
    cases = []
    for d, r in itertools.product(LOAN_DEBTS, LOAN_RATES):
        for p in LOAN_PAYMENTS + near_cancelling_payments(d, r):
            cases.append(case_of(("loan", d, r, p)))
    for c, r in itertools.product(SAVINGS_CAPITALS, SAVINGS_RATES):
        for dep in SAVINGS_DEPOSITS + near_cancelling_deposits(c, r):
            for y in SAVINGS_END_YEARS:
                cases.append(case_of(("savings", c, r, dep, "1", "2000", "1", y)))
    cases += [(name, keys, None) for name, keys in FIGURES[3:]]
    return cases


def figure_text(value):
    """The shortest text the form reads as this float, or None for none
    (infinity, NaN, or beyond the float range once rounded)."""
    if not math.isfinite(value):
        return None
    for digits in range(1, 10):
        text = f"{value:.{digits}G}"
        try:
            if f32(text) == value:
                return text
        except OverflowError:
            return None
    return None


def next_down(value):
    return -next_up(-value)


def nearby(text):
    """Values about a figure: the floats next to it, and a few steps of
    1/2^20, 1/2^10 and 1/16 of it either way."""
    try:
        value = f32(text)
    except OverflowError:
        return []
    values = [next_up(value), next_down(value)]
    for step in (2.0 ** -20, 2.0 ** -10, 1 / 16):
        values += [value * (1 + step), value * (1 - step)]
    texts = []
    for v in values:
        try:
            t = figure_text(f32(repr(v)))
        except OverflowError:
            t = None
        if t is not None and t not in texts and t != text:
            texts.append(t)
    return texts


def between(text, grid_texts):
    """Values between a rate and the grid's rates on either side of it: the
    geometric mean where both have one sign, else the middle."""
    value = f32(text)
    values = sorted({f32(t) for t in grid_texts})
    below = [v for v in values if v < value]
    above = [v for v in values if v > value]
    texts = []
    for other in ([below[-1]] if below else []) + ([above[0]] if above else []):
        middle = math.copysign(math.sqrt(value * other), value) if value * other > 0 else (value + other) / 2
        t = figure_text(f32(repr(middle)))
        if t is not None and t != text:
            texts.append(t)
    return texts


def rate_sweep(text, steps=8):
    """The rate times 2^(k/steps) for k from -steps to steps: a finer sweep
    of the rate over one binary place either way."""
    value = f32(text)
    texts = []
    for k in range(-steps, steps + 1):
        if k == 0:
            continue
        try:
            t = figure_text(f32(repr(value * 2 ** (k / steps))))
        except OverflowError:
            t = None
        if t is not None and t != text and t not in texts:
            texts.append(t)
    return texts


def rates_across(grid_texts, per_decade=8):
    """Rates spread over every gap between the grid's rates of one sign, in
    even steps of their logarithm, per_decade of them to a factor of 10: a
    slow debt and payment swept over the rate's whole range, not only near
    the grid rate that showed it."""
    values = sorted({f32(t) for t in grid_texts})
    texts = []
    for low, high in zip(values, values[1:]):
        if low * high <= 0:
            continue
        steps = max(2, math.ceil(abs(math.log10(high / low)) * per_decade))
        for k in range(1, steps):
            t = figure_text(f32(repr(math.copysign(abs(low) ** (1 - k / steps) * abs(high) ** (k / steps), low))))
            if t is not None and t not in texts:
                texts.append(t)
    return texts


def refinements(figures):
    """The inputs about a slow one: each figure's nearby values, the rate
    between the grid's rates, a finer sweep of the rate about it and over
    every gap of the grid's rates."""
    kind, first, rate, third = figures[:4]
    rest = figures[4:]
    grid_rates = LOAN_RATES if kind == "loan" else SAVINGS_RATES
    out = [(kind, v, rate, third) + rest for v in nearby(first)]
    out += [(kind, first, rate, v) + rest for v in nearby(third)]
    rates = nearby(rate) + between(rate, grid_rates) + rate_sweep(rate)
    out += [(kind, first, v, third) + rest for v in rates + [r for r in rates_across(grid_rates) if r not in rates]]
    return out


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


def run_once(build_dir, keys, timeout):
    """Seconds of one whole process, inf past the timeout; raises on a crash."""
    start = time.monotonic()
    try:
        result = subprocess.run([replay(build_dir), "--text", keys], stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        return float("inf")
    seconds = time.monotonic() - start
    if result.returncode != 0:
        raise RuntimeError(f"zins-replay ended with {result.returncode}: {result.stderr.decode(errors='replace')[-400:]}")
    return seconds


def bare_ratio(build_dir, case_figures, slowest_run=0):
    """The loan's schedule beside its bare arithmetic, in one process; the
    savings passes' bare arithmetic as a whole process, cut off at 10 times
    slowest_run."""
    tool = os.path.join(build_dir, "zins-bare-schedule")
    if case_figures is None or not os.access(tool, os.X_OK):
        return ""
    if case_figures[0] == "savings":
        start = time.monotonic()
        try:
            passes = subprocess.run([tool, "--bare-savings"] + list(case_figures[1:]), capture_output=True, text=True,
                                    timeout=max(1.0, 10 * slowest_run)).stdout.strip()
        except subprocess.TimeoutExpired:
            return f"  [bare passes: more than {10 * slowest_run:.3f} s]"
        return f"  [bare {passes} passes {time.monotonic() - start:.3f} s]"
    _, d, r, p = case_figures
    out = subprocess.run([tool, d, r, p], capture_output=True, text=True, timeout=120).stdout.strip()
    return f"  [{out}]" if out else ""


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
    bare = [os.path.join(args.build_dir, "zins-bare-schedule"), "--bare"]
    for name, debt, rate, payment in RATIO_LOANS:
        months = subprocess.run(bare + [debt, rate, payment], check=True, capture_output=True,
                                text=True).stdout.strip()
        whole, alone = interleaved([[replay(args.build_dir), "--text", loan(debt, rate, payment)],
                                    bare + [debt, rate, payment]], args.runs)
        print(f"{name}, {months} months, {args.runs} starts each:")
        for label, times in (("zins-replay", whole), ("bare loop", alone)):
            print(f"  {label:12} min {times[0] * 1000:7.1f} ms  median {median(times) * 1000:7.1f} ms  "
                  f"max {times[-1] * 1000:7.1f} ms")
        print(f"  ratio        {median(whole) / median(alone):.2f} (medians), {whole[0] / alone[0]:.2f} (minima)")


def refine(args, cases, timings, run_all, deadline=None):
    """Rounds of refinement around the slowest timed inputs, until a round
    finds none slower than those it refined around, the rounds are spent, or
    the deadline passes. Adds the new inputs to cases and timings; returns
    the rounds run."""
    seen = {name for name, _, _ in cases}
    rounds = 0
    while rounds < args.rounds and (deadline is None or time.monotonic() < deadline):
        known = sorted((t for t in timings if t[2] is not None and math.isfinite(t[0])),
                       key=lambda t: t[0], reverse=True)
        if not known:
            break
        # The seeds: the slowest of each debt and payment (capital and
        # deposit), so that one family of near-equal times does not take
        # every place.
        seeds = []
        for _, _, figures in known:
            if len(seeds) == args.refine:
                break
            if all(figures[:2] + figures[3:] != seed[:2] + seed[3:] for seed in seeds):
                seeds.append(figures)
        fresh = []
        for figures in seeds:
            for refined in refinements(figures):
                case = case_of(refined)
                if case[0] not in seen:
                    seen.add(case[0])
                    fresh.append(case)
        if not fresh:
            break
        cases += fresh
        before = len(timings)
        run_all(fresh)
        rounds += 1
        # Done once no new input is slower than the slowest refined around:
        # the neighbourhoods of the slowest hold nothing slower.
        # (by more than 2 %, which is noise between starts)
        slowest_seed = min(t[0] for t in known if t[2] in seeds)
        if max((t[0] for t in timings[before:]), default=0) <= 1.02 * slowest_seed:
            break
    return rounds


def slowest(args):
    cases = [case for case in grid() if not args.only or case[0].startswith(args.only)]
    grid_size = len(cases)
    crashed = []
    timings = []
    if args.budget:
        # An even spread over the grid, in a fixed order, for half the budget;
        # refinement around its slowest for the rest.
        stride = 37
        order = [cases[(i * stride) % len(cases)] for i in range(len(cases))]
        deadline = time.monotonic() + args.budget
        spread_until = time.monotonic() + args.budget / 2

        def run_all(some, until=deadline):
            for name, keys, figures in some:
                left = until - time.monotonic()
                if left <= 0:
                    break
                try:
                    seconds = run_once(args.build_dir, keys, left)
                except RuntimeError as error:
                    crashed.append((name, str(error)))
                    continue
                if math.isfinite(seconds):  # one cut off by the budget tells nothing
                    timings.append((seconds, name, figures))
        run_all(order, spread_until)
        grid_run = len(timings)
        rounds = refine(args, cases, timings, run_all, deadline)
        runs = 1
    else:
        def one(case):
            name, keys, figures = case
            try:
                return (run_once(args.build_dir, keys, args.timeout), name, figures), None
            except RuntimeError as error:
                return None, (name, str(error))

        def run_all(some):
            with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
                for timing, crash in pool.map(one, some):
                    if timing:
                        timings.append(timing)
                    if crash:
                        crashed.append(crash)
        run_all(cases)
        grid_run = len(timings)
        rounds = refine(args, cases, timings, run_all)
        runs = args.runs if args.runs_given else 3
    timings.sort(key=lambda t: t[0], reverse=True)
    over = sum(1 for t in timings if 1 < t[0] < float("inf"))
    print(f"{len(timings)} inputs run ({grid_run} of the grid's {grid_size}, "
          f"{len(timings) - grid_run} more in {rounds} rounds of refinement)" +
          (f" within {args.budget} s" if args.budget else "") + f", {over} of them longer than 1 s; the slowest:")
    shown = timings[:args.show]
    savings_shown = [t for t in timings if t[1].startswith("savings")][:max(1, args.show // 5)]
    shown += [t for t in savings_shown if t not in shown]
    for seconds, name, figures in shown:
        if runs > 1 and math.isfinite(seconds):
            again = sorted(run_once(args.build_dir, keys, args.timeout)
                           for n, keys, f in cases if n == name for _ in range(runs))
            line = (f"  {again[0]:7.3f} / {again[len(again) // 2]:7.3f} / {again[-1]:7.3f} s  {name}"
                    f"{bare_ratio(args.build_dir, figures, again[-1])}")
        elif math.isfinite(seconds):
            line = f"  {seconds:7.3f} s  {name}"
        else:
            line = f"  {'cut off':>7}    {name} (still running when the time was up)"
        print(line)
        keys = next(k for n, k, f in cases if n == name)
        print(f"             {shlex.join([replay(args.build_dir), '--text', keys])}")
    for name, error in crashed:
        print(f"CRASHED: {name}: {error}")
    return 1 if crashed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", default="build")
    parser.add_argument("--runs", type=int)
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--show", type=int, default=15)
    parser.add_argument("--jobs", type=int, default=1, help="inputs run side by side in the first pass")
    parser.add_argument("--budget", type=float, help="the short form: seconds to spend")
    parser.add_argument("--refine", type=int, default=16, help="slowest: the inputs refined around each round (the slowest of each debt and payment)")
    parser.add_argument("--rounds", type=int, default=20, help="slowest: the most rounds of refinement")
    parser.add_argument("--only", choices=["loan", "savings"], help="slowest: the loans or the savings plans alone")
    parser.add_argument("what", choices=["figures", "slowest", "ratio"])
    args = parser.parse_args()
    args.runs_given = args.runs is not None
    if args.runs is None:
        args.runs = 20
    return {"figures": figures, "slowest": slowest, "ratio": ratio}[args.what](args)


if __name__ == "__main__":
    sys.exit(main())
