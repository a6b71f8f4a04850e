"""Linux side of the GUI tests: starts a scenario of gui_tests.exe under Wine,
finds its windows with xdotool, drives them with real X input and reads the
"key value" lines the scenario prints.

Every wait polls with a deadline; nothing sleeps for a fixed time to let the
program catch up.
"""

import argparse
import ctypes
import os
import subprocess
import sys
import threading
import time

DEFAULT_TIMEOUT = 20.0


class Failure(Exception):
    pass


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True, help="gui_tests.exe")
    parser.add_argument("--wine-run", required=True, help="the build's wine-run.sh")
    parser.add_argument("--display-file", required=True, help="where the test fixture wrote DISPLAY")
    parser.add_argument("--shots", help="folder for screenshots; none are taken without it")
    parser.add_argument("--only", help="run only the cases whose name contains this")
    return parser.parse_args()


def read_display(path):
    deadline = time.monotonic() + DEFAULT_TIMEOUT
    while time.monotonic() < deadline:
        try:
            with open(path, encoding="ascii") as f:
                value = f.read().strip()
            if value:
                return value
        except OSError:
            pass
        time.sleep(0.05)
    raise Failure(f"no display in {path}: does the test require the wine fixture?")


def poll(what, check, timeout=DEFAULT_TIMEOUT, interval=0.05):
    """Calls check() until it gives something other than None or False."""
    deadline = time.monotonic() + timeout
    while True:
        value = check()
        if value is not None and value is not False:
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def typing_runs(text, delay):
    """`text` as (run, delay in ms) for xdotool type. A character missing
    from the keyboard map (any Chinese one) gets a spare key bound for the
    length of its delay; a Wine slowed by load reads the map after the key was
    unbound again and loses the character, so such runs go slowly."""
    runs = []
    for c in text:
        slow = ord(c) >= 0x80
        if runs and runs[-1][1] == slow:
            runs[-1][0] += c
        else:
            runs.append([c, slow])
    return [(run, 250 if slow else delay) for run, slow in runs]


