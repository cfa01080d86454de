"""An X session for the real zins: an X server of its own, the program's
window, keys typed through the server, pictures of the window, the close
request of a window manager. Used by the end-to-end tests and the desktop
benchmarks; every wait has a time limit and fails with a message that says
what did not happen."""

import os
import re
import select
import subprocess
import time

WINDOW_TITLE = "Zins - Berechnungen"
# Larger than 640 x 480 and narrower than twice that, so the window opens at
# scale 1.
SCREEN_WIDTH, SCREEN_HEIGHT = 1024, 768
# For full screen: the window opens at scale 2 and full screen shows the frame
# at scale 2 too, centred with black bars on all four sides (60 pixels left
# and right, 45 above and below).
LARGE_SCREEN = (1400, 1050)

STEP_LIMIT_S = 20.0       # the longest any one step may take
COMMAND_LIMIT_S = 10.0    # any single helper command
EXIT_LIMIT_S = 5.0        # from the last key or the close request to the exit
CLOSE_LIMIT_S = 1.0       # "at once": from the close request to the exit

# Key script names (as zins-replay reads them) and the X key they are typed as.
NAMED_KEYS = {
    "Enter": "Return", "Esc": "Escape", "Backspace": "BackSpace", "Tab": "Tab",
    "Left": "Left", "Right": "Right", "Up": "Up", "Down": "Down",
    "Home": "Home", "End": "End", "Ins": "Insert", "Del": "Delete",
    "PgUp": "Prior", "PgDn": "Next",
    **{f"F{n}": f"F{n}" for n in range(1, 13)},
}

class Failure(Exception):
    pass


def command(args, limit=COMMAND_LIMIT_S, env=None, check=True):
    """Runs a helper command; its failure or hang is the test's failure."""
    try:
        done = subprocess.run(args, capture_output=True, timeout=limit, env=env)
    except subprocess.TimeoutExpired:
        raise Failure(f"{args[0]} did not finish within {limit:g} s: {' '.join(args)}")
    except FileNotFoundError:
        raise Failure(f"{args[0]} is missing (./dev.sh installs it)")
    if check and done.returncode != 0:
        raise Failure(f"{' '.join(args)} failed ({done.returncode}): "
                      f"{done.stderr.decode(errors='replace').strip()}")
    return done


def poll(condition, what, limit=STEP_LIMIT_S, every=0.05):
    """Calls condition until it returns something true; fails after limit."""
    deadline = time.monotonic() + limit
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise Failure(f"{what}: not within {limit:g} s")
        time.sleep(every)


class XServer:
    """Xvfb on the first free display number, 24-bit colour, no window manager."""

    def __init__(self, workdir, size=(SCREEN_WIDTH, SCREEN_HEIGHT)):
        self.size = size
        self.log_path = os.path.join(workdir, "xvfb.log")
        read_end, write_end = os.pipe()
        with open(self.log_path, "wb") as log:
            # -displayfd: Xvfb picks a free display number and writes it here.
            # -noreset: the keyboard layout survives clients that disconnect.
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
                 "-screen", "0", f"{size[0]}x{size[1]}x24"],
                stdout=log, stderr=log, pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + COMMAND_LIMIT_S
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                os.close(read_end)
                self.stop()
                raise Failure(f"Xvfb did not start: {self.log()}")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)

    def log(self):
        with open(self.log_path, errors="replace") as log:
            return log.read().strip()[-2000:]

    def stop(self):
        stop_process(self.process)


def stop_process(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=COMMAND_LIMIT_S)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Background:
    def __init__(self, process):
        self.process = process

    def stop(self):
        stop_process(self.process)


