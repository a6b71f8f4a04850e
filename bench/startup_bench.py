#!/usr/bin/env python3
"""Start-up of velloran.exe to its first painted frame, on a storage folder of
5,000 diary days and 2,000 topics in five levels, beside Wine's own notepad.exe
(started by its full path, as a peer is; its bare name would go through
start.exe) and Wine's bare process start-up (cmd /c exit).
Targets under Wine: first frame under 300 ms; the first complete frame at
most the bare start-up of a window (notepad's complete frame) plus 1.2 times
one bare listing of the same tree (every folder listed once, timed inside a
Windows process by startup_steps_bench.exe), all measured in this run.

Each run starts the program through the build's wine-run.sh while one
wineserver and one Xvfb are kept alive (wine-session.sh), and watches the X
server from outside: the window's MapNotify, then every change of its
contents (DAMAGE events), grabbing the window's pixels at each one.
  mapped:    the window named like the program is mapped;
  painted:   the first grab that is not one flat colour;
  complete:  the first grab that matches the frame the window settles on
             (a second later; the rows a blinking caret covers may differ).
Times count from just before the Linux process is spawned. Medians over the
runs, with the range; one warm-up run of each program is not counted.

Afterwards startup_steps_bench.exe runs on the same folder and gives the
median of each start-up step, to show where the time goes.

Run: python3 bench/startup_bench.py [--build build] [--runs 9]
"""

import argparse
import ctypes
import datetime
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SETTLE_S = 1.0
NOTEPAD = "C:\\windows\\system32\\notepad.exe"
LISTING_STEP = "for comparison: one bare listing of every folder"
TIMEOUT_S = 30.0


# ---------------------------------------------------------------- the folder

def win_path(path):
    return "Z:" + path.replace("/", "\\")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


def build_folder(home, days, topics):
    """The diary's days end yesterday; topics as the topics benchmark makes
    them: 10 at the top, four children each, breadth first, every tenth one
    closed in 2024 Q1; every topic has a metadata entry."""
    today = datetime.date.today()
    first = today - datetime.timedelta(days=days)
    for i in range(days):
        d = first + datetime.timedelta(days=i)
        write(os.path.join(home, "diary", f"{d:%Y}", f"{d:%m}", f"{d:%Y-%m-%d}.txt"),
              f"# {d:%Y-%m-%d}\n今天的记录 {i}，and a line in English.\n- [ ] a task\n")
    files = []
    queue = [(os.path.join(home, "topics"), f"主题 {i}", 1) for i in range(10)]
    at = 0
    while at < len(queue) and len(files) < topics:
        container, name, level = queue[at]
        at += 1
        os.makedirs(os.path.join(container, "Closed"), exist_ok=True)
        closed = len(files) % 10 == 9
        folder = os.path.join(container, "Closed", "2024", "Q1") if closed else container
        file = os.path.join(folder, name + ".txt")
        write(file, f"{name}\n\nNotes on {name}.\n")
        files.append(file)
        if level < 5:
            queue.extend((os.path.join(folder, name), f"{name}.{k}", level + 1) for k in range(4))
    stamp = datetime.datetime.now().astimezone().replace(microsecond=0).isoformat()
    entries = ["schema = 2"]
    for file in sorted(os.path.relpath(f, home).replace(os.sep, "/") for f in files):
        entries.append(f'\n["{file}"]\nmodified = "{stamp}"\nscroll_line = 1')
    write(os.path.join(home, "meta.txt"), "\n".join(entries) + "\n")
    return len(files)


# ------------------------------------------------------------------- X11

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormaps", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XAnyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong)]


class XCreateWindowEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class XDamageNotifyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("any", XAnyEvent), ("create", XCreateWindowEvent), ("map", XMapEvent),
                ("damage", XDamageNotifyEvent), ("client", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


CREATE_NOTIFY, DESTROY_NOTIFY, MAP_NOTIFY, PROPERTY_NOTIFY, CLIENT_MESSAGE = 16, 17, 19, 28, 33
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
STRUCTURE_NOTIFY_MASK = 1 << 17
PROPERTY_CHANGE_MASK = 1 << 22
Z_PIXMAP = 2
DAMAGE_REPORT_NON_EMPTY = 3


class Display:
    def __init__(self, name):
        x = self.x = ctypes.CDLL("libX11.so.6")
        d = self.d = ctypes.CDLL("libXdamage.so.1")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(XEvent)]
        x.XSetErrorHandler.restype = ctypes.c_void_p
        d.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_int)]
        d.XDamageCreate.restype = ctypes.c_ulong
        d.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        d.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        # Windows vanish between an event and the request about them: such
        # errors are expected, so they are counted and not fatal.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self.errors = 0

        def on_error(_display, _event):
            self.errors += 1
            return 0

        self._handler = handler_type(on_error)
        x.XSetErrorHandler(self._handler)
        self.dpy = x.XOpenDisplay(name.encode())
        if not self.dpy:
            raise SystemExit(f"cannot open the X display {name}")
        self.root = x.XDefaultRootWindow(self.dpy)
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not d.XDamageQueryExtension(self.dpy, ctypes.byref(event_base), ctypes.byref(error_base)):
            raise SystemExit("the X server has no DAMAGE extension")
        self.damage_notify = event_base.value
        self.fd = x.XConnectionNumber(self.dpy)
        self.wm_protocols = x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        self.wm_delete = x.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)

    def name(self, window):
        out = ctypes.c_char_p()
        if not self.x.XFetchName(self.dpy, window, ctypes.byref(out)) or not out.value:
            return None
        value = out.value.decode("utf-8", "replace")
        self.x.XFree(out)
        return value

    def grab(self, window):
        """The window's pixels as rows of bytes; none when it cannot be read."""
        attrs = XWindowAttributes()
        if not self.x.XGetWindowAttributes(self.dpy, window, ctypes.byref(attrs)):
            return None
        if attrs.map_state != 2 or attrs.width < 8 or attrs.height < 8:  # IsViewable
            return None
        image = self.x.XGetImage(self.dpy, window, 0, 0, attrs.width, attrs.height, 0xFFFFFFFF, Z_PIXMAP)
        if not image:
            return None
        im = image.contents
        raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
        row = im.width * im.bits_per_pixel // 8
        rows = [raw[y * im.bytes_per_line:y * im.bytes_per_line + row] for y in range(im.height)]
        self.x.XDestroyImage(image)
        return rows

    def close_window(self, window):
        event = XEvent()
        event.client.type = CLIENT_MESSAGE
        event.client.window = window
        event.client.message_type = self.wm_protocols
        event.client.format = 32
        event.client.data[0] = self.wm_delete
        self.x.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.dpy)