class Xlib:
    """The few libX11 calls xdotool has no command for."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display_name = display.encode()

    def send_delete_window(self, window):
        """What a window manager sends when its close box is clicked."""
        d = self.x.XOpenDisplay(self.display_name)
        if not d:
            raise Failure("cannot open the X display")
        try:
            event = _Event()
            event.client.type = 33  # ClientMessage
            event.client.window = window
            event.client.message_type = self.x.XInternAtom(d, b"WM_PROTOCOLS", 0)
            event.client.format = 32
            event.client.data[0] = self.x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
            event.client.data[1] = 0  # CurrentTime
            if not self.x.XSendEvent(d, window, 0, 0, ctypes.byref(event)):
                raise Failure("XSendEvent failed")
            self.x.XFlush(d)
        finally:
            self.x.XCloseDisplay(d)


_managed_programs = set()


def set_managed(args, exe, managed):
    """The test session leaves every window unmanaged (hiding a managed window
    makes Wine wait for a window manager); a case that needs the activation
    rules of managed windows asks for them for its program alone."""
    name = os.path.basename(exe.replace("\\", "/"))
    if managed == (name in _managed_programs):
        return
    key = "HKCU\\Software\\Wine\\AppDefaults\\" + name + "\\X11 Driver"
    argv = ["reg", "add", key, "/v", "Managed", "/d", "Y" if managed else "N", "/f"]
    subprocess.run([args.wine_run, *argv], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True, timeout=DEFAULT_TIMEOUT)
    if managed:
        _managed_programs.add(name)
    else:
        _managed_programs.discard(name)


class Session:
    """One run of one scenario of gui_tests.exe, or of any other Windows
    program of the build when `command` (its path and arguments) is given."""

    def __init__(self, args, scenario=None, lang="en", env=None, command=None, managed=False):
        self.args = args
        self.display = read_display(args.display_file)
        self.env = dict(os.environ, DISPLAY=self.display, LC_ALL="C.UTF-8")
        self.env.update(env or {})
        self.lines = []
        self.state = {}
        self.cond = threading.Condition()
        argv = command if command is not None else [args.exe, scenario, lang]
        set_managed(args, argv[0], managed)
        self.proc = subprocess.Popen([args.wine_run, *argv], stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.env)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.stderr = []
        threading.Thread(target=lambda: self.stderr.extend(self.proc.stderr), daemon=True).start()

    def _read(self):
        for raw in self.proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            key, _, value = line.partition(" ")
            with self.cond:
                self.lines.append((key, value))
                self.state[key] = value
                self.cond.notify_all()

    # What the scenario printed.
    def wait_state(self, key, value, timeout=DEFAULT_TIMEOUT):
        """Waits until the last line for `key` holds `value`."""
        deadline = time.monotonic() + timeout
        with self.cond:
            while self.state.get(key) != value:
                left = deadline - time.monotonic()
                if left <= 0 or (self.proc.poll() is not None and not self.reader.is_alive()):
                    raise Failure(f"{key} is {self.state.get(key)!r}, expected {value!r}; output: {self.lines}")
                self.cond.wait(min(left, 0.1))

    def wait_line(self, key, timeout=DEFAULT_TIMEOUT):
        """The value of the first line for `key`."""
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for k, v in self.lines:
                    if k == key:
                        return v
                left = deadline - time.monotonic()
                if left <= 0 or (self.proc.poll() is not None and not self.reader.is_alive()):
                    raise Failure(f"no {key!r} line; output: {self.lines}")
                self.cond.wait(min(left, 0.1))

    def finish(self, timeout=DEFAULT_TIMEOUT):
        try:
            code = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise Failure(f"the scenario did not end; output: {self.lines}")
        self.reader.join(5)
        if code != 0:
            raise Failure(f"exit code {code}; output: {self.lines}; stderr: {b''.join(self.stderr)!r}")
        return code

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(5)

    # X input.
    def xdotool(self, *argv, timeout=DEFAULT_TIMEOUT):
        result = subprocess.run(["xdotool", *argv], env=self.env, capture_output=True, timeout=timeout)
        return result.returncode, result.stdout.decode("utf-8", "replace")

    def find_window(self, title, timeout=DEFAULT_TIMEOUT):
        """The X window whose name is exactly `title`."""
        pattern = "^" + "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in title) + "$"

        def search():
            code, out = self.xdotool("search", "--onlyvisible", "--name", pattern)
            ids = out.split()
            return int(ids[-1]) if code == 0 and ids else None

        return poll(f"a window named {title!r}", search, timeout)

    def focus(self, window):
        code, _ = self.xdotool("windowfocus", "--sync", str(window))
        if code != 0:
            raise Failure(f"cannot focus window {window}")
        # Wine loses the first key after a focus change when xdotool had to
        # map its keysym on the fly (any Chinese character): spend it on Shift.
        self.key("shift")

    def key(self, *keys):
        code, _ = self.xdotool("key", "--delay", "60", *keys)
        if code != 0:
            raise Failure(f"xdotool key {keys} failed")

    def type(self, text):
        for run, delay in typing_runs(text, 60):
            code, _ = self.xdotool("type", "--delay", str(delay), run)
            if code != 0:
                raise Failure(f"xdotool type {run!r} failed")

    def click(self, window, x, y):
        """A left click at client coordinates of a top-level window."""
        code, _ = self.xdotool("mousemove", "--window", str(window), str(x), str(y), "click", "1")
        if code != 0:
            raise Failure(f"click at {x},{y} failed")

    def close_box(self, window):
        Xlib(self.display).send_delete_window(window)

    def screenshot(self, name):
        if not self.args.shots:
            return None
        os.makedirs(self.args.shots, exist_ok=True)
        path = os.path.join(self.args.shots, name + ".png")
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True, timeout=DEFAULT_TIMEOUT)
        return path


def run_cases(cases):
    """Runs (name, function) pairs; each function takes the parsed arguments.
    Prints one line per case and exits non-zero when any failed."""
    args = parse_args()
    failed = []
    for name, case in cases:
        if args.only and args.only not in name:
            continue
        start = time.monotonic()
        try:
            case(args)
            print(f"ok   {name} ({time.monotonic() - start:.1f} s)", flush=True)
        except Exception as e:  # one broken case must not hide the others
            failed.append(name)
            print(f"FAIL {name}: {e}", flush=True)
    if failed:
        print(f"{len(failed)} failed: {', '.join(failed)}")
        sys.exit(1)
