#!/usr/bin/python3
"""The real build/zins in a real X window, typed at through the X server.

Each case starts its own X server (Xvfb on a free display number, no window
manager unless the case needs one), starts build/zins in it, types keys with
xdotool and looks at the window with ImageMagick's import. After every step
the window must show, pixel for pixel, what build/zins-replay --png shows for
the same keys typed headless.

  desktop_test.py --build-dir BUILD CASE...
  cases: window, german-keys, panel, fullscreen, close, close-during-schedule, screen-saver,
         numlock, copy-text

Every wait polls for its condition under a time limit; a failure says which
step and what was seen, and leaves the window's picture, the expected one and
their difference in BUILD/e2e-failures/CASE/.
"""

import argparse
import glob
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from xsession import (CLOSE_LIMIT_S, EXIT_LIMIT_S, LARGE_SCREEN, Background, Failure, Panel,
                      SCREEN_SAVER_ON, Program, XServer, command, differing_pixels, frame_extents, poll,
                      work_area,
                      screen_saver_state, selection_text, send_close_request, set_screen_saver,
                      wait_until_managing)

# The window icon built into zins.
ICON_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "icon", "zins-icon-64.pam")

STEADY_LOOKS = 2          # a steady screen: this many more equal shots ...
STEADY_SPACING_S = 0.25   # ... this far apart (longer than a blink phase)

# The exit question's prompt cell (x 560, y 440, one glyph of the dialog font)
# blinks between "?" and "¿" and is blank only for an instant between two
# passes, which the window never presents; the headless run stops in that
# instant. So that screen is compared everywhere but in this rectangle.
EXIT_PROMPT_CELL = (560, 440, 575, 456)


class Case:
    def __init__(self, name, args):
        self.name = name
        self.zins = os.path.join(args.build_dir, "zins")
        self.replay = os.path.join(args.build_dir, "zins-replay")
        self.failures_dir = os.path.join(args.build_dir, "e2e-failures", name)
        shutil.rmtree(self.failures_dir, ignore_errors=True)  # from an earlier run
        self.workdir = tempfile.mkdtemp(prefix=f"zins-e2e-{name}-")
        self.programs_started = 0
        self.expected_count = 0
        self.helpers = []     # processes to stop at the end, last first
        self.server = None

    def start_server(self, size=None):
        self.server = XServer(self.workdir, size) if size else XServer(self.workdir)
        self.helpers.append(self.server)
        return self.server

    def start_helper(self, args):
        """A program the case needs beside zins, stopped when the case ends."""
        with open(os.path.join(self.workdir, os.path.basename(args[0]) + ".log"), "wb") as log:
            helper = Background(subprocess.Popen(args, env=self.server.env, stdout=log, stderr=log))
        self.helpers.append(helper)
        return helper

    def start_window_manager(self):
        """openbox, once it manages windows: it has run its start-up command
        (which it runs on entering its event loop) and has taken in a
        throwaway window."""
        ready = os.path.join(self.workdir, "openbox-ready")
        openbox = self.start_helper(["openbox", "--sm-disable", "--startup", f"touch {shlex.quote(ready)}"])

        def started():
            if openbox.process.poll() is not None:
                raise Failure(f"openbox ended with status {openbox.process.returncode}")
            return os.path.exists(ready)
        poll(started, "openbox runs its start-up command")
        wait_until_managing(self.server.display)

    def start_program(self, env=None):
        stderr_path = os.path.join(self.workdir, f"zins-{self.programs_started}.stderr")
        self.programs_started += 1
        program = Program([self.zins], env or self.server.env, stderr_path)
        self.helpers.append(program)
        return program

    def finish(self, passed):
        for helper in reversed(self.helpers):
            helper.stop()
        if passed:
            shutil.rmtree(self.workdir, ignore_errors=True)

    # -- pictures ---------------------------------------------------------

    def expected_picture(self, keys, scale=1, canvas=None):
        """What zins-replay shows after keys, scaled by a whole factor and
        centred on a black canvas of the given size."""
        self.expected_count += 1
        path = os.path.join(self.workdir, f"expected-{self.expected_count}.png")
        command([self.replay, "--png", path, keys])
        if scale != 1 or canvas:
            width, height = canvas or (640 * scale, 480 * scale)
            command(["convert", path, "-scale", f"{scale * 100}%", "-background", "black",
                     "-gravity", "center", "-extent", f"{width}x{height}", path])
        return path

    def expect_screen(self, program, what, keys, scale=1, canvas=None, mask=None, steady=False):
        """Waits until the window shows what zins-replay shows after keys.
        steady: the screen must then stay so for a while (for screens that
        do not blink, it proves the program settled there)."""
        self.compare_with(program, what, self.expected_picture(keys, scale, canvas), mask, steady)

    def compare_with(self, program, what, expected, mask=None, steady=False):
        """Waits until the window shows the picture expected (a file)."""
        shot = os.path.join(self.workdir, "shot.png")
        last = {"why": "no picture of the window"}

        def matches():
            program.check_running(f"while the window should show {what}")
            if not program.shot(shot):
                last["why"] = "import could not read the window"
                return False
            count, text = differing_pixels(shot, expected, mask)
            last["why"] = f"{count} pixels differ" if count is not None else text
            return count == 0

        try:
            poll(matches, f"the window shows {what}")
            if steady:
                for _ in range(STEADY_LOOKS):
                    time.sleep(STEADY_SPACING_S)
                    if not matches():
                        raise Failure(f"the window showed {what} but then changed")
        except Failure as failure:
            raise Failure(f"{failure} ({last['why']}); {self.keep_evidence(shot, expected, what, mask)}")

    def keep_evidence(self, shot, expected, what, mask):
        os.makedirs(self.failures_dir, exist_ok=True)
        stem = re.sub(r"[^a-z0-9]+", "-", what.lower()).strip("-")
        kept = {}
        for kind, path in (("window", shot), ("expected", expected)):
            if os.path.exists(path):
                kept[kind] = os.path.join(self.failures_dir, f"{stem}-{kind}.png")
                shutil.copyfile(path, kept[kind])
        if len(kept) == 2:
            diff = os.path.join(self.failures_dir, f"{stem}-diff.png")
            differing_pixels(kept["window"], kept["expected"], mask, diff)
        return "pictures in " + self.failures_dir


