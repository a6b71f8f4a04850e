"""The real program under Wine on a storage folder and an application-data
folder of its own, driven with xdotool; shared by the whole-program tests."""

import datetime
import os
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import driver  # noqa: E402
from folder_tree import windows_path as win_path  # noqa: E402,F401


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for b in data:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


class Program:
    """One run of velloran.exe on a storage folder and an application-data folder of its own."""

    def __init__(self, args, root, env=None, settings=None):
        self.args = args
        self.root = root
        self.home = os.path.join(root, "notes")
        self.appdata = os.path.join(root, "appdata")
        os.makedirs(self.appdata, exist_ok=True)
        if settings is not None:
            # Settings on disk mean the program ran before, so its notes
            # folder exists; a missing one is the storage problem.
            os.makedirs(self.home, exist_ok=True)
            os.makedirs(os.path.join(self.appdata, "Velloran"), exist_ok=True)
            with open(os.path.join(self.appdata, "Velloran", "settings.toml"), "w", encoding="utf-8") as f:
                f.write(settings)
        self.display = driver.read_display(args.display_file)
        self.env = dict(os.environ, DISPLAY=self.display, LC_ALL="C.UTF-8", TZ="UTC",
                        VELLORAN_HOME=win_path(self.home), VELLORAN_APPDATA=win_path(self.appdata))
        self.env.update(env or {})
        self.proc = subprocess.Popen([args.wine_run, args.exe], stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.env)
        self.stderr = b""
        self._err = threading.Thread(target=self._read_stderr, daemon=True)
        self._err.start()

    def _read_stderr(self):
        self.stderr = self.proc.stderr.read()

    def xdotool(self, *argv):
        r = subprocess.run(["xdotool", *argv], env=self.env, capture_output=True, timeout=30)
        return r.returncode, r.stdout.decode("utf-8", "replace")

    def window(self, pattern="^Velloran"):
        def search():
            code, out = self.xdotool("search", "--onlyvisible", "--name", pattern)
            ids = out.split()
            return int(ids[-1]) if code == 0 and ids else None
        try:
            return driver.poll(f"a window named {pattern}", search, timeout=60)
        except driver.Failure as e:
            raise driver.Failure(f"{e}; {self.state()}")

    def state(self):
        """What a failed wait reports: whether the program still runs, and the windows shown."""
        code = self.proc.poll()
        running = "the program still runs" if code is None else f"the program exited with {code}"
        _, names = self.xdotool("search", "--onlyvisible", "--name", ".")
        titles = [self.title(w) for w in names.split()[:12]]
        return f"{running}; windows shown: {titles}; stderr: {self.stderr[-400:]!r}"

    def title(self, window):
        return self.xdotool("getwindowname", str(window))[1].strip()

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", str(window))
        self.xdotool("key", "shift")

    def type(self, text):
        for run, delay in driver.typing_runs(text, 40):
            self.xdotool("type", "--delay", str(delay), run)

    def key(self, *keys):
        self.xdotool("key", "--delay", "40", *keys)

    def close(self, window):
        driver.Xlib(self.display).send_delete_window(window)

    def wait_exit(self, timeout=60):
        try:
            code = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise driver.Failure("the program did not exit")
        self._err.join(5)
        return code

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(10)

    def note(self, relative):
        return os.path.join(self.home, *relative.split("/"))

    def read(self, relative):
        with open(self.note(relative), "rb") as f:
            return f.read()

    def log(self):
        path = os.path.join(self.appdata, "Velloran", "history", "snapshots.log")
        with open(path, "rb") as f:
            return f.read()


def today_key():
    d = datetime.datetime.now(datetime.timezone.utc).date()
    return f"diary/{d:%Y}/{d:%m}/{d:%Y-%m-%d}.txt"


def expect(condition, message):
    if not condition:
        raise driver.Failure(message)


def with_program(args, case, **kwargs):
    with tempfile.TemporaryDirectory() as root:
        p = Program(args, root, **kwargs)
        try:
            case(p)
        finally:
            p.kill()
