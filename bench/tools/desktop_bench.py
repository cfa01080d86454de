#!/usr/bin/python3
"""Whole-process figures of build/zins in an X window (Xvfb), beside
build/sdl-minimal (bench/tools/sdl_minimal.cpp: a window, SDL's default
renderer, one frame) measured in the same run.

  bench/tools/desktop_bench.py [--build-dir build] first-frame [--runs N]
      time from starting the process to its first frame in the window: zins
      with a sound device (SDL's dummy audio driver), zins with SDL's default
      audio driver (on a machine without a sound card: no device), and
      sdl-minimal, their starts interleaved
  bench/tools/desktop_bench.py [--build-dir build] idle-cpu [--seconds S] [--starts N] [--only TEXT]
      CPU the program uses while it waits: the menu blinking at scale 1, 2
      and on a 7680 x 4320 screen, minimised (under openbox), a summary; with
      a sound device (SDL's dummy audio driver) and with SDL's default one
  bench/tools/desktop_bench.py [--build-dir build] peak-memory [--starts N]
      the largest resident set of zins through a calculation to its end, of
      sdl-minimal from start to close, of the headless zins-replay

Each figure is given as min-max over several process starts (the speed of
the number path depends on the address layout of the process). Measurements,
not tests: they print figures and judge nothing.
"""

import argparse
import glob
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from xsession import (WINDOW_TITLE, Failure, Program, XServer, command, differing_pixels, poll,  # noqa: E402
                      send_close_request, wait_until_managing)

# A loan and a savings calculation from the menu to their summaries, typed in one go.
LOAN_TO_SUMMARY = "1" + "".join(f + "{Enter}" for f in ["10000", "6", "500", "1", "2006"])
SAVINGS_TO_SUMMARY = "2" + "".join(f + "{Enter}" for f in ["1000", "3.75", "50", "3", "2006", "11", "2010"])
# The light blue of the menu's title bar (colour 9), as the X server stores it;
# sdl-minimal shows the same.
TITLE_BAR_PIXEL = 0x5555FF
MINIMAL_TITLE = "SDL minimal"
# zins picks the largest whole scale whose window, with the window manager's
# frame, fits in the usable screen (no window manager here: no frame).
SCREENS = {1: (1024, 768), 2: (1600, 1200), "7680 x 4320": (7680, 4320)}