class Journey:
    """Keys typed step by step; after each step the window must match the
    headless run of every key so far, the steps joined by {wait} (the
    window test, too, types a step only once the screen before it is shown)."""

    def __init__(self, case, program):
        self.case = case
        self.program = program
        self.steps = []

    def keys(self):
        return "{wait}".join(self.steps)

    def step(self, keys, what, **look):
        before = self.case.expected_picture(self.keys())
        self.steps.append(keys)
        after = self.case.expected_picture(self.keys())
        # A step that leaves the screen as it was would pass on the old
        # screen before the program has even taken its keys.
        if differing_pixels(before, after, None)[0] == 0:
            raise Failure(f"the step to {what} ({keys}) does not change the screen: "
                          "the test cannot tell when the program has taken it")
        self.program.type(keys)
        self.case.expect_screen(self.program, what, self.keys(), **look)


# -- the cases ---------------------------------------------------------------

# A savings calculation: the figures as typed, each echoed on its own row.
SAVINGS_FIGURES = ["1000", "3.75", "50", "3", "2006", "11", "2010"]
# A loan: debt, rate, a payment of 50 EUR that the first month's interest eats
# up (refused), then 500 EUR, the start month and year.
LOAN_FIGURES = ["10000", "6", "50", "500", "1", "2006"]


def calculation(journey, menu_key, name, figures, notes):
    """From the menu through a calculator's form, figure by figure, to its
    summary, its footer and back to the menu."""
    journey.step(menu_key, f"the {name} form", steady=True)
    for number, figure in enumerate(figures, 1):
        done = number == len(figures)
        what = f"the {name} summary" if done else notes.get(number, f"{name} figure {number} taken")
        journey.step(figure + "{Enter}", what, steady=True)
    journey.step("x", f"the {name} summary's footer after its first key", steady=True)
    journey.step("x", f"the menu after the {name} summary")


