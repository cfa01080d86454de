#!/usr/bin/python3
"""The Windows programs of build-windows/ under Wine, against the Linux ones of build/.

  wine_test.py [--windows-dir build-windows] [--linux-dir build] CASE...
  cases:
    prepare  the Wine prefix (build-windows/wine/), made once and kept; no
             dialog can open in it (no crash dialog, no Mono or Gecko
             installer); a wineserver kept running for the cases that follow
    plan     zins-plan.exe gives what zins-plan gives (status, output and
             error bytes) for a table of arguments and random plans
    console  the texts of --help and --version, bad arguments, a full disk, an
             umlaut in a key file's name and in a redirected plan's, the
             Windows build's own refusals (--png, --xlsx), all as on Linux
    window   zins.exe in an X window (Xvfb): its size, the menu's pixels as
             zins-replay --png shows them, a loan through its summary back to
             the menu, then RETURN, RETURN ends it with status 0
    stop     ends the wineserver that prepare started

zins-replay.exe's screens and tones are compared by tests/cross_replay_diff.py
(--other 'wine64 build-windows/zins-replay.exe'), with this environment:
WINEPREFIX, WINEDEBUG=-all, WINEDLLOVERRIDES="mscoree,mshtml=" (./dev.sh sets it).
A case that fails says so in one line on stderr; exit status 1, 0 when all pass.
"""

import argparse
import concurrent.futures
import os
import pathlib
import random
import shutil
import subprocess
import sys
import tempfile
import time
import types

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

import desktop_test  # noqa: E402  (the window test's cases, reused for zins.exe)
from xsession import EXIT_LIMIT_S, Failure, Program, command  # noqa: E402

WINE = "/usr/lib/wine/wine64"          # Debian's wine64, not on PATH
WINESERVER = "/usr/lib/wine/wineserver"
PREPARE_LIMIT_S = 300                  # Wine's first start on two loaded cores
RUN_LIMIT_S = 120                      # one program run


def wine_environment():
    env = dict(os.environ)
    env.setdefault("WINEPREFIX", str(ROOT / "build-windows" / "wine"))
    env["WINEDEBUG"] = "-all"
    env["WINEARCH"] = "win64"
    # No Mono and no Gecko: Wine would offer to install them in a dialog.
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml="
    env.pop("DISPLAY", None)           # console cases: no window can open
    env.pop("WAYLAND_DISPLAY", None)
    return env


def run(args, env, stdin=b"", cwd=None):
    try:
        done = subprocess.run(args, input=stdin, capture_output=True, env=env, cwd=cwd, timeout=RUN_LIMIT_S)
    except subprocess.TimeoutExpired:
        raise Failure(f"{' '.join(map(str, args))} did not end within {RUN_LIMIT_S} s")
    return done.returncode, done.stdout, done.stderr


class Runs:
    """The two builds' programs: Linux's directly, Windows's under Wine."""

    def __init__(self, args):
        self.linux, self.windows = args.linux_dir, args.windows_dir
        self.env = wine_environment()

    def linux_run(self, program, arguments, **kw):
        return run([str(self.linux / program)] + arguments, self.env, **kw)

    def windows_run(self, program, arguments, **kw):
        args = [WINE, str(self.windows / f"{program}.exe")] + arguments
        status, out, err = run(args, self.env, **kw)
        if status != 0 and not out and not err:
            # A failure of ours always says why in a line; a run with neither
            # output nor a word is Wine's start gone wrong under load (seen
            # once in some thousand runs on two cores): once more, and said.
            print(f"     note: Wine ran {program}.exe {' '.join(arguments)} to status {status} without "
                  "a word; run once more", file=sys.stderr)
            status, out, err = run(args, self.env, **kw)
        return status, out, err

    def same(self, program, arguments, **kw):
        """Nothing when both give the same status, output and error bytes, else what differs."""
        linux, windows = self.linux_run(program, arguments, **kw), self.windows_run(program, arguments, **kw)
        if linux == windows:
            return None
        parts = [name for name, a, b in zip(("status", "output", "error output"), linux, windows) if a != b]
        return (f"{program} {' '.join(arguments)}: {', '.join(parts)} differ "
                f"(Linux {linux[0]} {linux[2][:200]!r}, Windows {windows[0]} {windows[2][:200]!r})")


# -- prepare, stop ---------------------------------------------------------

