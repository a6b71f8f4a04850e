"""The real program under Wine, driven with xdotool: typing, autosave,
closing, start documents and what each leaves on disk."""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import driver  # noqa: E402
from velloran_program import expect, fnv1a64, today_key, with_program  # noqa: E402
from window_shot import Shot  # noqa: E402


def typing_autosaves_the_day_and_records_one_snapshot(args):
    def case(p):
        w = p.window()
        p.focus(w)
        p.type("Hello 日记")
        key = today_key()
        body = "Hello 日记".encode()
        driver.poll("the autosave", lambda: os.path.exists(p.note(key)) and p.read(key) == body, timeout=30)
        log = driver.poll("the snapshot", lambda: len(p.log()) > 8 and p.log(), timeout=10)
        m = re.fullmatch(rb"QXHIST1\nH (\d+) (\d+) ([0-9a-f]{16}) (\d+)\n(.*)", log, re.S)
        expect(m is not None, f"snapshot log {log!r}")
        expect(int(m.group(1)) == len(key), "key length")
        expect(abs(int(m.group(2)) - time.time()) < 120, "snapshot time")
        expect(m.group(3) == f"{fnv1a64(body):016x}".encode(), "hash")
        expect(int(m.group(4)) == len(body), "body length")
        expect(m.group(5) == key.encode() + body, f"record {m.group(5)!r}")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case)


def closing_saves_at_once_and_records_the_scroll_line(args):
    def case(p):
        w = p.window()
        p.focus(w)
        p.type("one")
        p.key("Return")
        p.type("two")
        p.close(w)  # well before the autosave delay
        expect(p.wait_exit() == 0, "exit code")
        expect(p.read(today_key()) == b"one\ntwo", f"saved {p.read(today_key())!r}")
        meta = p.read("meta.txt").decode()
        expect(meta == f'schema = 2\n\n["{today_key()}"]\nscroll_line = 0\n', f"meta.txt {meta!r}")
    with_program(args, case)


def an_emptied_day_loses_its_file_and_metadata(args):
    def case(p):
        key = today_key()
        os.makedirs(os.path.dirname(p.note(key)), exist_ok=True)
        with open(p.note(key), "wb") as f:
            f.write(b"old")
        w = p.window()
        p.focus(w)
        p.key("ctrl+a", "BackSpace")
        driver.poll("the day's file to go", lambda: not os.path.exists(p.note(key)), timeout=30)
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
        expect(not os.path.exists(p.note(key)), "the file came back")
        meta = p.read("meta.txt").decode() if os.path.exists(p.note("meta.txt")) else ""
        expect(key not in meta, f"meta.txt still names the day: {meta!r}")
    with_program(args, case)


def open_variable_opens_memos_and_topics_and_ignores_malformed_values(args):
    cases = [
        ("memo:plan", "memos/plan.txt"),
        ("topic:工作/周报", "topics/工作/周报.txt"),
        ("DIARY:2024-01-01", None),
        ("diary:2024-02-30", None),
    ]
    for value, relative in cases:
        def case(p, value=value, relative=relative):
            for name in ("memos/plan.txt", "topics/工作.txt", "topics/工作/周报.txt"):
                os.makedirs(os.path.dirname(p.note(name)), exist_ok=True)
                with open(p.note(name), "wb") as f:
                    f.write(b"text")
            w = p.window()
            want = relative or today_key()
            tail = "\\".join(want.split("/"))
            driver.poll(f"the title of {value}", lambda: p.title(w).endswith(tail), timeout=30)
            p.close(w)
            expect(p.wait_exit() == 0, "exit code")
        with_program(args, case, env={"VELLORAN_OPEN": value})


def a_missing_memo_shows_the_error_box(args):
    def case(p):
        box = p.window("^Error$")
        expect(box is not None, "no Error box")
        p.focus(box)
        p.key("Return")
        w = p.window("^Velloran")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case, env={"VELLORAN_OPEN": "memo:gone"}, settings='language = "en"\n')