def title_bar_shown(display, window):
    """Whether frame pixel (5, 5) in the window (at its scale) is the title
    bar's light blue."""
    import Xlib.error
    from Xlib import X, display as xdisplay
    connection = xdisplay.Display(display)
    try:
        target = connection.create_resource_object("window", int(window, 0))
        scale = max(1, target.get_geometry().width // 640)
        image = target.get_image(5 * scale, 5 * scale, 1, 1, X.ZPixmap, 0xFFFFFFFF)
        return int.from_bytes(image.data[:4], "little") & 0xFFFFFF == TITLE_BAR_PIXEL
    except Xlib.error.XError:
        return False
    finally:
        connection.close()


def span(values, unit, digits=0):
    return f"{min(values):.{digits}f}-{max(values):.{digits}f} {unit}"


class Session:
    def __init__(self, build_dir, size=SCREENS[1]):
        self.build_dir = build_dir
        self.workdir = tempfile.mkdtemp(prefix="zins-bench-")
        self.server = XServer(self.workdir, size)
        self.runs = 0
        self.helpers = []

    def start(self, wrapper=(), audio="dummy"):
        """audio: SDL's audio driver (dummy: a sound device), None for SDL's default."""
        self.runs += 1
        stderr = os.path.join(self.workdir, f"zins-{self.runs}.stderr")
        env = {name: value for name, value in self.server.env.items() if name != "SDL_AUDIODRIVER"}
        if audio:
            env["SDL_AUDIODRIVER"] = audio
        return Program([*wrapper, os.path.join(self.build_dir, "zins")], env, stderr)

    def start_openbox(self):
        ready = os.path.join(self.workdir, "openbox-ready")
        log = open(os.path.join(self.workdir, "openbox.log"), "wb")
        self.helpers.append(subprocess.Popen(["openbox", "--sm-disable", "--startup", f"touch {ready}"],
                                             env=self.server.env, stdout=log, stderr=log))
        poll(lambda: os.path.exists(ready), "openbox runs its start-up command")
        wait_until_managing(self.server.display)

    def reach(self, program, keys, script=None):
        """Types keys and waits until the window shows what zins-replay
        shows for script (all keys typed so far; default: keys). The menu
        (no keys) is recognised at any scale by its title bar."""
        if not keys and script is None:
            poll(lambda: title_bar_shown(self.server.display, program.window), "the menu shows")
            return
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

    def stop(self):
        for helper in self.helpers:
            helper.terminate()
            helper.wait()
        self.server.stop()


def first_frame(session, runs):
    """From Popen to the first pixel of the title bar (zins's menu, or
    sdl-minimal's frame) on the X server, polled through the X connection
    every half millisecond."""
    import Xlib.error
    from Xlib import X, display as xdisplay
    connection = xdisplay.Display(session.server.display)
    root = connection.screen().root

    def shown_window(title):
        for child in root.query_tree().children:
            try:
                if child.get_wm_name() != title:
                    continue
                image = child.get_image(5, 5, 1, 1, X.ZPixmap, 0xFFFFFFFF)
            except Xlib.error.XError:  # gone, or not mapped yet
                continue
            pixel = int.from_bytes(image.data[:4], "little") & 0xFFFFFF
            return child if pixel == TITLE_BAR_PIXEL else None
        return None

    def one_start(binary, title, env):
        start = time.monotonic()
        process = subprocess.Popen([os.path.join(session.build_dir, binary)], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = start + 20
        window = None
        while window is None and time.monotonic() < deadline:
            window = shown_window(title)
            if window is None:
                time.sleep(0.0005)
        if window is None:
            process.kill()
            raise Failure(f"no first frame of {binary} within 20 s")
        took_ms = (time.monotonic() - start) * 1000
        send_close_request(session.server.display, hex(window.id))
        process.wait(timeout=5)
        return took_ms

    env = session.server.env
    programs = {
        "sdl-minimal": ("sdl-minimal", MINIMAL_TITLE, env),
        "zins, a sound device (SDL_AUDIODRIVER=dummy)": ("zins", WINDOW_TITLE, dict(env, SDL_AUDIODRIVER="dummy")),
        "zins, SDL's default audio driver": ("zins", WINDOW_TITLE, {k: v for k, v in env.items()
                                                                   if k != "SDL_AUDIODRIVER"}),
    }
    times = {name: [] for name in programs}
    for _ in range(runs):
        for name, (binary, title, program_env) in programs.items():
            times[name].append(one_start(binary, title, program_env))
    connection.close()
    minimal = statistics.median(times["sdl-minimal"])
    for name, values in times.items():
        ratio = statistics.median(values) / minimal
        print(f"first frame, {name}: median {statistics.median(values):.1f} ms, "
              f"{span(values, 'ms', 1)} over {runs} starts; ratio of medians to sdl-minimal {ratio:.2f}")


def cpu_seconds(pid):
    """CPU time of every thread of a process so far, from the scheduler's
    nanosecond counts (schedstat), not the 10 ms ticks of stat."""
    total_ns = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as stat:
                total_ns += int(stat.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return total_ns / 1e9


def measure_wait(session, program, seconds):
    pids = {"zins": program.process.pid, "Xvfb": session.server.process.pid}
    before = {name: cpu_seconds(pid) for name, pid in pids.items()}
    time.sleep(seconds)
    return {name: (cpu_seconds(pid) - before[name]) / seconds * 100 for name, pid in pids.items()}


def idle_cpu(build_dir, seconds, starts, only):
    """CPU time of the program (and of the X server) over a stretch of
    waiting, as a share of one core."""
    # (what, screen, keys, minimised, audio driver); "dummy" stands for a sound device.
    scenarios = [(f"the menu blinking, scale {scale}", size, "", False, "dummy") for scale, size in SCREENS.items()
                 if scale != "7680 x 4320"]
    scenarios += [("the menu blinking on a 7680 x 4320 screen (scale 9)", SCREENS["7680 x 4320"], "", False,
                   "dummy"),
                  ("the menu blinking, minimised (openbox)", SCREENS[1], "", True, "dummy"),
                  ("the loan summary waiting for a key", SCREENS[1], LOAN_TO_SUMMARY, False, "dummy"),
                  ("the savings summary waiting for a key", SCREENS[1], SAVINGS_TO_SUMMARY, False, "dummy"),
                  ("the menu blinking, SDL's default audio driver", SCREENS[1], "", False, None),
                  ("the loan summary waiting for a key, SDL's default audio driver", SCREENS[1], LOAN_TO_SUMMARY,
                   False, None)]
    for what, size, keys, minimised, audio in scenarios:
        if only and only not in what:
            continue
        session = Session(build_dir, size)
        used = {"zins": [], "Xvfb": []}
        try:
            if minimised:
                session.start_openbox()
            for _ in range(starts):
                program = session.start(audio=audio)
                session.reach(program, keys)
                if minimised:
                    command(["xdotool", "windowminimize", "--sync", program.window], env=session.server.env)
                    time.sleep(0.5)
                for name, share in measure_wait(session, program, seconds).items():
                    used[name].append(share)
                session.close(program)
        finally:
            session.stop()
        print(f"{what}: zins {span(used['zins'], '%', 2)} of a core, Xvfb {span(used['Xvfb'], '%', 2)} "
              f"({starts} starts, {seconds:g} s each)")


def peak_memory(build_dir, starts):
    """The largest resident set of zins from start to the end of its exit
    question, through a savings calculation and back; of sdl-minimal from
    start to close; and of the headless zins-replay for the same keys."""
    session = Session(build_dir)
    figures = {"zins": [], "sdl-minimal": [], "zins-replay": []}
    try:
        for run in range(starts):
            report = os.path.join(session.workdir, f"time-{run}.txt")
            program = session.start(wrapper=["/usr/bin/time", "-f", "%M", "-o", report])
            script = SAVINGS_TO_SUMMARY
            session.reach(program, script)
            for keys in ("x", "x"):  # the footer, then the menu
                script += "{wait}" + keys
                session.reach(program, keys, script)
            program.type("{Enter}{Enter}")  # the exit question and its answer
            program.wait_for_exit(10.0, "RETURN answered the exit question")
            with open(report) as kept:
                figures["zins"].append(int(kept.read().split()[-1]) / 1024)

            minimal_report = os.path.join(session.workdir, f"minimal-{run}.txt")
            minimal = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", minimal_report,
                                        os.path.join(build_dir, "sdl-minimal")], env=session.server.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            window = poll(lambda: command(["xdotool", "search", "--onlyvisible", "--name", f"^{MINIMAL_TITLE}$"],
                                          env=session.server.env, check=False).stdout.decode().split(),
                          "sdl-minimal shows its window")[0]
            time.sleep(0.5)
            send_close_request(session.server.display, window)
            minimal.wait(timeout=10)
            with open(minimal_report) as kept:
                figures["sdl-minimal"].append(int(kept.read().split()[-1]) / 1024)

            done = command(["/usr/bin/time", "-f", "%M", os.path.join(build_dir, "zins-replay"),
                            script + "{wait}{Enter}{Enter}"])
            figures["zins-replay"].append(int(done.stderr.decode().split()[-1]) / 1024)
    finally:
        session.stop()
    ratio = [z / m for z, m in zip(figures["zins"], figures["sdl-minimal"])]
    print(f"peak memory (max RSS) over {starts} starts: zins in its window {span(figures['zins'], 'MiB', 1)}, "
          f"sdl-minimal {span(figures['sdl-minimal'], 'MiB', 1)} (ratio {span(ratio, '', 2).strip()}), "
          f"zins-replay headless {span(figures['zins-replay'], 'MiB', 1)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build")
    sub = parser.add_subparsers(dest="figure", required=True)
    sub.add_parser("first-frame").add_argument("--runs", type=int, default=20)
    idle = sub.add_parser("idle-cpu")
    idle.add_argument("--seconds", type=float, default=10.0)
    idle.add_argument("--starts", type=int, default=3)
    idle.add_argument("--only", help="only the waits whose description holds this text")
    sub.add_parser("peak-memory").add_argument("--starts", type=int, default=3)
    args = parser.parse_args()
    build_dir = os.path.abspath(args.build_dir)

    try:
        if args.figure == "first-frame":
            session = Session(build_dir)
            try:
                first_frame(session, args.runs)
            finally:
                session.stop()
        elif args.figure == "idle-cpu":
            idle_cpu(build_dir, args.seconds, args.starts, args.only)
        else:
            peak_memory(build_dir, args.starts)
    except Failure as failure:
        sys.exit(f"desktop_bench: {failure}")


if __name__ == "__main__":
    main()