def flat(rows):
    first = rows[0][:4]
    return all(r == first * (len(r) // 4) for r in rows)


def differing_rows(a, b):
    if len(a) != len(b):
        return max(len(a), len(b))
    return sum(1 for x, y in zip(a, b) if x != y)


# ------------------------------------------------------------------ one run

def run_once(disp, argv, env, title):
    """Times of one start: mapped, painted, complete (seconds), or raises."""
    x = disp.x
    x.XSelectInput(disp.dpy, disp.root, SUBSTRUCTURE_NOTIFY_MASK)
    x.XSync(disp.dpy, 0)
    event = XEvent()
    while x.XPending(disp.dpy):
        x.XNextEvent(disp.dpy, ctypes.byref(event))
    watched = {}  # X window -> damage
    target = None
    mapped = painted = None
    frames = []  # (time, rows)

    def check(window, now):
        nonlocal target, mapped, painted
        if target is None:
            name = disp.name(window)
            if name is None or not title.search(name):
                return
            target = window
        if window != target:
            return
        rows = disp.grab(window)
        if rows is None:
            return
        if mapped is None:
            mapped = now
        if painted is None and not flat(rows):
            painted = now
        if painted is not None:
            frames.append((now, rows))

    start = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    try:
        while True:
            now = time.monotonic()
            if now - start > TIMEOUT_S:
                raise RuntimeError(f"no painted window titled {title.pattern} after {TIMEOUT_S:.0f} s")
            if painted is not None and now - painted > SETTLE_S:
                break
            if not x.XPending(disp.dpy):
                select.select([disp.fd], [], [], 0.02)
                if not x.XPending(disp.dpy):
                    # Contents can also change without DAMAGE reaching a window
                    # that was not watched yet: look again now and then.
                    if target is not None:
                        check(target, time.monotonic())
                    continue
            x.XNextEvent(disp.dpy, ctypes.byref(event))
            now = time.monotonic()
            kind = event.type
            if kind == CREATE_NOTIFY and event.create.parent == disp.root:
                w = event.create.window
                x.XSelectInput(disp.dpy, w, PROPERTY_CHANGE_MASK | STRUCTURE_NOTIFY_MASK)
                watched[w] = disp.d.XDamageCreate(disp.dpy, w, DAMAGE_REPORT_NON_EMPTY)
                check(w, now)
            elif kind == MAP_NOTIFY:
                check(event.map.window, now)
            elif kind == PROPERTY_NOTIFY:
                check(event.any.window, now)
            elif kind == disp.damage_notify:
                disp.d.XDamageSubtract(disp.dpy, event.damage.damage, 0, 0)
                check(event.damage.drawable, now)
        settled = disp.grab(target)
        # A caret covers about one line's rows; anything more is another frame.
        tolerance = max(48, len(settled) // 20)
        complete = next(t for t, rows in frames if differing_rows(rows, settled) <= tolerance)
        disp.close_window(target)
        try:
            proc.wait(20)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(10)
        err = proc.stderr.read().decode("utf-8", "replace").strip()
        return mapped - start, painted - start, complete - start, err
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait(10)


def bare_start(argv, env):
    start = time.monotonic()
    subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return time.monotonic() - start


def step_figures(argv, env, runs):
    """Each step's times over the runs, and the last run's closing line."""
    if not os.path.exists(argv[-1]):
        return None
    figures = {}
    tail = ""
    for _ in range(runs):
        out = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True, check=True).stdout
        for line in out.decode("utf-8", "replace").splitlines():
            m = re.match(r"step (.*?)\s+([0-9.]+) ms$", line)
            if m:
                figures.setdefault(m.group(1), []).append(float(m.group(2)))
            elif line.strip():
                tail = line.strip()
    return figures, tail


def summary(label, values):
    ms = sorted(v * 1000 for v in values)
    return (f"{label:<34} median {statistics.median(ms):7.1f} ms   range {ms[0]:7.1f} .. {ms[-1]:7.1f} ms"
            f"   ({len(ms)} runs)")


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "build"))
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--days", type=int, default=5000)
    parser.add_argument("--topics", type=int, default=2000)
    parser.add_argument("--keep-session", action="store_true",
                        help="use the wineserver and Xvfb already running and leave them")
    args = parser.parse_args()
    exe = os.path.join(args.build, "bin", "velloran.exe")
    wine_run = os.path.join(args.build, "wine", "wine-run.sh")
    session = os.path.join(args.build, "wine", "wine-session.sh")
    display_file = os.path.join(args.build, "wine", "home", "display")
    for path in (exe, wine_run, session):
        if not os.path.exists(path):
            raise SystemExit(f"missing {path}: build first (./scripts/test.sh)")

    if not args.keep_session:
        subprocess.run([session, "start"], check=True)
    root = tempfile.mkdtemp(prefix="velloran-startup-bench-")
    try:
        with open(display_file, encoding="ascii") as f:
            display = f.read().strip()
        home = os.path.join(root, "notes")
        appdata = os.path.join(root, "appdata")
        os.makedirs(appdata)
        made = time.monotonic()
        topics = build_folder(home, args.days, args.topics)
        print(f"storage folder: {args.days} diary days, {topics} topics in 5 levels "
              f"(made in {time.monotonic() - made:.1f} s)", flush=True)
        env = dict(os.environ, DISPLAY=display, LC_ALL="C.UTF-8",
                   VELLORAN_HOME=win_path(home), VELLORAN_APPDATA=win_path(appdata))
        disp = Display(display)

        programs = [
            ("velloran.exe", [wine_run, exe], re.compile(r"^Velloran")),
            ("notepad.exe", [wine_run, NOTEPAD], re.compile(r"Notepad$")),
        ]
        results = {}
        for label, argv, title in programs:
            warm = run_once(disp, argv, env, title)  # caches, and the folder's first tidy pass
            if label == "velloran.exe" and warm[3]:
                print(f"warm-up run said: {warm[3]}")
            runs = []
            for _ in range(args.runs):
                runs.append(run_once(disp, argv, env, title))
            said = {r[3] for r in runs if r[3]}
            if said:
                print(f"{label} said on stderr: {' | '.join(sorted(said))}")
            results[label] = runs
        bare = [bare_start([wine_run, "cmd", "/c", "exit"], env) for _ in range(args.runs)]
        steps = step_figures([wine_run, os.path.join(args.build, "bench", "startup_steps_bench.exe")], env,
                             max(3, args.runs // 2))

        print()
        for label, runs in results.items():
            print(summary(f"{label} mapped", [r[0] for r in runs]))
            print(summary(f"{label} painted", [r[1] for r in runs]))
            print(summary(f"{label} complete", [r[2] for r in runs]))
        print(summary("wine process, cmd /c exit", bare))
        v = statistics.median(r[2] for r in results["velloran.exe"])
        n = statistics.median(r[2] for r in results["notepad.exe"])
        b = statistics.median(bare)
        print()
        print(f"velloran / notepad, complete frame: {v / n:.2f}")
        print(f"less the bare process start-up: velloran {1000 * (v - b):.1f} ms, notepad {1000 * (n - b):.1f} ms "
              f"({(v - b) / (n - b):.2f})")
        print(f"target: first frame under 300 ms: {'met' if v < 0.3 else 'missed'} ({1000 * v:.1f} ms)")
        listing = None
        if steps:
            listing = next((statistics.median(values) / 1000 for name, values in steps[0].items()
                            if name.strip() == LISTING_STEP), None)
        if listing is not None:
            bound = n + 1.2 * listing
            print(f"target: complete frame <= window start-up + 1.2 x one bare listing: "
                  f"{'met' if v <= bound else 'missed'} (velloran {1000 * v:.1f} ms, window start-up "
                  f"{1000 * n:.1f} ms, one bare listing {1000 * listing:.1f} ms, bound {1000 * bound:.1f} ms; "
                  f"velloran spends {(v - n) / listing:.2f} listings beyond the window)")
        if steps:
            print()
            print("where the time goes (startup_steps_bench.exe, medians):")
            for name, values in steps[0].items():
                print(f"  {name:<52} {statistics.median(values):8.1f} ms")
            print(f"  {steps[1]}")
        if disp.errors:
            print(f"({disp.errors} X errors about windows that went away, ignored)")
    finally:
        shutil.rmtree(root, ignore_errors=True)
        if not args.keep_session:
            subprocess.run([session, "stop"], check=False)


if __name__ == "__main__":
    sys.exit(main())
