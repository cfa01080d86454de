#!/usr/bin/python3
"""Whole-process figures of build/zins in an X window (Xvfb).

  tools/bench/desktop_bench.py [--build-dir build] first-frame [--runs N]
      time from starting the process to the first frame in its window
  tools/bench/desktop_bench.py [--build-dir build] idle-cpu [--seconds S]
      CPU the program uses while it waits: the menu blinking, a summary
  tools/bench/desktop_bench.py [--build-dir build] peak-memory
      the largest resident set of a run through a calculation to the end

Measurements, not tests: they print figures and judge nothing.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from xsession import (WINDOW_TITLE, Failure, Program, XServer, command, differing_pixels, poll,  # noqa: E402
                      send_close_request)

# A loan and a savings calculation from the menu to their summaries, typed in one go.
LOAN_TO_SUMMARY = "1" + "".join(f + "{Enter}" for f in ["10000", "6", "500", "1", "2006"])
SAVINGS_TO_SUMMARY = "2" + "".join(f + "{Enter}" for f in ["1000", "3.75", "50", "3", "2006", "11", "2010"])
# The light blue of the menu's title bar (colour 9), as the X server stores it.
TITLE_BAR_PIXEL = 0x5555FF


class Session:
    def __init__(self, build_dir):
        self.build_dir = build_dir
        self.workdir = tempfile.mkdtemp(prefix="zins-bench-")
        self.server = XServer(self.workdir)
        self.runs = 0

    def start(self, wrapper=()):
        self.runs += 1
        stderr = os.path.join(self.workdir, f"zins-{self.runs}.stderr")
        env = dict(self.server.env, SDL_AUDIODRIVER="dummy")
        return Program([*wrapper, os.path.join(self.build_dir, "zins")], env, stderr)

    def reach(self, program, keys, script=None):
        """Types keys and waits until the window shows what zins-replay
        shows for script (all keys typed so far; default: keys)."""
        script = keys if script is None else script
        expected = os.path.join(self.workdir, "expected.png")
        shot = os.path.join(self.workdir, "shot.png")
        command([os.path.join(self.build_dir, "zins-replay"), "--png", expected, script])
        program.type(keys)
        poll(lambda: program.shot(shot) and differing_pixels(shot, expected)[0] == 0,
             f"the window shows the screen after {script!r}")

    def close(self, program):
        send_close_request(self.server.display, program.window)
        program.wait_for_exit(5.0, "the close request")


def first_frame(session, runs):
    """From Popen to the first pixel of the menu's title bar on the X server,
    polled through the X connection every half millisecond."""
    import Xlib.error
    from Xlib import X, display as xdisplay
    connection = xdisplay.Display(session.server.display)
    root = connection.screen().root

    def shown_window():
        for child in root.query_tree().children:
            try:
                if child.get_wm_name() != WINDOW_TITLE:
                    continue
                image = child.get_image(5, 5, 1, 1, X.ZPixmap, 0xFFFFFFFF)
            except Xlib.error.XError:  # gone, or not mapped yet
                continue
            pixel = int.from_bytes(image.data[:4], "little") & 0xFFFFFF
            return child if pixel == TITLE_BAR_PIXEL else None
        return None

    times_ms = []
    for _ in range(runs):
        env = dict(session.server.env, SDL_AUDIODRIVER="dummy")
        start = time.monotonic()
        process = subprocess.Popen([os.path.join(session.build_dir, "zins")], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = start + 20
        window = None
        while window is None and time.monotonic() < deadline:
            window = shown_window()
            if window is None:
                time.sleep(0.0005)
        if window is None:
            process.kill()
            raise Failure("no first frame within 20 s")
        times_ms.append((time.monotonic() - start) * 1000)
        send_close_request(session.server.display, hex(window.id))
        process.wait(timeout=5)
    connection.close()
    print(f"first frame: median {statistics.median(times_ms):.0f} ms, "
          f"min {min(times_ms):.0f} ms, max {max(times_ms):.0f} ms over {runs} starts")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime + stime


def idle_cpu(session, seconds):
    """CPU time of the program (and of the X server) over a stretch of
    waiting, as a share of one core."""
    for what, keys in (("the menu blinking", ""),
                       ("the loan summary waiting for a key", LOAN_TO_SUMMARY),
                       ("the savings summary waiting for a key", SAVINGS_TO_SUMMARY)):
        program = session.start()
        session.reach(program, keys)
        pids = {"zins": program.process.pid, "Xvfb": session.server.process.pid}
        before = {name: cpu_seconds(pid) for name, pid in pids.items()}
        time.sleep(seconds)
        used = {name: cpu_seconds(pid) - before[name] for name, pid in pids.items()}
        print(f"{what}: zins {used['zins'] / seconds * 100:.2f} % of a core, "
              f"Xvfb {used['Xvfb'] / seconds * 100:.2f} % (over {seconds:g} s)")
        session.close(program)


def peak_memory(session):
    """The largest resident set of zins from start to the end of its exit
    question, through a savings calculation and back; and of the headless
    zins-replay for the same keys."""
    report = os.path.join(session.workdir, "time.txt")
    program = session.start(wrapper=["/usr/bin/time", "-f", "%M", "-o", report])
    script = SAVINGS_TO_SUMMARY
    session.reach(program, script)
    for keys in ("x", "x"):  # the footer, then the menu
        script += "{wait}" + keys
        session.reach(program, keys, script)
    with open(f"/proc/{program.process.pid}/task/{program.process.pid}/children") as children:
        zins_pid = int(children.read().split()[0])
    with open(f"/proc/{zins_pid}/status") as status:
        memory = dict(line.split(":", 1) for line in status if line.startswith(("Rss", "Threads")))
    split = ", ".join(f"{name} {value.strip()}" for name, value in memory.items())
    program.type("{Enter}{Enter}")  # the exit question and its answer
    program.wait_for_exit(10.0, "RETURN answered the exit question")
    with open(report) as figures:
        window_kb = int(figures.read().split()[-1])
    done = command(["/usr/bin/time", "-f", "%M", os.path.join(session.build_dir, "zins-replay"),
                    script + "{wait}{Enter}{Enter}"])
    replay_kb = int(done.stderr.decode().split()[-1])
    print(f"peak memory (max RSS): zins in its window {window_kb / 1024:.1f} MiB, "
          f"zins-replay headless {replay_kb / 1024:.1f} MiB")
    print(f"zins back in the menu: {split}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build")
    sub = parser.add_subparsers(dest="figure", required=True)
    sub.add_parser("first-frame").add_argument("--runs", type=int, default=20)
    sub.add_parser("idle-cpu").add_argument("--seconds", type=float, default=10.0)
    sub.add_parser("peak-memory")
    args = parser.parse_args()

    session = Session(os.path.abspath(args.build_dir))
    try:
        if args.figure == "first-frame":
            first_frame(session, args.runs)
        elif args.figure == "idle-cpu":
            idle_cpu(session, args.seconds)
        else:
            peak_memory(session)
    except Failure as failure:
        sys.exit(f"desktop_bench: {failure}")
    finally:
        session.server.stop()


if __name__ == "__main__":
    main()
