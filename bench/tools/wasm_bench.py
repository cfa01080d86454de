#!/usr/bin/python3
"""The software type under node against the same type natively: the 10^6-month
loan (1,000,000 EUR at 1E-30 %, 1 EUR a month) as a whole process of
zins-replay, side by side in one run.

  bench/tools/wasm_bench.py [--runs 10] [--native build-soft] [--wasm build-web] [--keys KEYS]
  bench/tools/wasm_bench.py --arithmetic [--runs 4] [--x87 build] [--native build-soft]

native: build-soft/zins-replay (preset soft-wide: x86-64 with the software
type forced); wasm: node build-web/zins-replay.js (preset web, beside the page). Starts
alternate, so that a loaded machine weighs on both alike. Prints min / median
/ max of each, the same for a start without keys, and the ratios of the
medians and of the loan less the start.

--keys: the same for another input, its keys as zins-replay --text takes
them, e.g. a heavy loan:
  --keys '13.4028235E+38{Enter}-0.003{Enter}1000{Enter}1{Enter}2006{Enter}'

--arithmetic: the months' arithmetic alone, the software type natively
against the x87 unit: zins-bench's scheduleArithmeticOnly (advanceMonth, its
constants worked out each month) and scheduleMonthStepOnly (the month as the
schedule runs it, its constants taken once), 5 repetitions each, of
build-soft and of build, started in turn --runs times; the medians of each
start, and the ratio of their medians. A measurement, not a test.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time

LOAN = "1" + "".join(f + "{Enter}" for f in ["1000000", "1E-30", "1", "1", "2006"])


def seconds(command):
    start = time.monotonic()
    status = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    if status != 0:
        sys.exit(f"wasm_bench.py: {' '.join(command[:-1])} failed (status {status})")
    return time.monotonic() - start


BENCHES = {"scheduleArithmeticOnly": "advanceMonth", "scheduleMonthStepOnly": "MonthStep once"}


def month_ns(build):
    """The medians of zins-bench's month benchmarks in one start, ns a month."""
    output = subprocess.run([os.path.join(build, "zins-bench"), "--benchmark_filter=" + "|".join(BENCHES),
                             "--benchmark_repetitions=5", "--benchmark_format=json"],
                            check=True, capture_output=True, text=True).stdout
    medians = {}
    for entry in json.loads(output)["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            assert entry["time_unit"] == "ms"
            medians[entry["run_name"]] = entry["real_time"]  # ms for 10^6 months: ns a month
    if set(medians) != set(BENCHES):
        raise RuntimeError(f"{build}/zins-bench gave no median of {set(BENCHES) - set(medians)}")
    return medians


def arithmetic(args):
    builds = {"x87 unit (long double)": args.x87, "software type": args.native}
    times = {(name, bench): [] for name in builds for bench in BENCHES}
    for _ in range(args.runs):
        for name, build in builds.items():
            for bench, value in month_ns(build).items():
                times[(name, bench)].append(value)
    for bench, label in BENCHES.items():
        for name in builds:
            values = sorted(times[(name, bench)])
            print(f"{label:15} {name:24} a month: medians {' '.join(f'{v:.1f}' for v in values)} ns")
        x87, soft = (statistics.median(times[(name, bench)]) for name in builds)
        print(f"{label:15} software type / x87 unit (median of the medians): {soft / x87:.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int)
    parser.add_argument("--native", default="build-soft")
    parser.add_argument("--wasm", default="build-web")
    parser.add_argument("--arithmetic", action="store_true")
    parser.add_argument("--x87", default="build")
    parser.add_argument("--keys", default=LOAN, help="the input timed (default: the 10^6-month loan)")
    args = parser.parse_args()
    if args.arithmetic:
        args.runs = args.runs or 4
        return arithmetic(args)
    args.runs = args.runs or 10
    env = dict(os.environ, NODE_PATH=os.environ.get("NODE_PATH", "/usr/share/nodejs"))
    runners = {
        "native, software type": [os.path.join(args.native, "zins-replay"), "--text"],
        "WebAssembly under node": ["node", "--no-experimental-fetch", os.path.join(args.wasm, "zins-replay.js"), "--text"],
    }
    for program in (runners["native, software type"][0], runners["WebAssembly under node"][2]):
        if not os.path.isfile(program):
            sys.exit(f"wasm_bench.py: {program} is missing (build it first)")
    times = {(name, what): [] for name in runners for what in ("loan", "start")}
    os.environ.update(env)
    for _ in range(args.runs):
        for name, command in runners.items():
            times[(name, "loan")].append(seconds(command + [args.keys]))
            times[(name, "start")].append(seconds(command + [""]))
    medians = {}
    for (name, what), values in times.items():
        medians[(name, what)] = statistics.median(values)
        input_name = "10^6-month loan" if args.keys == LOAN else "the keys"
        label = f"{name}, {input_name if what == 'loan' else 'start, no keys'}"
        print(f"{label:48} min {min(values) * 1000:7.1f} ms  median {medians[(name, what)] * 1000:7.1f} ms  "
              f"max {max(values) * 1000:7.1f} ms  ({len(values)} starts)")
    native, wasm = runners
    whole = medians[(wasm, "loan")] / medians[(native, "loan")]
    loan_only = ((medians[(wasm, "loan")] - medians[(wasm, "start")]) /
                 (medians[(native, "loan")] - medians[(native, "start")]))
    print(f"WebAssembly / native, whole process (medians): {whole:.2f}")
    print(f"WebAssembly / native, the loan less the start: {loan_only:.2f}")


if __name__ == "__main__":
    sys.exit(main())
