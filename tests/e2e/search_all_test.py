"""Search all in the real program under Wine: Ctrl+Shift+F, a query, the hits
opened in other documents with the match selected, typing over it and what
the save writes. Also the start-up action, and screenshots of the dialog in
English and Chinese."""

import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import driver  # noqa: E402
from velloran_program import expect, with_program  # noqa: E402
from window_shot import settle, write  # noqa: E402

ENGLISH = 'language = "en"\n'
CHINESE = 'language = "zh"\n'


def shoot(args, p, name):
    if not args.shots:
        return
    os.makedirs(args.shots, exist_ok=True)
    path = os.path.join(args.shots, name + ".png")
    subprocess.run(["import", "-window", "root", path], env=p.env, check=True, timeout=30)
    keep = os.environ.get("VELLORAN_SHOTS_COPY")
    if keep:
        os.makedirs(keep, exist_ok=True)
        shutil.copy(path, keep)


def wait_title(p, w, tail):
    tail = "\\".join(tail.split("/"))
    driver.poll(f"the title to end with {tail}", lambda: p.title(w).endswith(tail), timeout=30)


def open_dialog(p, w, title):
    p.focus(w)
    settle()
    p.key("ctrl+shift+f")
    dialog = p.window(title)
    p.focus(dialog)
    settle()
    return dialog


def expect_dialog_titled(p, w, dialog, title):
    """A window of its own, titled as the user sees it (with the magnifier)."""
    expect(dialog != w, "the main window was found for the dialog")
    shown = p.title(dialog)
    expect(shown == title, f"the dialog is titled {shown!r}, not {title!r}")


def closed(p, title):
    return p.xdotool("search", "--onlyvisible", "--name", title)[0] != 0


def hits_open_in_other_documents_and_typing_replaces_the_match(args):
    def case(p):
        write(p, "topics/Plan.txt", "line one\nthe Needle is here\nend\n")
        write(p, "memos/m.txt", "  needle too\nlast\n")
        with open(p.note("memos/broken.txt"), "wb") as f:
            f.write(b"needle \xc0\xaf not utf-8")
        w = p.window()
        dialog = open_dialog(p, w, "Search all documents$")
        expect_dialog_titled(p, w, dialog, "🔍 Search all documents")
        p.type("NEEDLE")
        p.key("Return")
        # The first hit is the topic's line 2; the memos come after the topics.
        wait_title(p, w, "topics/Plan.txt")
        p.key("Return")  # the same query again: the next hit
        wait_title(p, w, "memos/m.txt")
        settle()
        shoot(args, p, "search_all_en")
        p.key("Escape")
        driver.poll("the dialog to close", lambda: closed(p, "Search all documents$"), timeout=15)
        p.focus(w)
        p.type("XYZ")
        p.key("ctrl+s")
        driver.poll("the memo saved", lambda: p.read("memos/m.txt") == b"  XYZ too\nlast\n", timeout=15)
        expect(p.read("topics/Plan.txt") == b"line one\nthe Needle is here\nend\n", "the topic changed")
        expect(p.read("memos/broken.txt") == b"needle \xc0\xaf not utf-8", "the unreadable memo changed")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case, settings=ENGLISH)


def a_hit_far_down_is_shown_not_the_remembered_line(args):
    """The line the view stood at is what closing records; no key reaches the main window
    before that, so nothing else scrolls the caret into view."""
    def case(p):
        lines = [f"line {i}" for i in range(300)]
        lines[250] = "here is the target word"
        write(p, "topics/Long.txt", "\n".join(lines))
        write(p, "meta.txt", 'schema = 2\n\n["topics/Long.txt"]\nscroll_line = 3\n')
        w = p.window()
        open_dialog(p, w, "Search all documents$")
        p.type("target")
        p.key("Return")
        wait_title(p, w, "topics/Long.txt")
        settle()
        p.key("Escape")
        driver.poll("the dialog to close", lambda: closed(p, "Search all documents$"), timeout=15)
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
        meta = p.read("meta.txt").decode()
        m = re.search(r'\["topics/Long.txt"\]\n(?:.*\n)*?scroll_line = (\d+)\n', meta)
        expect(m is not None, f"meta.txt {meta!r}")
        top = int(m.group(1))
        expect(200 < top <= 250, f"the view stood at line {top}, not around the hit at line 250")
        expect(p.read("topics/Long.txt") == "\n".join(lines).encode(), "the topic changed")
    with_program(args, case, settings=ENGLISH)


def the_start_action_opens_the_dialog_in_chinese(args):
    def case(p):
        write(p, "topics/工作.txt", "本周计划\n")
        write(p, "topics/工作/周报.txt", "下周的计划：整理笔记\n")
        write(p, "memos/想法.txt", "没有相关内容\n")
        w = p.window()
        dialog = p.window("全文搜索$")
        expect_dialog_titled(p, w, dialog, "🔍 全文搜索")
        p.focus(dialog)
        settle()
        p.type("计划")
        p.key("Return")
        wait_title(p, w, "topics/工作.txt")
        settle()
        shoot(args, p, "search_all_zh")
        p.key("Escape")
        driver.poll("the dialog to close", lambda: closed(p, "全文搜索$"), timeout=15)
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case, settings=CHINESE, env={"VELLORAN_ACTION": "gsearch"})


CASES = [
    ("hits open in other documents and typing replaces the match",
     hits_open_in_other_documents_and_typing_replaces_the_match),
    ("a hit far down is shown, not the remembered line", a_hit_far_down_is_shown_not_the_remembered_line),
    ("the start-up action opens the dialog in Chinese", the_start_action_opens_the_dialog_in_chinese),
]

if __name__ == "__main__":
    driver.run_cases(CASES)