class Program:
    """zins on the X server: its window, keys, pictures and its end."""

    def __init__(self, args, env, stderr_path):
        """args: the command that runs zins (build/zins, or a wrapper around it)."""
        self.env = env
        self.stderr_path = stderr_path
        with open(stderr_path, "wb") as err:
            self.process = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=err)
        self.window = self._find_window()

    def _find_window(self):
        """The program's window once it is mapped. A failure tells a window
        that was never created from one that exists but was never mapped (a
        window manager that did not take it in, say)."""
        seen = {"windows": []}

        def found():
            self.check_running("while its window was awaited")
            seen["windows"] = windows_named(self.env["DISPLAY"], WINDOW_TITLE)
            viewable = [window for window, state, _ in seen["windows"] if state == "IsViewable"]
            return hex(viewable[0]) if viewable else None
        try:
            window = poll(found, f"the window \"{WINDOW_TITLE}\" is mapped")
        except Failure as failure:
            if not seen["windows"]:
                raise Failure(f"{failure}: no such window was found")
            states = "; ".join(f"{hex(window)} {state}, {'with' if managed else 'no'} WM_STATE"
                               for window, state, managed in seen["windows"])
            raise Failure(f"{failure}: it exists but was never mapped ({states})")

        # No window manager gives the focus: take it (retried, since the
        # window may be mapped a moment after it is found).
        def focused():
            return command(["xdotool", "windowfocus", "--sync", window], env=self.env,
                           check=False).returncode == 0
        poll(focused, "the window takes the keyboard focus")
        return window

    def check_running(self, when):
        status = self.process.poll()
        if status is not None:
            raise Failure(f"zins ended with status {status} {when}: {self.stderr()}")

    def stderr(self):
        with open(self.stderr_path, errors="replace") as err:
            return err.read().strip()[-2000:] or "(nothing on stderr)"

    def type(self, script):
        """Types a key script (zins-replay's notation, without {wait}) into the window."""
        for text, named in re.findall(r"([^{]+)|\{([^}]*)\}", script):
            if named:
                if named not in NAMED_KEYS:
                    raise Failure(f"the test cannot type {{{named}}}")
                command(["xdotool", "key", "--delay", "40", NAMED_KEYS[named]], env=self.env)
            else:
                command(["xdotool", "type", "--delay", "40", text], env=self.env)

    def mouse(self, *actions, scale=1, origin=(0, 0)):
        """xdotool's mouse actions, with ("cell", ROW, COLUMN) for a mousemove
        to the middle of a console cell and ("point", X, Y) to a point of the
        window; the frame is shown at scale with its top left at origin."""
        args = []
        for action in actions:
            if action[0] == "cell":
                _, row, column = action
                x = origin[0] + ((column - 1) * 8 + 4) * scale
                y = origin[1] + ((row - 1) * 16 + 8) * scale
                args += ["mousemove", "--window", self.window, str(x), str(y)]
            elif action[0] == "point":
                args += ["mousemove", "--window", self.window, str(action[1]), str(action[2])]
            else:
                args += list(action)
        command(["xdotool", *args], env=self.env)

    def shot(self, path):
        done = command(["import", "-window", self.window, path], env=self.env, check=False)
        return done.returncode == 0

    def minimum_size(self):
        """The minimum size in the window's WM_NORMAL_HINTS, or None."""
        from Xlib import Xutil, display as xdisplay
        connection = xdisplay.Display(self.env["DISPLAY"])
        try:
            window = connection.create_resource_object("window", int(self.window, 0))
            hints = window.get_wm_normal_hints()
            if hints is None or not hints.flags & Xutil.PMinSize:
                return None
            return (hints.min_width, hints.min_height)
        finally:
            connection.close()

    def icon(self):
        """The window's _NET_WM_ICON as a list of (width, height, ARGB
        pixels); empty without one."""
        from Xlib import X, display as xdisplay
        connection = xdisplay.Display(self.env["DISPLAY"])
        try:
            window = connection.create_resource_object("window", int(self.window, 0))
            found = window.get_full_property(connection.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
        finally:
            connection.close()
        values = list(found.value) if found else []
        icons = []
        while len(values) >= 2:
            width, height = values[0], values[1]
            icons.append((width, height, values[2:2 + width * height]))
            values = values[2 + width * height:]
        return icons

    def placement(self):
        """(x, y, width, height) of the window on the screen (its inside,
        without a window manager's frame), or None when it cannot be read."""
        import Xlib.error
        from Xlib import display as xdisplay
        connection = xdisplay.Display(self.env["DISPLAY"])
        try:
            window = connection.create_resource_object("window", int(self.window, 0))
            size = window.get_geometry()
            origin = connection.screen().root.translate_coords(window, 0, 0)
            return (origin.x, origin.y, size.width, size.height)
        except Xlib.error.XError:
            return None
        finally:
            connection.close()

    def wait_for_exit(self, limit, after):
        start = time.monotonic()
        try:
            status = self.process.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            raise Failure(f"zins still runs {limit:g} s after {after}")
        elapsed = time.monotonic() - start
        if status != 0:
            raise Failure(f"zins ended with status {status} after {after}: {self.stderr()}")
        return elapsed

    def stop(self):
        stop_process(self.process)


MAP_STATES = {0: "IsUnMapped", 1: "IsUnviewable", 2: "IsViewable"}


def windows_named(display, title):
    """Every window anywhere in the tree whose WM_NAME is title, as (id,
    map state, whether it has WM_STATE: a window manager manages it)."""
    import Xlib.error
    from Xlib import X, display as xdisplay
    connection = xdisplay.Display(display)
    wm_state = connection.intern_atom("WM_STATE")
    windows = []
    try:
        pending = [connection.screen().root]
        while pending:
            window = pending.pop()
            try:
                pending.extend(window.query_tree().children)
                if window.get_wm_name() != title:
                    continue
                state = MAP_STATES.get(window.get_attributes().map_state, "?")
                managed = window.get_full_property(wm_state, X.AnyPropertyType) is not None
            except Xlib.error.XError:  # gone meanwhile
                continue
            windows.append((window.id, state, managed))
    finally:
        connection.close()
    return windows


def wait_until_managing(display, limit=STEP_LIMIT_S):
    """Returns once the window manager on display manages new windows: a
    throwaway window, mapped, gets WM_STATE, which a window manager sets on
    each window it takes in. _NET_SUPPORTING_WM_CHECK is no proof: openbox
    sets it before it handles map requests, and a window mapped in that gap
    may stay unmapped for good."""
    from Xlib import X, display as xdisplay
    connection = xdisplay.Display(display)
    try:
        wm_state = connection.intern_atom("WM_STATE")
        probe = connection.screen().root.create_window(0, 0, 16, 16, 0, X.CopyFromParent)
        probe.set_wm_name("window manager probe")
        probe.map()
        connection.sync()
        poll(lambda: probe.get_full_property(wm_state, X.AnyPropertyType) is not None,
             "the window manager takes in a new window (WM_STATE)", limit)
        probe.destroy()
        connection.sync()
    finally:
        connection.close()


def differing_pixels(shot, expected, mask=None, diff_path=os.devnull):
    """The number of pixels in which two pictures differ (None when they
    cannot be compared, e.g. of different sizes), and why. mask: a rectangle
    (x0, y0, x1, y1) left out of the comparison; it is painted over in both."""
    if mask:
        x0, y0, x1, y1 = mask
        for path in (shot, expected):
            command(["convert", path, "-fill", "#FF00FF", "-draw",
                     f"rectangle {x0},{y0} {x1},{y1}", path])
    done = command(["compare", "-metric", "AE", shot, expected, diff_path], check=False)
    text = done.stderr.decode(errors="replace").strip()
    try:
        return int(float(text.split()[0])), text
    except (ValueError, IndexError):
        return None, text


def selection_text(display, selection):
    """The text of an X selection ("clipboard" or "primary") as its owner
    gives it (xclip asks for UTF-8), or None when nobody owns it."""
    done = command(["xclip", "-o", "-selection", selection], env=dict(os.environ, DISPLAY=display), check=False)
    return done.stdout.decode() if done.returncode == 0 else None


SCREEN_SAVER_ON = 1  # the screen-saver extension's state: 0 off, 1 on, 3 disabled (suspended)


def set_screen_saver(display, timeout_s):
    """What `xset s TIMEOUT 0` does: the X server's own screen saver comes on
    after timeout_s seconds without input. The server keeps it after this
    client leaves only when it runs with -noreset."""
    from Xlib import X, display as xdisplay
    connection = xdisplay.Display(display)
    try:
        connection.set_screen_saver(timeout_s, 0, X.DefaultBlanking, X.DefaultExposures)
        connection.sync()
    finally:
        connection.close()


def screen_saver_state(display):
    """The screen-saver extension's state (XScreenSaverQueryInfo)."""
    from Xlib import display as xdisplay
    connection = xdisplay.Display(display)
    try:
        return connection.screen().root.screensaver_query_info().state
    finally:
        connection.close()


def send_close_request(display, window):
    """What a window manager sends when the user closes a window: the
    WM_DELETE_WINDOW message of the WM_PROTOCOLS the window takes part in."""
    from Xlib import X, display as xdisplay, protocol
    connection = xdisplay.Display(display)
    try:
        target = connection.create_resource_object("window", int(window, 0))
        message = protocol.event.ClientMessage(
            window=target, client_type=connection.intern_atom("WM_PROTOCOLS"),
            data=(32, [connection.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        target.send_event(message, event_mask=X.NoEventMask)
        # A round trip, not just a flush: a loaded X server that sees the
        # connection close together with the request may drop the request.
        connection.sync()
    finally:
        connection.close()


class Panel:
    """A desktop panel: a dock window along the bottom of the screen that
    reserves its height (_NET_WM_STRUT_PARTIAL), as a taskbar does. It lasts
    as long as its connection; a window manager leaves the strip out of the
    work area (_NET_WORKAREA), and SDL's usable display bounds follow."""

    def __init__(self, display, screen_size, height):
        from Xlib import X, Xatom, Xutil, display as xdisplay
        self.connection = xdisplay.Display(display)
        width, screen_height = screen_size
        root = self.connection.screen().root
        self.window = root.create_window(0, screen_height - height, width, height, 0, X.CopyFromParent)
        atom = self.connection.intern_atom
        self.window.set_wm_name("panel")
        # Placed where it asks to be: otherwise openbox places it, in the
        # middle of the screen, over the program's window.
        self.window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.PPosition | Xutil.PSize,
                                        x=0, y=screen_height - height, width=width, height=height)
        self.window.change_property(atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                                    [atom("_NET_WM_WINDOW_TYPE_DOCK")])
        # left, right, top, bottom, then the start and end of each strip.
        strut = [0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1]
        self.window.change_property(atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32, strut)
        self.window.change_property(atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, strut[:4])
        self.window.map()
        self.connection.sync()
        self.wanted = (0, screen_height - height, width, height)

    def in_place(self):
        """Whether the panel lies along the bottom; if not, asks for that place
        again: under load openbox was seen to leave a dock it adopted at a
        size and place of its own (16 x 16 at the top left)."""
        if self.placement() == self.wanted:
            return True
        x, y, width, height = self.wanted
        self.window.configure(x=x, y=y, width=width, height=height)
        self.connection.sync()
        return False

    def placement(self):
        """(x, y, width, height) of the panel on the screen."""
        geometry = self.window.get_geometry()
        origin = self.connection.screen().root.translate_coords(self.window, 0, 0)
        return (origin.x, origin.y, geometry.width, geometry.height)

    def stop(self):
        self.connection.close()


def work_area(display):
    """The window manager's work area (_NET_WORKAREA of the first desktop):
    (x, y, width, height), or None while it sets none."""
    from Xlib import Xatom, display as xdisplay
    connection = xdisplay.Display(display)
    try:
        root = connection.screen().root
        value = root.get_full_property(connection.intern_atom("_NET_WORKAREA"), Xatom.CARDINAL)
        return tuple(value.value[:4]) if value is not None and len(value.value) >= 4 else None
    finally:
        connection.close()


def frame_extents(display, window):
    """The frame the window manager put around a window (_NET_FRAME_EXTENTS:
    left, right, top, bottom), or None."""
    from Xlib import Xatom, display as xdisplay
    connection = xdisplay.Display(display)
    try:
        target = connection.create_resource_object("window", int(window, 0))
        value = target.get_full_property(connection.intern_atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL)
        return tuple(value.value[:4]) if value is not None and len(value.value) >= 4 else None
    finally:
        connection.close()
