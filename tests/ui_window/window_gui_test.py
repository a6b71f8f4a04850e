"""The main window of the real program under Wine, driven with xdotool: the
key tables, typed characters outside the Basic Multilingual Plane, Ctrl+S,
the clipboard keys, and closing when the save fails."""

import os
import shutil
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "gui"))
sys.path.insert(0, os.path.join(here, "..", "e2e"))
import driver  # noqa: E402
from velloran_program import Program, expect  # noqa: E402


def with_memo(args, text, case):
    with tempfile.TemporaryDirectory() as root:
        memo = os.path.join(root, "notes", "memos", "k.txt")
        os.makedirs(os.path.dirname(memo))
        with open(memo, "wb") as f:
            f.write(text.encode())
        p = Program(args, root, env={"VELLORAN_OPEN": "memo:k"}, settings='language = "en"\n')
        try:
            w = p.window()
            driver.poll("the memo's title", lambda: p.title(w).endswith("k.txt"), timeout=30)
            p.focus(w)
            case(p, w, memo)
        finally:
            p.kill()


def read(path):
    with open(path, "rb") as f:
        return f.read().decode()


def saved(p, memo, want):
    driver.poll(f"the memo to read {want!r}", lambda: read(memo) == want, timeout=10)


def keys_edit_and_ctrl_s_saves_at_once(args):
    def case(p, w, memo):
        p.key("ctrl+End")
        p.type("x😀中")
        p.key("ctrl+s")  # well before the autosave delay
        saved(p, memo, "alpha\nbeta\nx😀中")
        # Shift extends from the text's start to the line's end; Ctrl+X cuts, Ctrl+V pastes.
        p.key("ctrl+Home", "shift+End", "ctrl+x", "ctrl+End", "ctrl+v", "ctrl+s")
        saved(p, memo, "\nbeta\nx😀中alpha")
        # Without a selection Ctrl+X deletes the caret's line.
        p.key("ctrl+Home", "Down", "ctrl+x", "ctrl+s")
        saved(p, memo, "\nx😀中alpha")
        # Ctrl+A and typing replaces everything; Backspace takes the whole pair.
        p.key("ctrl+a")
        p.type("新🎉")
        p.key("BackSpace", "ctrl+s")
        saved(p, memo, "新")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_memo(args, "alpha\nbeta\n", case)


def a_failed_save_on_close_keeps_the_window_once(args):
    def case(p, w, memo):
        p.type("more")
        # The memo's file becomes a folder: the save cannot replace it.
        os.remove(memo)
        os.makedirs(memo)
        p.close(w)
        box = p.window("^Error$")
        p.focus(box)
        p.key("Return")
        driver.poll("the Error box to close",
                    lambda: p.xdotool("search", "--onlyvisible", "--name", "^Error$")[0] != 0, timeout=20)
        expect(p.proc.poll() is None, "the program ended after a failed save")
        p.close(p.window("^Velloran"))
        expect(p.wait_exit() == 0, "exit code")
        expect(os.path.isdir(memo), "the folder was replaced")
        shutil.rmtree(memo)
    with_memo(args, "text", case)


if __name__ == "__main__":
    driver.run_cases([
        ("keys edit the memo and Ctrl+S saves at once", keys_edit_and_ctrl_s_saves_at_once),
        ("a failed save on close keeps the window once", a_failed_save_on_close_keeps_the_window_once),
    ])
