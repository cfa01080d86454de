#!/usr/bin/env python3
"""zins-replay of another platform against the native one, screen and tones.

Runs every key script of the repository (*.keys, lines joined, # comments
left out) and a number of random loans and savings plans through both
runners with --text --tones and reports every plan whose output differs.
Exit status 0 when nothing differs, 1 otherwise.

The plans go to the runners in chunks, one zins-replay --batch process a
chunk and runner, each plan run from a fresh program start; a plan's exit
status, standard output and standard error are compared as a process of its
own gives them. --one-per-plan starts a process for every plan instead.

  tests/cross_replay_diff.py --native build/zins-replay \\
      --other 'qemu-aarch64-static -L /usr/aarch64-linux-gnu build-aarch64/zins-replay' \\
      --plans 2000 [--seed 13] [--jobs 2] [--chunk 150] [--one-per-plan]
  tests/cross_replay_diff.py --other 'node --no-experimental-fetch build-web/zins-replay.js' --plans 10000
"""
import argparse
import concurrent.futures
import pathlib
import random
import shlex
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent


def repository_scripts():
    scripts = []
    for path in sorted(ROOT.rglob("*.keys")):
        if any(part.startswith("build") for part in path.relative_to(ROOT).parts):
            continue
        lines = [line for line in path.read_text(encoding="utf-8").splitlines() if not line.startswith("#")]
        scripts.append((str(path.relative_to(ROOT)), "".join(lines)))
    return scripts


def rate(rng):
    # Whole-number rates are where a wider evaluation type showed.
    kind = rng.random()
    if kind < 0.5:
        return str(rng.randint(1, 15))
    if kind < 0.8:
        return f"{rng.randint(0, 14)}.{rng.choice(['25', '5', '75', '9', '125', '05'])}"
    return f"{rng.uniform(0.01, 20):.{rng.randint(1, 4)}f}"


def amount(rng, low_digits, high_digits):
    value = rng.randint(10 ** low_digits, 10 ** high_digits)
    kind = rng.random()
    if kind < 0.15:
        return f"{value / 10 ** (len(str(value)) - 3):.2f}E+{len(str(value)) - 3}".replace(".00E", "E")
    if kind < 0.3:
        return f"{value}.{rng.randint(0, 99):02d}"
    return str(value)


def loan(rng):
    debt = amount(rng, 3, 7)
    annual = rate(rng)
    interest = float(debt) * float(annual) / 1200
    payment = max(1, int(interest * rng.uniform(1.02, 6)) + rng.randint(1, 50))
    return (f"loan {debt} / {annual} % / {payment}",
            f"1{debt}{{Enter}}{annual}{{Enter}}{payment}{{Enter}}{rng.randint(1, 12)}{{Enter}}"
            f"{rng.randint(1990, 2030)}{{Enter}}")


def savings(rng):
    capital = amount(rng, 2, 7)
    annual = rate(rng)
    deposit = rng.choice(["0", str(rng.randint(1, 5000)), f"{rng.randint(1, 999)}.{rng.randint(0, 99):02d}"])
    start_year = rng.randint(1990, 2025)
    end_year = start_year + rng.randint(1, 40)
    start_month, end_month = rng.randint(1, 12), rng.randint(1, 12)
    return (f"savings {capital} / {annual} % / {deposit} from {start_month}/{start_year} to {end_month}/{end_year}",
            f"2{capital}{{Enter}}{annual}{{Enter}}{deposit}{{Enter}}{start_month}{{Enter}}{start_year}{{Enter}}"
            f"{end_month}{{Enter}}{end_year}{{Enter}}")


def random_plans(count, seed):
    rng = random.Random(seed)
    # The two plans that differed with a 113-bit evaluation type.
    plans = [("savings 331558 / 3 % / 27 from 1/2005 to 7/2025",
              "2331558{Enter}3{Enter}27{Enter}1{Enter}2005{Enter}7{Enter}2025{Enter}"),
             ("loan 1.91E+06 / 8 % / 13516 from 11/2005", "11.91E+06{Enter}8{Enter}13516{Enter}11{Enter}2005{Enter}")]
    while len(plans) < count:
        plans.append(loan(rng) if len(plans) % 2 == 0 else savings(rng))
    return plans[:count]


def run(command, keys):
    result = subprocess.run(command + ["--text", "--tones", keys], capture_output=True, timeout=600)
    return result.returncode, result.stdout, result.stderr


def run_batch(command, scripts):
    """Each script's (exit status, stdout, stderr) from one zins-replay --batch,
    or None when the batch itself failed or its frames do not add up."""
    if any("\0" in keys for keys in scripts):
        return None  # a NUL ends a script in the batch; such a script goes alone
    data = b"".join(keys.encode("utf-8") + b"\0" for keys in scripts)
    result = subprocess.run(command + ["--text", "--tones", "--batch"], input=data, capture_output=True,
                            timeout=600 + 10 * len(scripts))
    if result.returncode != 0 or result.stderr:
        return None
    runs, out, at = [], result.stdout, 0
    while at < len(out):
        end = out.find(b"\n", at)
        fields = out[at:end].split(b" ") if end >= 0 else []
        if len(fields) != 4 or fields[0] != b"zins-replay-batch" or not all(f.isdigit() for f in fields[1:]):
            return None
        status, out_length, err_length = (int(f) for f in fields[1:])
        at = end + 1
        if at + out_length + err_length > len(out):
            return None
        runs.append((status, out[at:at + out_length], out[at + out_length:at + out_length + err_length]))
        at += out_length + err_length
    return runs if len(runs) == len(scripts) else None


def compare_chunk(native, other, chunk):
    """Whether each case of the chunk gives the same on both runners; a chunk
    whose batch fails on either runner is run again one process a plan, so that
    a crash or a hang is caught and named as before."""
    scripts = [keys for _, keys in chunk]
    native_runs, other_runs = run_batch(native, scripts), run_batch(other, scripts)
    if native_runs is None or other_runs is None:
        return [run(native, keys) == run(other, keys) for keys in scripts]
    return [a == b for a, b in zip(native_runs, other_runs)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--native", default=str(ROOT / "build" / "zins-replay"))
    parser.add_argument("--other", required=True, help="the other runner's command line")
    parser.add_argument("--plans", type=int, default=2000, help="random loans and savings plans")
    parser.add_argument("--seed", type=int, default=13)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--chunk", type=int, default=150, help="plans a batch process runs")
    parser.add_argument("--one-per-plan", action="store_true", help="a process for every plan, no batches")
    args = parser.parse_args()
    native, other = shlex.split(args.native), shlex.split(args.other)

    cases = repository_scripts() + random_plans(args.plans, args.seed)

    def compare(chunk):
        if args.one_per_plan:
            return [run(native, keys) == run(other, keys) for _, keys in chunk]
        return compare_chunk(native, other, chunk)

    size = 1 if args.one_per_plan else max(1, args.chunk)
    chunks = [cases[at:at + size] for at in range(0, len(cases), size)]
    differing = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for chunk, sames in zip(chunks, pool.map(compare, chunks)):
            differing.extend(case for case, same in zip(chunk, sames) if not same)
    scripts = len(cases) - args.plans
    print(f"cross_replay_diff: {scripts} key scripts and {args.plans} random plans, "
          f"{len(differing)} differ ({' '.join(other[:1])})")
    for name, keys in differing[:20]:
        print(f"  differs: {name}: {keys}")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
