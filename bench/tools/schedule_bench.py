#!/usr/bin/python3
"""Whole-process figures of the schedules, headless (build/zins-replay --text).

  bench/tools/schedule_bench.py [--build-dir build] [--runs 20] figures
      the headline cases with hyperfine: min / median / max of the starts
  bench/tools/schedule_bench.py [--build-dir build | --node [build-web]] slowest [--jobs 1] [--save FILE]
      the search for slow inputs, natively (build/zins-replay) or as the
      page's engine under node (node --no-experimental-fetch
      DIR/zins-replay.js), each input a whole process, run once. First a
      grid over the whole float range of each figure (subnormals, the
      smallest normal, values next to powers of two and ten, the largest,
      payments and deposits that nearly cancel the interest); then rounds:
      for each debt and payment (capital and deposit) slower than
      --sweep-from (0.1 s natively, 0.4 s under node), first those of the
      grid, then those refinement brings to the first places, a sweep of the
      rate over its whole range (1E-45 to 9E+4, both signs: two rates a
      decade, then every rate of one significant digit and a log sweep in
      the decades of its slowest peaks and beside them); and
      around the slowest peaks of the rate (--peaks in each of the --refine
      slowest debts and payments) each figure's neighbours: the floats next
      to it, steps of 2^-20 to 1/16 of it, the decimals of one more digit
      up to three (-0.003: -0.0039 to -0.0021), and rates between it and
      its sweep's neighbours. A round that finds something slower brings a
      new peak or a new debt and payment and so another round; the search
      ends when the slowest are all swept and refined around. The report:
      how many inputs took longer than the limit (0.5 s natively, 1 s under
      node), then the slowest (--show) again --runs times (default 5),
      min / median / max, natively beside their bare arithmetic
      (build/zins-bare-schedule: for loans in the same process, for savings
      as a whole process of its own), each with the command that runs it.
      --save FILE writes them, with their times, for compare. Ctrl-C or
      a kill (SIGTERM) ends the search early and reports what it found.
      A full run here (15 cores, --jobs 5 to 7 pinned to 6 to 8 of them) takes
      about 4 minutes natively (38,030 inputs) and 24 under node (43,323); a
      run that crashes fails it
  bench/tools/schedule_bench.py (--build-dir A | --node A) --base-dir B compare FILE
      the inputs saved by slowest --save, each started in two builds in
      turn (A B A B, one round of warm-up, --runs of each, default 5):
      both medians, their ratio and the command of each
  bench/tools/schedule_bench.py [--build-dir build] [--runs 20] ratio
      long loans as a whole process (zins-replay) beside the bare month loop
      of the same loan as a whole process (build/zins-bare-schedule --bare:
      advanceMonth alone), started in turn: the times of both, their ratio
  bench/tools/schedule_bench.py [--build-dir build] slowest --budget 4
      the short form for the test suite: an even spread of the grid for half
      the budget in seconds, then the search around its slowest until the
      budget is spent, and no timing again; reports, never fails on time
      (only a run that crashes fails it)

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
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the tools
from search_inputs import coarse_rates, decade_of, decades_about, f32, next_up, pair_of, rates_in, refinements, \
    with_rates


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


def interleaved(commands, runs, warmup=2):
    """The sorted times in seconds of each command, started in turn (one
    start of each, then the next round), so that a change of load beside
    them falls on both alike; the first warmup rounds are not counted."""
    times = [[] for _ in commands]
    for round_ in range(runs + warmup):
        for i, command in enumerate(commands):
            start = time.perf_counter()
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
            if round_ >= warmup:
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


class Engine:
    """How an input runs, and its limit: the native build's zins-replay
    (half a second), or the page's engine, the WebAssembly build, under node
    (a second), each as a whole process."""

    def __init__(self, kind, directory):
        self.kind = kind
        self.directory = directory
        self.limit = 0.5 if kind == "native" else 1.0
        # Slow enough for a sweep of the rate: the most months take 0.16 s
        # natively, and node's start alone 0.08 s of its 0.5 s.
        self.slow = 0.1 if kind == "native" else 0.4
        self.program = os.path.join(directory, "zins-replay" if kind == "native" else "zins-replay.js")

    def command(self, keys):
        if self.kind == "native":
            return [self.program, "--text", keys]
        # Without the flag node's fetch takes the .wasm's path for an address.
        return ["node", "--no-experimental-fetch", self.program, "--text", keys]

    def describe(self):
        where = "natively" if self.kind == "native" else "under node"
        return f"{where} ({self.program}), limit {self.limit:g} s"

    def check(self):
        if not os.path.isfile(self.program):
            raise SystemExit(f"schedule_bench.py: no {self.program} (build it, or give --build-dir / --node)")


INTERRUPTED = "stopped by hand"


def run_once(engine, keys, timeout):
    """Seconds of one whole process, inf past the timeout; raises on a crash."""
    start = time.monotonic()
    try:
        result = subprocess.run(engine.command(keys), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                timeout=timeout)
    except subprocess.TimeoutExpired:
        return float("inf")
    seconds = time.monotonic() - start
    if result.returncode == -signal.SIGINT:
        raise RuntimeError(INTERRUPTED)
    if result.returncode != 0:
        raise RuntimeError(f"{os.path.basename(engine.program)} ended with {result.returncode}: "
                           f"{result.stderr.decode(errors='replace')[-400:].strip()}")
    return seconds


class Timed:
    """One input run once: its time (inf when cut off by --timeout)."""

    def __init__(self, seconds, name, keys, figures):
        self.seconds, self.name, self.keys, self.figures = seconds, name, keys, figures


class Runs:
    """Every input run so far, by name, and the crashes; runs new inputs
    --jobs side by side, none started after the deadline (one cut off by the
    deadline is dropped: it tells nothing)."""

    def __init__(self, engine, args, deadline=None):
        self.engine, self.args, self.deadline = engine, args, deadline
        self.by_name = {}
        self.crashed = []
        self.stopped = False

    def one(self, case):
        name, keys, figures = case
        timeout = self.args.timeout
        if self.deadline is not None:
            timeout = min(timeout, self.deadline - time.monotonic())
            if timeout <= 0:
                return None
        if self.stopped:
            return None
        try:
            seconds = run_once(self.engine, keys, timeout)
        except RuntimeError as error:
            if not self.stopped and not str(error).endswith(INTERRUPTED):
                self.crashed.append((name, keys, str(error)))
            return None
        if not math.isfinite(seconds) and timeout < self.args.timeout:
            return None
        return Timed(seconds, name, keys, figures)

    def run(self, cases):
        fresh = []
        for case in cases:
            if case[0] not in self.by_name:
                self.by_name[case[0]] = None  # claimed: run once only
                fresh.append(case)
        count = 0
        pool = concurrent.futures.ThreadPoolExecutor(max_workers=self.args.jobs)
        try:
            for timed in pool.map(self.one, fresh):
                if timed:
                    self.by_name[timed.name] = timed
                    count += 1
        except KeyboardInterrupt:
            # Stopped by hand: the runs under way end with it (they share
            # the terminal's signal), none starts after it.
            self.stopped = True
            pool.shutdown(wait=True, cancel_futures=True)
            raise
        pool.shutdown()
        return count

    def timed(self):
        """The inputs run, slowest first."""
        return sorted((t for t in self.by_name.values() if t), key=lambda t: t.seconds, reverse=True)


def local_peaks(results):
    """The inputs of one debt and payment slower than the rates next to
    them (in the rate's order): one per family of slow rates."""
    ordered = sorted(results, key=lambda t: f32(t.figures[2]))
    return [t for i, t in enumerate(ordered)
            if (i == 0 or t.seconds >= ordered[i - 1].seconds) and
            (i + 1 == len(ordered) or t.seconds >= ordered[i + 1].seconds)]


def search(runs, args, progress, counts):
    """Rounds of sweeps and refinement after the grid. The first round
    sweeps the rate over its whole range for every debt and payment
    (capital and deposit) of the grid slower than --sweep-from seconds
    (at most --pairs), later rounds for those of the --refine // 4
    slowest not swept yet; each round refines around the slowest peaks not
    refined yet: in each of the --refine slowest debts and payments, the
    --peaks slowest of its rates that are slower than the rates beside
    them. It ends when the slowest debts and payments are all swept and
    their peaks all refined around: a round that finds something slower
    brings a new peak or a new debt and payment, and so another round.
    Counts the rounds run and the inputs of sweeps and of refinement in
    counts, as it goes."""
    swept_pairs, refined = set(), set()
    came_from = {}  # the time of the input a refinement was found about, by name
    while counts["rounds"] < args.rounds and (runs.deadline is None or time.monotonic() < runs.deadline):
        by_pair = {}
        for t in runs.timed():
            # A neighbour counts only when it is slower than the input it
            # was found about by more than the noise between starts;
            # otherwise the search would wander over a plateau of equal
            # times for ever.
            if t.name in came_from and t.seconds <= (1 + args.noise) * came_from[t.name]:
                continue
            if t.figures is not None and math.isfinite(t.seconds):
                by_pair.setdefault(pair_of(t.figures), []).append(t)
        pairs = list(by_pair)  # slowest first: timed() is
        # Every slow one of the grid (at most --pairs); after that those
        # that refinement brings to the first places (a quarter of
        # --refine), so that the neighbours of one family do not each take
        # a sweep.
        top = pairs[:args.pairs if counts["rounds"] == 0 else max(1, args.refine // 4)]
        to_sweep = [p for p in top
                    if p not in swept_pairs and by_pair[p][0].seconds >= (args.sweep_from or runs.engine.slow)]
        seeds = []
        for p in pairs[:args.refine]:
            peaks = sorted(local_peaks(by_pair[p]), key=lambda t: t.seconds, reverse=True)[:args.peaks]
            seeds += [t for t in peaks if t.name not in refined]
        if not to_sweep and not seeds:
            break
        around = []
        for t in seeds:
            for f in refinements(t.figures):
                around.append(case_of(f))
                came_from.setdefault(around[-1][0], t.seconds)
        refined.update(t.name for t in seeds)
        swept_pairs.update(to_sweep)
        for p in to_sweep:
            progress(f"  the rate to sweep for {case_of(by_pair[p][0].figures)[0]}")
        counts["refinement"] += runs.run(around)
        # The sweep: two rates a decade over the whole range, then every
        # typed rate and a log sweep in the decades of its --peaks slowest
        # peaks and beside them (not every slow decade: many debts and
        # payments take the most months at every tiny rate alike).
        counts["sweeps"] += runs.run([case_of(f) for p in to_sweep for f in with_rates(by_pair[p][0].figures, coarse_rates())])
        of_pair = {}
        for t in runs.timed():
            if t.figures is not None and pair_of(t.figures) in swept_pairs:
                of_pair.setdefault(pair_of(t.figures), []).append(t)
        fine = []
        for p in to_sweep:
            peaks = sorted(local_peaks(of_pair[p]), key=lambda t: t.seconds, reverse=True)[:args.peaks]
            decades = {decade_of(t.figures[2]) for t in peaks}
            fine += [case_of(f) for f in with_rates(by_pair[p][0].figures, rates_in(decades_about(decades)))]
        counts["sweeps"] += runs.run(fine)
        counts["rounds"] += 1
        slowest = runs.timed()[0]
        progress(f"round {counts['rounds']}: {len(seeds)} peaks refined around, {len(to_sweep)} rate sweeps; "
                 f"{counts['sweeps'] + counts['refinement']} inputs beyond the grid; the slowest {slowest.seconds:.3f} s {slowest.name}")


def slowest(args):
    engine = Engine("node", args.node) if args.node else Engine("native", args.build_dir)
    engine.check()
    cases = [case for case in grid() if not args.only or case[0].startswith(args.only)]
    began = time.monotonic()
    quiet = args.budget is not None

    def progress(line):
        if not quiet:
            print(f"[{time.monotonic() - began:6.0f} s] {line}", file=sys.stderr, flush=True)

    # Ctrl-C or a kill ends the search, not the report of what it found.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    counts = {"rounds": 0, "sweeps": 0, "refinement": 0}
    stopped = ""
    if args.budget:
        # An even spread over the grid, in a fixed order, for half the
        # budget; the search around its slowest for the rest.
        stride = 37
        order = [cases[(i * stride) % len(cases)] for i in range(len(cases))]
        runs = Runs(engine, args, time.monotonic() + args.budget / 2)
    else:
        order = cases
        runs = Runs(engine, args)
    try:
        runs.run(order)
        grid_run = len(runs.timed())
        runs.deadline = began + args.budget if args.budget else None
        if grid_run:
            progress(f"grid: {grid_run} inputs, the slowest {runs.timed()[0].seconds:.3f} s {runs.timed()[0].name}")
        search(runs, args, progress, counts)
    except KeyboardInterrupt:
        stopped = " (stopped by hand)"
        grid_names = {n for n, _, _ in cases}
        grid_run = sum(1 for t in runs.timed() if t.name in grid_names)
        runs.stopped = False  # the report's runs are not stopped
    if not runs.timed():
        raise SystemExit("schedule_bench.py: no input ran")
    timed = runs.timed()
    elapsed = time.monotonic() - began
    over = sum(1 for t in timed if t.seconds > engine.limit)
    print(f"{engine.describe()}: {len(timed)} inputs run in {elapsed:.0f} s with {args.jobs} side by side "
          f"({grid_run} of the grid's {len(cases)}, {counts['sweeps']} in rate sweeps, {counts['refinement']} in "
          f"refinement, {counts['rounds']} rounds){stopped}" + (f" within {args.budget} s" if args.budget else "") +
          f"; {over} above the limit in their single run. The slowest" +
          (f", again {args.runs} times each, min / median / max:" if args.runs > 1 else ":"))
    shown = timed[:args.show]
    # One family often takes every place: the slowest of the other debts
    # (capitals), and of the savings plans, too.
    firsts = {t.figures[:2] for t in shown if t.figures}
    for t in timed:
        if len(shown) >= args.show + max(1, args.show // 3):
            break
        if t.figures and t.figures[:2] not in firsts:
            firsts.add(t.figures[:2])
            shown.append(t)
    savings_shown = [t for t in timed if t.name.startswith("savings")][:max(1, args.show // 5)]
    shown += [t for t in savings_shown if t not in shown]
    saved = []
    over_median = 0
    for t in shown:
        entry = {"name": t.name, "keys": t.keys, "seconds": t.seconds}
        if args.runs > 1 and math.isfinite(t.seconds):
            again = sorted(run_once(engine, t.keys, args.timeout) for _ in range(args.runs))
            entry.update(median=median(again), times=again)
            over_median += median(again) > engine.limit
            bare = bare_ratio(engine.directory, t.figures, again[-1]) if engine.kind == "native" else ""
            line = f"  {again[0]:7.3f} / {median(again):7.3f} / {again[-1]:7.3f} s  {t.name}{bare}"
        elif math.isfinite(t.seconds):
            line = f"  {t.seconds:7.3f} s  {t.name}"
        else:
            line = f"  {'cut off':>7}    {t.name} (still running after {args.timeout:g} s)"
        print(line)
        print(f"             {shlex.join(engine.command(t.keys))}")
        saved.append(entry)
    if args.runs > 1:
        print(f"{over_median} of these above the limit of {engine.limit:g} s by their median")
    if args.save:
        with open(args.save, "w") as out:
            json.dump({"engine": engine.kind, "program": engine.program, "limit": engine.limit,
                       "inputs": saved}, out, indent=1)
    for name, keys, error in runs.crashed:
        print(f"CRASHED: {name}: {error}\n             {shlex.join(engine.command(keys))}")
    return 1 if runs.crashed else 0


def compare(args):
    """A saved list of inputs timed in two builds started in turn (A B A B),
    --runs starts each after one of warm-up: both medians, their ratio and
    the command of each."""
    kind = "node" if args.node else "native"
    a = Engine(kind, args.node or args.build_dir)
    if not args.base_dir:
        raise SystemExit("schedule_bench.py: compare needs --base-dir (the build to compare with)")
    b = Engine(kind, args.base_dir)
    a.check()
    b.check()
    try:
        inputs = json.load(open(args.file))["inputs"]
    except (OSError, ValueError, KeyError) as error:
        raise SystemExit(f"schedule_bench.py: cannot read the saved inputs in {args.file}: {error}")
    print(f"{len(inputs)} inputs {'under node' if args.node else 'natively'}, {args.runs} starts of each build in "
          f"turn, medians (min-max); A {a.program}, B {b.program}, limit {a.limit:g} s")
    over = [0, 0]
    for entry in inputs:
        times = interleaved([a.command(entry["keys"]), b.command(entry["keys"])], args.runs, warmup=1)
        over[0] += median(times[0]) > a.limit
        over[1] += median(times[1]) > b.limit
        print(f"  {entry['name']}")
        for label, engine, t in (("A", a, times[0]), ("B", b, times[1])):
            print(f"    {label} {median(t):7.3f} s ({t[0]:.3f}-{t[-1]:.3f})  {shlex.join(engine.command(entry['keys']))}")
        print(f"    A/B {median(times[0]) / median(times[1]):.2f}")
    print(f"above the limit by their median: A {over[0]}, B {over[1]} of {len(inputs)}")
    return 0


COMMANDS = ["figures", "slowest", "ratio", "compare"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", default="build", help="the native build (zins-replay, zins-bare-schedule)")
    parser.add_argument("--node", nargs="?", const="build-web", metavar="DIR",
                        help="slowest, compare: run the page's engine DIR/zins-replay.js under node (DIR: build-web)")
    parser.add_argument("--base-dir", metavar="DIR", help="compare: the build to compare with (B)")
    parser.add_argument("--runs", type=int, help="starts of each timing (figures, ratio: 20; slowest, compare: 5)")
    parser.add_argument("--timeout", type=float, default=30, help="slowest: seconds before a run is cut off")
    parser.add_argument("--show", type=int, default=15, help="slowest: the inputs reported")
    parser.add_argument("--jobs", type=int, default=1, help="slowest: inputs run side by side")
    parser.add_argument("--budget", type=float, help="slowest: the short form, seconds to spend")
    parser.add_argument("--save", metavar="FILE", help="slowest: write the inputs reported, with their times")
    parser.add_argument("--pairs", type=int, default=400,
                        help="slowest: the most debts and payments (capital and deposits) of the grid whose rate is swept")
    parser.add_argument("--sweep-from", type=float, metavar="SECONDS",
                        help="slowest: sweep only debts and payments slower than this (0.1 s natively, 0.4 s under node)")
    parser.add_argument("--refine", type=int, default=16,
                        help="slowest: the slowest debts and payments whose peaks are refined around")
    parser.add_argument("--peaks", type=int, default=3, help="slowest: the peaks refined around in each")
    parser.add_argument("--noise", type=float, default=0.03,
                        help="slowest: a neighbour slower than its input by no more than this share is the same")
    parser.add_argument("--rounds", type=int, default=30, help="slowest: the most rounds of sweeps and refinement")
    parser.add_argument("--only", choices=["loan", "savings"], help="slowest: the loans or the savings plans alone")
    parser.add_argument("what", choices=COMMANDS)
    parser.add_argument("file", nargs="?", help="compare: the inputs saved by slowest --save")
    # "--node slowest" means node's default build, not a build named slowest.
    argv = sys.argv[1:]
    for i, word in enumerate(argv):
        if word == "--node" and i + 1 < len(argv) and argv[i + 1] in COMMANDS:
            argv.insert(i + 1, "build-web")
            break
    args = parser.parse_args(argv)
    if args.runs is None:
        args.runs = {"slowest": 1 if args.budget else 5, "compare": 5}.get(args.what, 20)
    if args.what == "compare" and not args.file:
        parser.error("compare needs the file of inputs that slowest --save wrote")
    try:
        return {"figures": figures, "slowest": slowest, "ratio": ratio, "compare": compare}[args.what](args)
    except subprocess.CalledProcessError as error:
        print(f"schedule_bench.py: {shlex.join(error.cmd)} ended with {error.returncode}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
