#!/usr/bin/env python3
"""Closing velloran.exe: from the close request (the WM_DELETE_WINDOW a window
manager sends for the close box) to the end of the process, on a storage
folder with one small note open, beside Wine's notepad.exe closed the same way
(started by its full path) and Wine's bare process start and end (cmd /c exit).

Both programs run twice: with Wine's default managed top-level windows, which
make Wine wait for a window manager when one is hidden or destroyed (Xvfb has
none), and with unmanaged windows (HKCU\\Software\\Wine\\AppDefaults\\<exe>\\
X11 Driver, Managed = N), which do not. Watched from outside on the X server:
  unmapped:  the window disappears (UnmapNotify or DestroyNotify);
  ended:     the Linux process has exited.
Times count from the close request. Medians over the runs, with the range;
one warm-up run of each program is not counted.

Afterwards close_steps_bench.exe runs on the same folder, managed and
unmanaged, and gives the median of each closing step, to show where the time
goes.

Run: python3 bench/close_bench.py [--build build] [--runs 7]
"""

import argparse
import ctypes
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from startup_bench import (CREATE_NOTIFY, build_folder, DESTROY_NOTIFY, MAP_NOTIFY, PROPERTY_CHANGE_MASK, STRUCTURE_NOTIFY_MASK,
                           SUBSTRUCTURE_NOTIFY_MASK, Display, XEvent, win_path, write)

UNMAP_NOTIFY = 18
TIMEOUT_S = 30.0
SETTLE_S = 1.0


def set_managed(wine_run, env, exe_name, managed):
    key = "HKCU\\Software\\Wine\\AppDefaults\\" + exe_name + "\\X11 Driver"
    subprocess.run([wine_run, "reg", "add", key, "/v", "Managed", "/d", "Y" if managed else "N", "/f"],
                   env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)


def drain(disp):
    event = XEvent()
    while disp.x.XPending(disp.dpy):
        disp.x.XNextEvent(disp.dpy, ctypes.byref(event))


def next_event(disp, deadline):
    """The next X event, or none when the deadline passed."""
    event = XEvent()
    while not disp.x.XPending(disp.dpy):
        left = deadline - time.monotonic()
        if left <= 0:
            return None
        select.select([disp.fd], [], [], min(left, 0.02))
    disp.x.XNextEvent(disp.dpy, ctypes.byref(event))
    return event


def run_once(disp, argv, env, title):
    """(unmapped, ended) seconds after the close request, or raises."""
    x = disp.x
    x.XSelectInput(disp.dpy, disp.root, SUBSTRUCTURE_NOTIFY_MASK)
    x.XSync(disp.dpy, 0)
    drain(disp)
    proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        target = None
        mapped = set()  # the name can come after the map
        deadline = time.monotonic() + TIMEOUT_S
        while target is None:
            if time.monotonic() > deadline:
                raise RuntimeError(f"no window titled {title.pattern} after {TIMEOUT_S:.0f} s")
            event = next_event(disp, time.monotonic() + 0.05)
            if event is not None and event.type == CREATE_NOTIFY and event.create.parent == disp.root:
                x.XSelectInput(disp.dpy, event.create.window, STRUCTURE_NOTIFY_MASK | PROPERTY_CHANGE_MASK)
            elif event is not None and event.type == MAP_NOTIFY:
                mapped.add(event.map.window)
            for window in mapped:
                name = disp.name(window)
                if name is not None and title.search(name):
                    target = window
        # Let start-up finish: the first paint, the timers, the caret.
        settle = time.monotonic() + SETTLE_S
        while next_event(disp, settle) is not None:
            pass
        start = time.monotonic()
        disp.close_window(target)
        unmapped = None
        deadline = start + TIMEOUT_S
        while unmapped is None and proc.poll() is None:
            event = next_event(disp, min(deadline, time.monotonic() + 0.05))
            if time.monotonic() > deadline:
                raise RuntimeError("the window did not go away")
            if event is not None and event.type in (UNMAP_NOTIFY, DESTROY_NOTIFY) and \
                    event.any.window == target:
                unmapped = time.monotonic() - start
        proc.wait(TIMEOUT_S)
        ended = time.monotonic() - start
        return (unmapped if unmapped is not None else ended), ended
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait(10)