def refusal_without_display(case):
    """With no display zins ends at once with status 1 and one line of its
    own, rather than running unseen on one of SDL's stand-in video drivers."""
    if glob.glob("/dev/dri/card*"):
        print("note: a console display (/dev/dri) exists here, which SDL may open: "
              "the start without a display is not tried")
        return
    env = {name: value for name, value in os.environ.items()
           if name not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    try:
        done = command([case.zins], env=env, check=False)
    except Failure as failure:
        raise Failure(f"without a display zins does not end (it runs unseen): {failure}")
    own = [line for line in done.stderr.decode(errors="replace").splitlines() if line.startswith("zins:")]
    if done.returncode != 1 or len(own) != 1 or not own[0].startswith("zins: kein Bildschirm"):
        raise Failure(f"without a display zins ended with status {done.returncode} and said {own}")


def window_properties(case, program):
    """What the window tells the window manager: a minimum size of 640 x 480
    (so that it cannot be shrunk below one frame) and the packaged icon."""
    minimum = program.minimum_size()
    if minimum != (640, 480):
        raise Failure(f"the window's WM_NORMAL_HINTS give the minimum size {minimum}, not (640, 480)")
    with open(ICON_FILE, "rb") as pam:
        header, pixels = pam.read().split(b"ENDHDR\n", 1)
    fields = dict(line.split(b" ", 1) for line in header.splitlines()[1:] if b" " in line)
    expected = (int(fields[b"WIDTH"]), int(fields[b"HEIGHT"]),
                [a << 24 | r << 16 | g << 8 | b for r, g, b, a in zip(*[iter(pixels)] * 4)])
    icons = program.icon()
    if expected not in icons:
        raise Failure(f"the window's _NET_WM_ICON is not data/icon/zins-icon-64.pam: it holds "
                      f"{[(width, height) for width, height, _ in icons] or 'no icon'}")


def case_window(case):
    """Without a display zins refuses to start. In the window: its minimum
    size and icon; the menu, the exit question and its answer no, a loan and
    a savings calculation from the menu to their summaries and back, then
    RETURN twice ends the program with status 0. The forms and the summaries
    do not blink: there the window must also stay as it is."""
    refusal_without_display(case)
    case.start_server()
    program = case.start_program()
    journey = Journey(case, program)
    case.expect_screen(program, "the menu", "")
    window_properties(case, program)
    journey.step("{Enter}", "the exit question", mask=EXIT_PROMPT_CELL)
    journey.step("n", "the menu again after the answer n")

    calculation(journey, "1", "loan", LOAN_FIGURES, {3: "the loan payment of 50 EUR refused"})
    calculation(journey, "2", "savings", SAVINGS_FIGURES, {})
    journey.step("{Enter}", "the exit question once more", mask=EXIT_PROMPT_CELL)
    program.type("{Enter}")
    program.wait_for_exit(EXIT_LIMIT_S, "RETURN answered the exit question")


def case_german_keys(case):
    """With the German layout the keypad's decimal key, which the layout makes
    a comma, types the decimal point: 5, that key and 25 are the figure 5.25,
    as the headless run of "5.25" shows. The keys of ä ö ü ß (and with Shift
    Ä Ö Ü) reach the program as their code page 437 codes: typed into a number
    entry, the echo shows them as the headless run of the same characters
    does."""
    server = case.start_server()
    command(["setxkbmap", "de"], env=server.env)
    layout = command(["setxkbmap", "-query"], env=server.env).stdout.decode()
    if not re.search(r"^layout:\s+de$", layout, re.M):
        raise Failure(f"setxkbmap de did not take: {layout}")
    # The German keypad's decimal key is KP_Separator with NumLock on; xdotool
    # presses that very key and turns NumLock on around it. (KP_Decimal is on
    # no key here: xdotool would type it on a borrowed key.)
    keymap = command(["xkbcomp", "-xkb", server.display, "-"], env=server.env).stdout.decode()
    if not re.search(r"key <KPDL> \{[^}]*KP_Separator", keymap):
        raise Failure("the German keymap has no KP_Separator on the keypad's decimal key")
    program = case.start_program()
    journey = Journey(case, program)
    case.expect_screen(program, "the menu", "")
    journey.step("2", "the savings form", steady=True)
    journey.step("5", "5 echoed in the first figure", steady=True)
    # The keypad's key is typed outside the journey; the headless run of the
    # same step types "." in its place.
    command(["xdotool", "key", "--delay", "40", "KP_Separator"], env=server.env)
    journey.steps[-1] += "."
    case.expect_screen(program, "the point of the keypad's decimal key echoed", journey.keys(), steady=True)
    journey.step("25{Enter}", "the first figure taken as 5.25", steady=True)
    journey.step("äöüß", "ä ö ü ß echoed in the second figure", steady=True)
    journey.step("ÄÖÜ", "Ä Ö Ü echoed after them", steady=True)


def wait_for_placement(program, wanted, what):
    """Waits until the window has the place and size wanted, (x, y, w, h)."""
    try:
        poll(lambda: program.placement() == wanted, what)
    except Failure as failure:
        raise Failure(f"{failure}: it is at {program.placement()}, not at {wanted}")


def window_at_scale(program, scale, where):
    """Waits until the window's inside is the frame at scale; its placement."""
    wanted = (640 * scale, 480 * scale)
    try:
        placement = poll(lambda: (lambda p: p if p and p[2:] == wanted else None)(program.placement()),
                         f"the window opens at {wanted[0]} x {wanted[1]} ({where})")
    except Failure as failure:
        raise Failure(f"{failure}: it is {program.placement()}")
    return placement


# A panel of 32 pixels at the bottom of screens of common sizes: the window's
# scale with openbox's frame (a title bar of about 20 pixels) in what is left.
PANEL_HEIGHT = 32
PANEL_SCREENS = [
    # screen         scale  (usable height; the window with its frame)
    ((1920, 1080), 2),   # 1048; 960 + frame fits
    ((1366, 768), 1),    # 736; 960 does not
    ((2560, 1440), 2),   # 1408; 1440 + frame does not
    ((3840, 2160), 4),   # 2128; 1920 + frame fits, 2400 does not
    # 988: 960 with the frame zins guesses before it is mapped (32 pixels in
    # all) would not fit, with openbox's real frame (25) it does.
    ((1920, 1020), 2),
]


def case_panel(case):
    """On a desktop with a panel that reserves the bottom 32 pixels, under
    openbox, the window opens at the largest whole scale at which it fits,
    with openbox's frame, into the rest of the screen, and it lies there
    whole, frame and all; it shows the menu at that scale."""
    for size, scale in PANEL_SCREENS:
        where = f"{size[0]} x {size[1]} with a panel"
        server = case.start_server(size)
        case.start_window_manager()
        panel = Panel(server.display, size, PANEL_HEIGHT)
        case.helpers.append(panel)
        usable = (0, 0, size[0], size[1] - PANEL_HEIGHT)
        poll(lambda: work_area(server.display) == usable, f"openbox leaves the panel out of its work area ({where})")
        wanted = (0, usable[3], size[0], PANEL_HEIGHT)
        try:
            poll(panel.in_place, f"the panel lies at the bottom, {wanted} ({where})")
        except Failure as failure:
            raise Failure(f"{failure}: it lies at {panel.placement()}")
        program = case.start_program()
        x, y, width, height = window_at_scale(program, scale, where)
        left, right, top, bottom = poll(lambda: frame_extents(server.display, program.window),
                                        f"openbox puts its frame around the window ({where})")
        outer = (x - left, y - top, x + width + right, y + height + bottom)
        if outer[0] < 0 or outer[1] < 0 or outer[2] > usable[2] or outer[3] > usable[3]:
            raise Failure(f"the window with its frame lies at {outer}, outside the work area {usable} ({where})")
        case.expect_screen(program, f"the menu at scale {scale} ({where})", "", scale=scale)
        send_close_request(server.display, program.window)
        program.wait_for_exit(EXIT_LIMIT_S, f"the close request ({where})")
        for helper in reversed(case.helpers):
            helper.stop()
        case.helpers.clear()


def case_fullscreen(case):
    """Alt+Enter switches to full screen, where the frame shows at the largest
    whole scale centred on black, and back to the window exactly as it was,
    in place and size; the program gets no key from it (a loan summary would
    take any key and change its footer). First with no window manager, where
    the window covers the screen by itself, then under openbox, which does it
    for the window."""
    server = case.start_server(LARGE_SCREEN)
    summary = "1" + "".join(figure + "{Enter}" for figure in LOAN_FIGURES)
    width, height = LARGE_SCREEN
    scale = min(width // 640, height // 480)
    for desktop in ("no window manager", "openbox"):
        if desktop == "openbox":
            case.start_window_manager()
        program = case.start_program()
        program.type(summary)
        windowed = window_at_scale(program, 2, desktop)
        case.expect_screen(program, f"the loan summary in the window ({desktop})", summary, scale=2, steady=True)

        command(["xdotool", "key", "alt+Return"], env=server.env)
        wait_for_placement(program, (0, 0, width, height), f"the window fills the screen ({desktop})")
        case.expect_screen(program, f"the loan summary at full screen, scale {scale} ({desktop})", summary,
                           scale=scale, canvas=LARGE_SCREEN, steady=True)

        command(["xdotool", "key", "alt+Return"], env=server.env)
        wait_for_placement(program, windowed, f"the window is back where it was ({desktop})")
        case.expect_screen(program, f"the loan summary in the window again ({desktop})", summary, scale=2,
                           steady=True)
        send_close_request(server.display, program.window)
        program.wait_for_exit(EXIT_LIMIT_S, f"the close request ({desktop})")


def case_close(case):
    """Closing the window ends the program at once with status 0, whatever it
    is waiting for: a blink of the menu, the exit question with its tones, a
    key in a number entry, a key to leave a summary."""
    server = case.start_server()
    savings = "2" + "".join(figure + "{Enter}" for figure in SAVINGS_FIGURES)
    for what, keys, mask in (("the menu", "", None),
                             ("the exit question", "{Enter}", EXIT_PROMPT_CELL),
                             ("the savings form", "2", None),
                             ("the savings summary", savings, None)):
        program = case.start_program()
        program.type(keys)
        case.expect_screen(program, what, keys, mask=mask)
        send_close_request(server.display, program.window)
        took = program.wait_for_exit(CLOSE_LIMIT_S, f"the close request in {what}")
        print(f"closed in {what}: the process ended {took * 1000:.0f} ms after the request")


# The longest schedule there is: 2^24 months of figures in exponent form and
# fractions. Closing the window while it runs must end the program sooner
# than "at once" elsewhere. (The blank before the minus keeps xdotool from
# taking the figure for an option; the number entry skips it.)
LONG_LOAN = "1" + "".join(figure + "{Enter}" for figure in ["3.4E+38", " -0.001", "0.7", "1", "2006"])
SCHEDULE_CLOSE_LIMIT_S = 0.5
MONTH_ROW = "640x16+0+240"  # console row 16, where the running row stands


def case_close_during_schedule(case):
    """While a long schedule runs, the window keeps showing its running row
    (two looks in a row see it changed), and closing the window ends the
    program within half a second."""
    server = case.start_server()
    program = case.start_program()
    case.expect_screen(program, "the menu", "")
    program.type(LONG_LOAN)
    rows = [os.path.join(case.workdir, f"month-row-{i}.png") for i in range(2)]
    shot = os.path.join(case.workdir, "shot.png")
    looks = {"count": 0}

    def running_row_changes():
        program.check_running("while the schedule runs")
        if not program.shot(shot):
            return False
        row = rows[looks["count"] % 2]
        command(["convert", shot, "-crop", MONTH_ROW, "+repage", row])
        looks["count"] += 1
        if looks["count"] < 2:
            return False
        count, _ = differing_pixels(rows[0], rows[1])
        return bool(count)

    poll(running_row_changes, "the running row changes between two looks")
    send_close_request(server.display, program.window)
    took = program.wait_for_exit(SCHEDULE_CLOSE_LIMIT_S, "the close request during the schedule")
    print(f"closed during the schedule: the process ended {took * 1000:.0f} ms after the request")


def case_numlock(case):
    """NumLock changed by another client while the window has the focus
    (numlockx), which SDL hears of only at the next focus change: the keypad
    keys still mean what the lock says. Turned on behind the window's back,
    keypad 1 4 5 6 type the figure 1456 (not an End that ends the figure, nor
    a Left with each digit); turned off so, the keypad's 4 is Left and
    removes the last character."""
    server = case.start_server()
    for lock_before, lock_after, typed_before, keypad, replayed, what in (
            ("off", "on", "", ["KP_1", "KP_4", "KP_5", "KP_6"], "1456", "keypad 1 4 5 6 typed 1456"),
            ("on", "off", "12", ["KP_Left"], "12{wait}{Left}", "keypad 4 removed the 2 of 12")):
        command(["numlockx", lock_before], env=server.env)
        program = case.start_program()
        journey = Journey(case, program)
        case.expect_screen(program, "the menu", "")
        journey.step("2", f"the savings form (NumLock {lock_before} at the start)", steady=True)
        if typed_before:
            journey.step(typed_before, f"{typed_before} echoed", steady=True)
        command(["numlockx", lock_after], env=server.env)
        command(["xdotool", "key", "--delay", "40", *keypad], env=server.env)
        case.expect_screen(program, f"{what} after numlockx {lock_after}", "2{wait}" + replayed, steady=True)
        send_close_request(server.display, program.window)
        program.wait_for_exit(EXIT_LIMIT_S, "the close request")


def cells_text(rows, first, last):
    """What copying the console cells from first to last (row, column), in
    reading order, gives: a line a row, blanks at the ends cut."""
    lines = []
    for row in range(first[0], last[0] + 1):
        start = first[1] if row == first[0] else 1
        end = last[1] if row == last[0] else 80
        lines.append(rows[row - 1][start - 1:end].rstrip(" "))
    return "\n".join(lines)


def inverted_cells(path, first, last):
    """The picture with the console cells from first to last (row, column)
    inverted, as the window shows a selection while the button is down."""
    regions = []
    for row in range(first[0], last[0] + 1):
        start = first[1] if row == first[0] else 1
        end = last[1] if row == last[0] else 80
        regions += ["-region", f"{(end - start + 1) * 8}x16+{(start - 1) * 8}+{(row - 1) * 16}", "-negate"]
    command(["convert", path, *regions, "+region", path])
    return path


def case_copy_text(case):
    """The mouse copies the screen's text. On the loan summary a drag from
    one console cell to another shows the cells between inverted while the
    button is down; at its release the window shows the summary exactly as
    before, and the clipboard and the primary selection hold the cells' text
    as zins-replay --text shows it, a line a row with the blanks at the ends
    cut. A double click copies its row; a plain click copies nothing. At full
    screen, at scale 2 on black, the cells are found as well, and a drag from
    the black border selects nothing. The program gets nothing of the mouse:
    its first key after all that still changes the summary's footer."""
    server = case.start_server(LARGE_SCREEN)
    width, height = LARGE_SCREEN
    summary = "1" + "".join(figure + "{Enter}" for figure in LOAN_FIGURES)
    program = case.start_program()
    program.type(summary)
    window_scale = 2
    window_at_scale(program, window_scale, "on the large screen")
    case.expect_screen(program, "the loan summary", summary, scale=window_scale, steady=True)
    rows = command([case.replay, "--text", summary]).stdout.decode().split("\n")

    # From the middle of the refusal's second line to the end of the summary
    # sentences: rows 13 to 19, partly the first and the last.
    first, last = (13, 30), (19, 12)
    program.mouse(("cell", *first), ("mousedown", "1"), ("cell", 16, 50), ("cell", *last), scale=window_scale)
    held = inverted_cells(case.expected_picture(summary), first, last)
    command(["convert", held, "-scale", f"{window_scale * 100}%", held])
    case.compare_with(program, "the selected cells inverted while the button is down", held)
    program.mouse(("mouseup", "1"))
    case.expect_screen(program, "the loan summary again after the release", summary, scale=window_scale,
                       steady=True)
    wanted = cells_text(rows, first, last)
    for selection in ("clipboard", "primary"):
        got = selection_text(server.display, selection)
        if got != wanted:
            raise Failure(f"the {selection} holds {got!r}, not {wanted!r}")

    program.mouse(("cell", 20, 7), ("click", "--repeat", "2", "--delay", "60", "1"), scale=window_scale)
    row = cells_text(rows, (20, 1), (20, 80))
    poll(lambda: selection_text(server.display, "clipboard") == row, f"a double click copies row 20, {row!r}")
    program.mouse(("cell", 15, 10), ("click", "1"), scale=window_scale)
    case.expect_screen(program, "the loan summary after a plain click", summary, scale=window_scale, steady=True)
    if selection_text(server.display, "clipboard") != row:
        raise Failure("a plain click changed the clipboard")

    # At full screen (no window manager: the window covers the screen) the
    # frame shows at scale 2 in the middle: the cells are found there, and a
    # drag that starts on the black border selects nothing.
    scale = min(width // 640, height // 480)
    origin = ((width - 640 * scale) // 2, (height - 480 * scale) // 2)
    command(["xdotool", "key", "alt+Return"], env=server.env)
    wait_for_placement(program, (0, 0, width, height), "the window fills the screen")
    case.expect_screen(program, "the loan summary at full screen", summary, scale=scale,
                       canvas=LARGE_SCREEN, steady=True)
    program.mouse(("cell", 18, 30), ("click", "--repeat", "2", "--delay", "60", "1"), scale=scale, origin=origin)
    row = cells_text(rows, (18, 1), (18, 80))
    poll(lambda: selection_text(server.display, "clipboard") == row,
         f"a double click at full screen copies row 18, {row!r}")
    program.mouse(("point", origin[0] // 2, origin[1] // 2), ("mousedown", "1"), ("cell", 20, 40),
                  ("mouseup", "1"), scale=scale, origin=origin)
    case.expect_screen(program, "the loan summary at full screen after a drag from the border", summary,
                       scale=scale, canvas=LARGE_SCREEN, steady=True)
    if selection_text(server.display, "clipboard") != row:
        raise Failure("a drag that started on the black border changed the clipboard")
    command(["xdotool", "key", "alt+Return"], env=server.env)
    case.expect_screen(program, "the loan summary in the window again", summary, scale=window_scale, steady=True)

    keys = summary + "{wait}x"
    program.type("x")
    case.expect_screen(program, "the summary's footer after the first key", keys, scale=window_scale, steady=True)


SCREEN_SAVER_TIMEOUT_S = 2


def case_screen_saver(case):
    """While zins waits at its menu and nobody types, the X server's screen
    saver comes on, and zins goes on running (SDL would hold the saver off
    while its window exists)."""
    server = case.start_server()
    set_screen_saver(server.display, SCREEN_SAVER_TIMEOUT_S)
    program = case.start_program()
    case.expect_screen(program, "the menu", "")

    def saver_on():
        program.check_running("while the screen saver was awaited")
        return screen_saver_state(server.display) == SCREEN_SAVER_ON
    poll(saver_on, f"the screen saver comes on {SCREEN_SAVER_TIMEOUT_S} s after the last input")
    program.check_running("after the screen saver came on")


CASES = {
    "window": case_window,
    "german-keys": case_german_keys,
    "panel": case_panel,
    "fullscreen": case_fullscreen,
    "close": case_close,
    "close-during-schedule": case_close_during_schedule,
    "screen-saver": case_screen_saver,
    "numlock": case_numlock,
    "copy-text": case_copy_text,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("cases", nargs="+", choices=sorted(CASES))
    args = parser.parse_args()
    args.build_dir = os.path.abspath(args.build_dir)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped from outside"))

    failed = []
    for name in args.cases:
        case = Case(name, args)
        passed = False
        started = time.monotonic()
        try:
            CASES[name](case)
            passed = True
            print(f"PASS {name} ({time.monotonic() - started:.1f} s)")
        except Failure as failure:
            failed.append(name)
            print(f"FAIL {name}: {failure}", file=sys.stderr)
        finally:
            case.finish(passed)
            if not passed:
                print(f"     (the case's logs are kept in {case.workdir})", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
