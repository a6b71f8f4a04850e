"""The real program killed from outside while it autosaves a large memo: at
every kill the memo's file holds the old text or the new one, whole, and the
next start opens it."""

import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import driver  # noqa: E402
from velloran_program import Program, expect  # noqa: E402

# Seconds after the key. The key starts the 0.3 s autosave timer and the
# save falls due 2 s after the last edit, so it starts near 2.1 s and, for
# 2 MB, lasts a few tens of milliseconds under Wine: most kills land close
# around it, a few before (nothing may be saved yet) and after (the save must
# be done).
KILL_POINTS = [0.4, 0.8, 1.2, 1.6] + [round(2.03 + 0.006 * i, 3) for i in range(22)] + [3.0, 3.6, 4.2, 4.8]
# Margins for a loaded machine, where the key and the timer come late.
SAVE_NOT_DUE = 1.7
SAVE_DONE = 2.9


def big_memo_text():
    lines = [f"{i:06d} 第{i}行 the quick brown fox 跳过 the lazy dog\n" for i in range(40000)]
    return "".join(lines).encode("utf-8")


def kill_hard(p):
    """SIGKILL to the Wine process, which is the program itself: nothing of
    it runs any more, and no crash debugger starts, as no exception is raised
    inside it. The X focus it may leave on its dead window is taken back by
    the next start's explicit focus."""
    os.kill(p.proc.pid, signal.SIGKILL)
    p.proc.wait(20)
    p._err.join(5)


def temp_files(memos):
    return sorted(n for n in os.listdir(memos) if n.endswith(".tmp"))


def start(args, root):
    p = Program(args, root, env={"VELLORAN_OPEN": "memo:big"})
    w = p.window()
    title = driver.poll("the memo's title", lambda: p.title(w).endswith("big.txt") and p.title(w), timeout=60)
    return p, w, title


def kills_during_autosave_leave_the_old_or_the_new_text_whole(args):
    with tempfile.TemporaryDirectory() as root:
        memos = os.path.join(root, "notes", "memos")
        os.makedirs(memos)
        path = os.path.join(memos, "big.txt")
        text = big_memo_text()
        with open(path, "wb") as f:
            f.write(text)
        outcomes = []
        temps = 0
        letters = "abcdefghijklmnopqrstuvwxyz"
        for n, after in enumerate(KILL_POINTS):
            p, w, _ = start(args, root)
            try:
                p.focus(w)
                typed = letters[n % len(letters)].encode()
                p.type(typed.decode())
                time.sleep(after)
                kill_hard(p)
            finally:
                p.kill()
            with open(path, "rb") as f:
                now = f.read()
            new = text + typed
            expect(now in (text, new),
                   f"kill {n} at {after:.2f} s: the file holds {len(now)} bytes, "
                   f"neither the old {len(text)} nor the new {len(new)}")
            kept = "new" if now == new else "old"
            left = temp_files(memos)
            if len(left) > temps:
                kept += "+tmp"  # killed inside the write
            temps = len(left)
            if after < SAVE_NOT_DUE:
                expect(kept.startswith("old"), f"kill {n} at {after:.2f} s: saved before the save was due")
            if after > SAVE_DONE:
                expect(kept.startswith("new"), f"kill {n} at {after:.2f} s: the save never came")
            outcomes.append((round(after, 2), kept))
            text = now

        # The last kill's text opens, and closing writes nothing over it. The
        # focus goes to a live window again before the display is left to
        # the next test: a killed window may have held it.
        p, w, _ = start(args, root)
        try:
            p.focus(w)
            if args.shots:
                os.makedirs(args.shots, exist_ok=True)
                subprocess.run(["import", "-window", str(w), os.path.join(args.shots, "kill_last_start.png")],
                               env=p.env, check=True, timeout=30)
            p.close(w)
            expect(p.wait_exit() == 0, "exit code")
        finally:
            p.kill()
        with open(path, "rb") as f:
            expect(f.read() == text, "the file changed on a plain start and close")
        news = sum(1 for _, kept in outcomes if kept.startswith("new"))
        print(f"     {len(KILL_POINTS)} kills from {KILL_POINTS[0]} to {KILL_POINTS[-1]} s after the key: "
              f"{len(outcomes) - news} left the old text, {news} the new; every next start opened the memo; "
              f"temporary files left beside it: {temp_files(memos)}", flush=True)
        print("     " + " ".join(f"{t}:{k}" for t, k in outcomes), flush=True)


if __name__ == "__main__":
    driver.run_cases([
        ("kills during autosave leave the old or the new text whole",
         kills_during_autosave_leave_the_old_or_the_new_text_whole),
    ])