def case_prepare(runs):
    prefix = pathlib.Path(runs.env["WINEPREFIX"])
    ready = prefix / ".zins-ready"
    if not ready.exists():
        shutil.rmtree(prefix, ignore_errors=True)  # a start broken off half-way
        started = time.monotonic()
        status, _, err = run_limited([WINE, "wineboot", "--init"], runs.env, PREPARE_LIMIT_S)
        if status != 0:
            raise Failure(f"wineboot --init ended with status {status}: {err[-500:]!r}")
        # A crashing program prints its backtrace and ends instead of waiting in a dialog.
        status, _, err = run_limited([WINE, "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog",
                                      "/t", "REG_DWORD", "/d", "0", "/f"], runs.env, PREPARE_LIMIT_S)
        if status != 0:
            raise Failure(f"reg add ShowCrashDialog ended with status {status}: {err[-500:]!r}")
        run_limited([WINESERVER, "-w"], runs.env, PREPARE_LIMIT_S)
        ready.write_text("wineboot --init done\n")
        print(f"     the Wine prefix {prefix} made in {time.monotonic() - started:.1f} s")
    # One wineserver for all the runs that follow: each start then costs a
    # fraction of a second instead of seconds. It ends 120 s after the last.
    # (Its output goes nowhere: the server it leaves running would hold a pipe
    # open. A server still running from an earlier run of this prefix ends first.)
    run_limited([WINESERVER, "-k"], runs.env, 60)
    try:
        status = subprocess.run([WINESERVER, "-p120"], env=runs.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60).returncode
    except subprocess.TimeoutExpired:
        raise Failure("wineserver -p120 did not end within 60 s")
    if status != 0:
        raise Failure(f"wineserver -p120 ended with status {status}")
    # The first program of a session starts Wine's services, which keep its
    # standard handles as long as the server runs: a program whose output is
    # nobody's, so that no later run waits on a pipe they hold.
    try:
        status = subprocess.run([WINE, "cmd", "/c", "exit"], env=runs.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                timeout=PREPARE_LIMIT_S).returncode
    except subprocess.TimeoutExpired:
        raise Failure(f"Wine's services did not start within {PREPARE_LIMIT_S} s")
    if status != 0:
        raise Failure(f"the first program in the Wine prefix ended with status {status}")


def case_stop(runs):
    run_limited([WINESERVER, "-k"], runs.env, 60)