def a_flat_diary_file_is_tidied_at_start(args):
    def case(p):
        os.makedirs(p.note("diary"), exist_ok=True)
        with open(p.note("diary/2023-04-05.txt"), "wb") as f:
            f.write(b"spring")
        w = p.window()
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
        expect(p.read("diary/2023/04/2023-04-05.txt") == b"spring", "the day did not move")
        err = p.stderr.decode("utf-8", "replace").replace("\r\n", "\n")
        line = ("已按年/月整理日记 1 篇、按年/季度整理已关闭事务 0 个，旧版元数据 0 份已并入统一文件，"
                "0 处「已关闭」目录已更名为 Closed\n")
        expect(line in err, f"no summary line on stderr: {err!r}")
        expect(line.encode() in p.stderr, f"the summary line does not end in LF alone: {p.stderr!r}")
    with_program(args, case)


def the_help_memo_opens_when_the_diary_is_hidden(args):
    def case(p):
        w = p.window()
        driver.poll("the help memo title", lambda: p.title(w).endswith("使用帮助.txt"), timeout=30)
        expect(len(p.read("memos/使用帮助.txt")) == 2086, "help text")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case, settings="diary_visible = false\n")


def screenshot_of_marked_up_text(args):
    def case(p):
        key = today_key()
        os.makedirs(os.path.dirname(p.note(key)), exist_ok=True)
        with open(p.note(key), "wb") as f:
            f.write("# 标题 Heading\n\n**WWWW**\nWWWW\n正文 with **bold** and *italic* 文字。\n\n```\ncode 代码\n```\n"
                    .encode())
        w = p.window()
        p.focus(w)
        time.sleep(1)
        if args.shots:
            os.makedirs(args.shots, exist_ok=True)
            subprocess.run(["import", "-window", "root", os.path.join(args.shots, "program.png")],
                           env=p.env, check=True, timeout=30)
        shot = Shot(p, w)
        rule, _, _ = shot.rule()
        left, right = rule + 3, shot.width - 40
        # Seven inked lines, and the caret on the last line when the blink shows it.
        bands = shot.text_lines()
        expect(len(bands) in (7, 8), f"text lines found: {bands}")
        bands = bands[:7]
        heading, bold, plain = bands[0], bands[1], bands[2]

        def pixels(band, test, x0=left, x1=right):
            return sum(1 for y in range(*band) for x in range(x0, x1) if test(shot.px(x, y)))

        expect(pixels(heading, lambda px: px[2] > 200 and px[0] < 60 and px[1] < 60) > 100, "the heading is not blue")
        expect(pixels(bold, lambda px: px[2] > 200 and px[0] < 60) == 0, "body text drawn blue")

        def first_ink(band):
            return min(x for y in range(*band) for x in range(left, right) if shot.ink(x, y))

        dark = lambda px: max(px) < 100  # noqa: E731
        expect(first_ink(bold) == first_ink(plain), "the bold markers are not hidden")
        expect(pixels(bold, dark) > pixels(plain, dark) * 1.15,
               f"the bold run is not bolder: {pixels(bold, dark)} vs {pixels(plain, dark)}")
        # A grey line number stands left of the rule beside every text line.
        panel_right = shot.panel()[1]
        for band in bands:
            grey = pixels(band, lambda px: max(px) - min(px) < 10 and 120 < px[0] < 200, panel_right, rule)
            expect(grey > 0, f"no line number beside the line at y {band}")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case)


if __name__ == "__main__":
    driver.run_cases([
        ("typing autosaves the day and records one snapshot", typing_autosaves_the_day_and_records_one_snapshot),
        ("closing saves at once and records the scroll line", closing_saves_at_once_and_records_the_scroll_line),
        ("an emptied day loses its file and metadata", an_emptied_day_loses_its_file_and_metadata),
        ("VELLORAN_OPEN opens memos and topics, ignores malformed values",
         open_variable_opens_memos_and_topics_and_ignores_malformed_values),
        ("a missing memo shows the Error box", a_missing_memo_shows_the_error_box),
        ("a flat diary file is tidied at start", a_flat_diary_file_is_tidied_at_start),
        ("the help memo opens when the diary is hidden", the_help_memo_opens_when_the_diary_is_hidden),
        ("screenshot of marked-up text", screenshot_of_marked_up_text),
    ])
