"""The real program's history dialog under Wine: a topic's snapshots opened
from its menu and by the start-up action, an older one restored over the
file (open or not), and what the restore left in the file and in
snapshots.log."""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import driver  # noqa: E402
from velloran_program import Program, expect, fnv1a64  # noqa: E402
from window_shot import Mouse, settle, topic_row  # noqa: E402

KEY = "topics/Plan.txt"
CURRENT = "current text\n".encode()
OLDER = "first version\n第一版：两行\n".encode()
NEWER = "second version\n第二版".encode()
# 2024-03-07 06:05 and 07:05 UTC; the program runs with TZ=UTC.
PREPARED = [(KEY, 1709791500, OLDER), ("memos/other.txt", 1709791600, b"not this one"), (KEY, 1709795100, NEWER)]


def log_bytes(records):
    out = b"QXHIST1\n"
    for key, t, body in records:
        k = key.encode()
        out += f"H {len(k)} {t} {fnv1a64(body):016x} {len(body)}\n".encode() + k + body
    return out


def records_of(log):
    """(key, time, body) of every record; the hash must be the body's."""
    expect(log.startswith(b"QXHIST1\n"), f"log head {log[:16]!r}")
    out, at = [], 8
    while at < len(log):
        end = log.index(b"\n", at)
        h, key_len, t, digest, body_len = log[at:end].decode().split(" ")
        expect(h == "H", f"header {log[at:end]!r}")
        key_end = end + 1 + int(key_len)
        body = log[key_end:key_end + int(body_len)]
        expect(int(digest, 16) == fnv1a64(body), f"hash of {body!r}")
        out.append((log[end + 1:key_end].decode(), int(t), body))
        at = key_end + int(body_len)
    return out


def run(args, case, language, env=None):
    """The program on a topic "Plan" with two snapshots (and one of another
    document) in a log made before it starts."""
    with tempfile.TemporaryDirectory() as root:
        history = os.path.join(root, "appdata", "Velloran", "history")
        os.makedirs(history)
        with open(os.path.join(history, "snapshots.log"), "wb") as f:
            f.write(log_bytes(PREPARED))
        os.makedirs(os.path.join(root, "notes", "topics"))
        with open(os.path.join(root, "notes", "topics", "Plan.txt"), "wb") as f:
            f.write(CURRENT)
        p = Program(args, root, env=env, settings=f'language = "{language}"\n')
        try:
            case(p)
        finally:
            p.kill()


def shot(p, args, name):
    if not args.shots:
        return
    os.makedirs(args.shots, exist_ok=True)
    subprocess.run(["import", "-window", "root", os.path.join(args.shots, name)], env=p.env, check=True,
                   timeout=30)


def gone(p, title):
    return p.xdotool("search", "--onlyvisible", "--name", title)[0] != 0


def open_history_from_the_menu(p, w):
    Mouse(p, w).click(*topic_row(p, w, 2), "3")  # rows: header, All topics, Plan
    settle()
    p.key("Down", "Down", "Down", "Down", "Down", "Return")  # the fifth entry: History snapshots…


def restore_second_row(p, args, titles, shot_name):
    dialog = p.window(titles["dialog"])
    p.focus(dialog)
    settle()
    p.key("Down")  # the older snapshot of the two
    settle()
    shot(p, args, shot_name)
    p.key("Return")
    confirm = p.window(titles["confirm"])
    p.focus(confirm)
    p.key("shift+Tab", "space")  # the Restore button
    notice = p.window(titles["notice"])
    expect(gone(p, titles["dialog"]), "the history dialog is still open after the restore")
    p.focus(notice)
    p.key("Return")
    driver.poll("the notice to close", lambda: gone(p, titles["notice"]), timeout=15)


ENGLISH = {"dialog": "^History snapshots$", "confirm": "^Restore snapshot$", "notice": "^Notice$"}
CHINESE = {"dialog": "^历史快照$", "confirm": "^恢复快照$", "notice": "^提示$"}


def restoring_a_topic_that_is_not_open(args):
    def case(p):
        w = p.window()
        p.focus(w)
        settle()
        before = time.time()
        open_history_from_the_menu(p, w)
        restore_second_row(p, args, ENGLISH, "history_en.png")
        expect(p.read(KEY) == OLDER, f"the file holds {p.read(KEY)!r}")
        expect(os.listdir(p.note("topics")) == ["Plan.txt"], f"beside the topic: {os.listdir(p.note('topics'))}")
        records = records_of(p.log())
        expect([r[:1] + r[2:] for r in records] == [(k, b) for k, _, b in PREPARED] + [(KEY, CURRENT)],
               f"log records {records}")
        expect(before - 2 <= records[-1][1] <= time.time() + 2, f"the forced snapshot's time {records[-1][1]}")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    run(args, case, "en")


def restoring_the_open_topic_with_unsaved_text(args):
    def case(p):
        w = p.window()
        p.focus(w)
        settle()
        Mouse(p, w).click(*topic_row(p, w, 2))
        driver.poll("the topic open", lambda: p.title(w).endswith("Plan.txt"), timeout=15)
        p.type("打字")
        open_history_from_the_menu(p, w)
        restore_second_row(p, args, CHINESE, "history_zh.png")
        expect(p.read(KEY) == OLDER, f"the file holds {p.read(KEY)!r}")
        # The save before the restore recorded the typed text; the forced
        # snapshot of the same text added nothing.
        records = records_of(p.log())
        expect([(k, b) for k, _, b in records] == [(k, b) for k, _, b in PREPARED] + [(KEY, CURRENT + "打字".encode())],
               f"log records {records}")
        # The editor holds the restored text with the caret at its end.
        p.focus(w)
        p.type("!")
        p.key("ctrl+s")
        driver.poll("the edit saved", lambda: p.read(KEY) == OLDER + b"!", timeout=15)
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    run(args, case, "zh")


def the_start_action_and_escape(args):
    def case(p):
        w = p.window()
        dialog = p.window(ENGLISH["dialog"])
        p.focus(dialog)
        settle()
        p.key("Escape")
        driver.poll("the dialog to close", lambda: gone(p, ENGLISH["dialog"]), timeout=15)
        expect(p.read(KEY) == CURRENT, f"the file holds {p.read(KEY)!r}")
        expect(p.log() == log_bytes(PREPARED), "the log changed")
        p.focus(w)
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    run(args, case, "en", env={"VELLORAN_OPEN": "topic:Plan", "VELLORAN_ACTION": "history"})


driver.run_cases([
    ("restoring an older snapshot of a topic that is not open", restoring_a_topic_that_is_not_open),
    ("restoring the open topic with unsaved text, in Chinese", restoring_the_open_topic_with_unsaved_text),
    ("the start-up action opens the dialog, Esc closes it", the_start_action_and_escape),
])