def run_limited(args, env, limit):
    try:
        done = subprocess.run(args, capture_output=True, env=env, timeout=limit, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        raise Failure(f"{' '.join(args)} did not end within {limit} s")
    return done.returncode, done.stdout, done.stderr


# -- plan ------------------------------------------------------------------

# Arguments whose answers the Linux tests check: usage, errors, warnings and
# every output form but the workbook (the Windows build has none, see console).
PLAN_ARGUMENTS = [
    "", "--csv", "-h", "leasing 1 2 3", "kredit 10000 6 500 1", "sparen 1000 3.75 50 3 2006 11 2010 1",
    "--csv=semikolon kredit 1 2 3 4 5", "kredit 10000 6 50 1 2006", "kredit 9900 5 41 1 2006",
    "kredit 10000 0 500 1 2006", "kredit 10000 6 500 Januar 2006", "sparen Null 3 50 1 2006 1 2007",
    "kredit 10000 5,25 500 1 2006", "sparen 0,5 3 50 1 2006 1 2007",
    "--csv kredit 10000 6 500 13 2006", "--csv kredit 10000 6 500 -2 2006", "--csv kredit 10000 6 500 1.5 2006",
    "--csv sparen 1000 3 50 1.5 2006 13 2007", "--csv sparen 1000 3 50 11 2010 3 2006",
    "kredit 5000 4.9 250.10 1 2025", "--csv kredit 5000 4.9 250.10 1 2025", "--csv=point kredit 1E4 5 200 2 2006",
    "--jahre kredit 250000 3.5 1100 7 2024", "--jahre --csv sparen 1000 3.75 50 3 2006 11 2060",
    "--csv kredit 1000000 1E-30 1 1 2006", "sparen 1E+30 15 5000 1 1990 12 2030",
]


def random_plan(rng):
    rate = rng.choice([str(rng.randint(1, 15)), f"{rng.uniform(0.01, 20):.{rng.randint(1, 4)}f}"])
    form = rng.choice(["", "--csv ", "--csv=point ", "--jahre "])
    if rng.random() < 0.5:
        debt = rng.randint(1000, 10 ** 7)
        payment = max(1, int(debt * float(rate) / 1200 * rng.uniform(1.02, 6)) + rng.randint(1, 50))
        return f"{form}kredit {debt} {rate} {payment} {rng.randint(1, 12)} {rng.randint(1990, 2030)}"
    start = rng.randint(1990, 2025)
    deposit = rng.choice(["0", str(rng.randint(1, 5000)), f"{rng.randint(1, 999)}.{rng.randint(0, 99):02d}"])
    return (f"{form}sparen {rng.randint(100, 10 ** 7)} {rate} {deposit} {rng.randint(1, 12)} {start} "
            f"{rng.randint(1, 12)} {start + rng.randint(1, 40)}")


def case_plan(runs, plans=300, seed=34, jobs=2):
    rng = random.Random(seed)
    cases = [arguments.split() for arguments in PLAN_ARGUMENTS]
    cases += [random_plan(rng).split() for _ in range(plans)]
    cases.append(["sparen", "1000", "3", "", "1", "2006", "1", "2007"])  # an empty argument
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        differing = [d for d in pool.map(lambda arguments: runs.same("zins-plan", arguments), cases) if d]
    if differing:
        raise Failure(f"{len(differing)} of {len(cases)} zins-plan runs differ; " + "; ".join(differing[:3]))
    print(f"     {len(cases)} zins-plan runs the same")


# -- console ---------------------------------------------------------------

def case_console(runs):
    problems = []

    def same(program, arguments, **kw):
        problem = runs.same(program, arguments, **kw)
        if problem:
            problems.append(problem)

    for program in ("zins", "zins-replay", "zins-plan"):
        for arguments in (["--help"], ["--version"], ["--unbekannt"], ["--help", "x"]):
            same(program, arguments)
    same("zins-replay", ["--text", "--tones", "1ä{Enter}ö"])            # umlauts as arguments
    same("zins-replay", ["--text", "--keys-file", "-"], stdin=b"2\r\n1{Enter}\x1a3{Enter}")  # bytes, not text

    work = pathlib.Path(tempfile.mkdtemp(prefix="zins-wine-"))
    try:
        keys = work / "Tastenfolge für Übungen.keys"
        keys.write_bytes("1ä{Enter}".encode())
        same("zins-replay", ["--text", "--keys-file", str(keys)])
        same("zins-replay", ["--keys-file", str(work / "gibt es nicht ö.keys")])
        # A full disk, and a plan written to a file whose name has umlauts:
        # the same bytes, no CR before the line ends.
        with open("/dev/full", "wb") as full:
            for program, arguments in (("zins-plan", ["kredit", "10000", "6", "500", "1", "2006"]),
                                       ("zins-replay", ["--text", ""]), ("zins", ["--version"])):
                linux = subprocess.run([str(runs.linux / program)] + arguments, stdout=full, stderr=subprocess.PIPE,
                                       env=runs.env, timeout=RUN_LIMIT_S)
                windows = subprocess.run([WINE, str(runs.windows / f"{program}.exe")] + arguments, stdout=full,
                                         stderr=subprocess.PIPE, env=runs.env, timeout=RUN_LIMIT_S)
                # The message up to its reason: zins-replay.exe learns no reason
                # from the C library there ("Schreib- oder Lesefehler").
                if (linux.returncode, linux.stderr.split(b": ")[:2], linux.stderr.count(b"\n")) != \
                        (windows.returncode, windows.stderr.split(b": ")[:2], windows.stderr.count(b"\n")):
                    problems.append(f"{program} on a full disk: Linux {linux.returncode} {linux.stderr!r}, "
                                    f"Windows {windows.returncode} {windows.stderr!r}")
        arguments = ["--csv", "sparen", "1000", "3.75", "50", "3", "2006", "11", "2010"]
        written = {}
        for name, args in (("Linux", [str(runs.linux / "zins-plan")]),
                           ("Windows", [WINE, str(runs.windows / "zins-plan.exe")])):
            path = work / f"Sparplan {name} März.csv"
            with open(path, "wb") as out:
                subprocess.run(args + arguments, stdout=out, env=runs.env, timeout=RUN_LIMIT_S, check=True)
            written[name] = path.read_bytes()
        if written["Linux"] != written["Windows"] or b"\r" in written["Windows"]:
            problems.append("zins-plan --csv into a file: the Windows bytes differ from the Linux ones")
    finally:
        shutil.rmtree(work, ignore_errors=True)

    # What the Windows build leaves out says so in one line, status 1.
    for arguments, said in ((["--png", "bild.png", ""], "zins-replay: ohne PNG-Unterstützung gebaut\n"),
                            (["--xlsx", "plan.xlsx", "kredit", "10000", "6", "500", "1", "2006"],
                             "zins-plan: ohne Unterstützung für Arbeitsmappen gebaut (libxlsxwriter fehlte)\n")):
        program = "zins-replay" if arguments[0] == "--png" else "zins-plan"
        status, out, err = runs.windows_run(program, arguments)
        if (status, out, err.decode(errors="replace")) != (1, b"", said):
            problems.append(f"{program}.exe {arguments[0]}: status {status}, {err!r}")
    # No display: one line, status 1, instead of a window nobody sees.
    status, _, err = runs.windows_run("zins", [])
    own = [line for line in err.decode(errors="replace").splitlines() if line.startswith("zins:")]
    if status != 1 or len(own) != 1 or not own[0].startswith("zins: kein Bildschirm"):
        problems.append(f"zins.exe without a display: status {status}, {own}")
    if problems:
        raise Failure(f"{len(problems)} differ: " + "; ".join(problems))


# -- window ----------------------------------------------------------------

class WineCase(desktop_test.Case):
    """The window test's case, with zins.exe under Wine as the program and
    the Linux zins-replay as the judge of its pixels."""

    def __init__(self, runs):
        super().__init__("wine-window", types.SimpleNamespace(build_dir=str(runs.linux)))
        self.failures_dir = str(runs.windows / "wine-failures" / "window")
        shutil.rmtree(self.failures_dir, ignore_errors=True)
        self.runs = runs

    def start_program(self, env=None):
        stderr_path = os.path.join(self.workdir, f"zins-{self.programs_started}.stderr")
        self.programs_started += 1
        env = dict(self.runs.env, DISPLAY=self.server.display)
        program = Program([WINE, str(self.runs.windows / "zins.exe")], env, stderr_path)
        self.helpers.append(program)
        return program


def window_size(program):
    info = command(["xwininfo", "-id", program.window], env=program.env).stdout.decode()
    fields = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
    return int(fields["Width"]), int(fields["Height"])


def case_window(runs):
    # The wineserver started without a display would give the window's
    # process no X connection for its desktop: a fresh one for this display.
    run_limited([WINESERVER, "-k"], runs.env, 60)
    run_limited([WINESERVER, "-w"], runs.env, 60)
    case = WineCase(runs)
    passed = False
    try:
        case.start_server()
        program = case.start_program()
        size = window_size(program)
        if size != (640, 480):  # the largest whole scale on the test's 1024 x 768 screen is 1
            raise Failure(f"the window opened at {size[0]} x {size[1]}, not 640 x 480")
        journey = desktop_test.Journey(case, program)
        case.expect_screen(program, "the menu", "")
        desktop_test.calculation(journey, "1", "loan", desktop_test.LOAN_FIGURES,
                                 {3: "the loan payment of 50 EUR refused"})
        journey.step("{Enter}", "the exit question", mask=desktop_test.EXIT_PROMPT_CELL)
        program.type("{Enter}")
        program.wait_for_exit(EXIT_LIMIT_S, "RETURN answered the exit question")
        passed = True
    finally:
        case.finish(passed)
        run_limited([WINESERVER, "-k"], runs.env, 60)
        if not passed:
            print(f"     (the case's logs are kept in {case.workdir})", file=sys.stderr)


CASES = {"prepare": case_prepare, "plan": case_plan, "console": case_console, "window": case_window,
         "stop": case_stop}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--windows-dir", default=str(ROOT / "build-windows"))
    parser.add_argument("--linux-dir", default=str(ROOT / "build"))
    parser.add_argument("cases", nargs="+", choices=list(CASES))
    args = parser.parse_args()
    args.windows_dir = pathlib.Path(args.windows_dir).resolve()
    args.linux_dir = pathlib.Path(args.linux_dir).resolve()
    runs = Runs(args)
    failed = []
    for name in args.cases:
        started = time.monotonic()
        try:
            CASES[name](runs)
            print(f"PASS wine {name} ({time.monotonic() - started:.1f} s)")
        except Failure as failure:
            failed.append(name)
            print(f"FAIL wine {name}: {failure}", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