def bare_run(argv, env):
    start = time.monotonic()
    subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return time.monotonic() - start


def step_figures(argv, env, runs):
    """Each step's times (ms) over the runs."""
    figures = {}
    for _ in range(runs):
        out = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True, check=True).stdout
        for line in out.decode("utf-8", "replace").splitlines():
            m = re.match(r"step (.*?)\s+([0-9.]+) ms$", line)
            if m:
                figures.setdefault(m.group(1), []).append(float(m.group(2)))
    return figures


def summary(label, values):
    ms = sorted(v * 1000 for v in values)
    return (f"{label:<44} median {statistics.median(ms):7.1f} ms   range {ms[0]:7.1f} .. {ms[-1]:7.1f} ms"
            f"   ({len(ms)} runs)")


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "build"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--days", type=int, default=0, help="diary days in the storage folder")
    parser.add_argument("--topics", type=int, default=0, help="topics in the storage folder")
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
    root = tempfile.mkdtemp(prefix="velloran-close-bench-")
    try:
        with open(display_file, encoding="ascii") as f:
            display = f.read().strip()
        home = os.path.join(root, "notes")
        appdata = os.path.join(root, "appdata")
        os.makedirs(appdata)
        if args.days or args.topics:
            topics = build_folder(home, args.days, args.topics)
            print(f"storage folder: {args.days} diary days, {topics} topics", flush=True)
        write(os.path.join(home, "memos", "small.txt"), "# 小笔记\n一行中文，and a line in English.\n")
        note = os.path.join(root, "note.txt")
        write(note, "a small note\n")
        env = dict(os.environ, DISPLAY=display, LC_ALL="C.UTF-8", VELLORAN_HOME=win_path(home),
                   VELLORAN_APPDATA=win_path(appdata), VELLORAN_OPEN="memo:small")
        disp = Display(display)
        programs = [
            ("velloran.exe", "velloran.exe", [wine_run, exe], re.compile(r"^Velloran")),
            ("notepad.exe", "notepad.exe", [wine_run, "C:\\windows\\system32\\notepad.exe", win_path(note)],
             re.compile(r"Notepad$")),
        ]
        results = {}
        for managed in (True, False):
            for label, exe_name, argv, title in programs:
                set_managed(wine_run, env, exe_name, managed)
                run_once(disp, argv, env, title)  # warm-up
                results[(label, managed)] = [run_once(disp, argv, env, title) for _ in range(args.runs)]
        bare = [bare_run([wine_run, "cmd", "/c", "exit"], env) for _ in range(args.runs)]
        steps_exe = os.path.join(args.build, "bench", "close_steps_bench.exe")
        steps = {}
        if os.path.exists(steps_exe):
            for managed in (True, False):
                set_managed(wine_run, env, "close_steps_bench.exe", managed)
                steps[managed] = step_figures([wine_run, steps_exe], env, max(3, args.runs // 2))

        print()
        for (label, managed), runs in results.items():
            kind = "managed" if managed else "unmanaged"
            print(summary(f"{label} {kind}: window gone", [r[0] for r in runs]))
            print(summary(f"{label} {kind}: process ended", [r[1] for r in runs]))
        print(summary("wine process start and end, cmd /c exit", bare))
        print()
        for managed in (True, False):
            v = statistics.median(r[1] for r in results[("velloran.exe", managed)])
            n = statistics.median(r[1] for r in results[("notepad.exe", managed)])
            kind = "managed" if managed else "unmanaged"
            print(f"{kind}: velloran {1000 * v:.1f} ms, notepad {1000 * n:.1f} ms, "
                  f"velloran - notepad {1000 * (v - n):.1f} ms, ratio {v / n:.2f}")
        for managed, figures in steps.items():
            print()
            print(f"where the time goes, {'managed' if managed else 'unmanaged'} (close_steps_bench.exe, medians):")
            for name, values in figures.items():
                print(f"  {name:<52} {statistics.median(values):8.1f} ms")
        if disp.errors:
            print(f"({disp.errors} X errors about windows that went away, ignored)")
    finally:
        shutil.rmtree(root, ignore_errors=True)
        if not args.keep_session:
            subprocess.run([session, "stop"], check=False)


if __name__ == "__main__":
    sys.exit(main())
