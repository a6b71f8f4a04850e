"""The real program driven with the mouse under Wine: clicks, Shift-clicks,
double clicks, drag selection with autoscroll, the wheel, the editor menu,
the topic menu's close, reopen, rename and delete, a diary day's delete and a
memo tab's rename and delete, checked on disk.

Positions are found on the window's own pixels: the gutter rule and the
inked lines of the text, the inked rows of the navigation panel."""

import datetime
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import driver  # noqa: E402
from velloran_program import expect, today_key, with_program  # noqa: E402
from window_shot import Mouse, Shot, settle, topic_row, write  # noqa: E402


def saved(p, relative, expected, what):
    p.key("ctrl+s")
    try:
        driver.poll(what, lambda: os.path.exists(p.note(relative)) and p.read(relative) == expected.encode(),
                    timeout=15)
    except driver.Failure:
        found = p.read(relative)[:200] if os.path.exists(p.note(relative)) else None
        raise driver.Failure(f"{what}: the file holds {found!r}")


def clicks_shift_clicks_and_double_clicks(args):
    def case(p):
        key = today_key()
        write(p, key, "alpha beta gamma\nsecond line here\nthird")
        w = p.window()
        p.focus(w)
        settle()
        s = Shot(p, w)
        rule, _, _ = s.rule()
        lines = s.text_lines()
        expect(len(lines) >= 3, f"text lines {lines}")
        mid = lambda band: (band[0] + band[1]) // 2  # noqa: E731
        words = s.runs(lines[0], rule + 3, s.width - 40)
        expect(len(words) == 3, f"words of the first line {words}")
        m = Mouse(p, w)

        m.double_click((words[1][0] + words[1][1]) // 2, mid(lines[0]))
        p.type("B")
        saved(p, key, "alpha B gamma\nsecond line here\nthird", "the double-clicked word replaced")

        m.click(s.width - 60, mid(lines[1]))  # far right of the line: its end
        p.type("!")
        saved(p, key, "alpha B gamma\nsecond line here!\nthird", "typing at the clicked end")

        m.click(rule + 2, mid(lines[0]))  # left of the text column: the line's start
        m.shift_click(s.width - 60, mid(lines[1]))
        p.type("Z")
        saved(p, key, "Z\nthird", "the Shift-click selection replaced")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case)


def drag_selection_scrolls_past_the_bottom_and_the_wheel_scrolls(args):
    def case(p):
        key = today_key()
        rows = [f"line {i}" for i in range(300)]
        write(p, key, "\n".join(rows))
        w = p.window()
        p.focus(w)
        p.key("ctrl+Home")  # the caret starts at the end, and the view with it
        settle()
        s = Shot(p, w)
        rule, _, _ = s.rule()
        lines = s.text_lines()
        visible = len(lines)
        expect(visible > 10, f"visible lines {visible}")
        m = Mouse(p, w)
        y0 = (lines[0][0] + lines[0][1]) // 2

        # Two notches down: six lines; the first whole line is then line 6.
        m.at(rule + 80, y0, "click", "5", "click", "5")
        settle()
        after = Shot(p, w).text_lines()
        full = max(b - t for t, b in after)
        first = next(band for band in after if band[1] - band[0] == full)  # a line cut by the top edge is skipped
        m.click(rule + 2, (first[0] + first[1]) // 2)
        p.type("#")
        rows[6] = "#" + rows[6]
        saved(p, key, "\n".join(rows), "a click on the first line after the wheel")

        m.at(rule + 80, y0, "click", "4", "click", "4")  # back to the top
        settle()
        m.at(rule + 2, y0, "mousedown", "1")
        m.at(rule + 80, s.height + 40)  # below the window: timer 1 keeps scrolling
        time.sleep(2.0)
        m.at(rule + 80, s.height + 41, "mouseup", "1")
        p.type("Q")
        p.key("ctrl+s")
        def cut():
            text = p.read(key).decode()
            return text.startswith("Q") and text.count("\n") < 299 - visible and text
        text = driver.poll("the dragged selection replaced", cut, timeout=15)
        expect(text.split("\n")[0].startswith("Q"), f"first line {text[:40]!r}")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case)


def the_editor_menu_selects_all(args):
    def case(p):
        key = today_key()
        write(p, key, "one\n两行\nthree")
        w = p.window()
        p.focus(w)
        settle()
        s = Shot(p, w)
        rule, _, _ = s.rule()
        lines = s.text_lines()
        m = Mouse(p, w)
        m.click(rule + 40, (lines[1][0] + lines[1][1]) // 2, "3")
        settle()
        p.key("Down", "Down", "Down", "Down", "Down", "Down", "Return")  # the sixth entry: Select all
        settle()
        p.type("X")
        saved(p, key, "X", "the text replaced after Select all")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case)


def quarter_folder():
    today = datetime.date.today()
    return f"topics/Closed/{today.year}/Q{(today.month - 1) // 3 + 1}"


def closing_and_reopening_a_topic(args):
    def case(p):
        write(p, "topics/Plan.txt", "plan")
        w = p.window()
        p.focus(w)
        settle()
        m = Mouse(p, w)
        m.click(*topic_row(p, w, 2), "3")  # rows: header, All topics, Plan
        settle()
        p.key("Down", "Down", "Return")  # Close topic
        closed = quarter_folder() + "/Plan.txt"
        def closed_in_meta():
            meta = p.read("meta.txt").decode() if os.path.exists(p.note("meta.txt")) else ""
            return f'["{closed}"]' in meta and "closed = " in meta
        driver.poll("the closing time in meta.txt", closed_in_meta, timeout=15)
        expect(os.path.exists(p.note(closed)), "the topic is not in its quarter folder")
        expect(not os.path.exists(p.note("topics/Plan.txt")), "the open file stayed")

        settle()
        m.click(*topic_row(p, w, 2))  # the top-level closed group opens
        settle()
        m.click(*topic_row(p, w, 4), "3")  # header, All topics, Closed (1), its quarter label, Plan
        settle()
        p.key("Down", "Down", "Return")  # Reopen
        driver.poll("the closing time gone from meta.txt", lambda: b"closed = " not in p.read("meta.txt"), timeout=15)
        expect(os.path.exists(p.note("topics/Plan.txt")), "the topic is not back at the top level")
        expect(not os.path.exists(p.note(closed)), "the closed copy stayed")
        driver.poll("the emptied quarter folder to go", lambda: not os.path.exists(p.note(quarter_folder())),
                    timeout=15)
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case)


def renaming_the_open_topic_follows_it(args):
    def case(p):
        write(p, "topics/Alt.txt", "alt")
        write(p, "topics/Alt/Kid.txt", "kid")
        w = p.window()
        p.focus(w)
        settle()
        m = Mouse(p, w)
        m.click(*topic_row(p, w, 2))  # opens Alt on release
        driver.poll("the topic open", lambda: p.title(w).endswith("Alt.txt"), timeout=15)
        p.type("+")
        m.click(*topic_row(p, w, 2), "3")
        settle()
        p.key("Down", "Down", "Down", "Return")  # Rename
        box = p.window("^(Rename topic|重命名事务)$")
        p.focus(box)
        p.key("ctrl+a", "BackSpace")
        p.type("Neu")
        p.key("Return")
        driver.poll("the renamed topic open", lambda: p.title(w).endswith("Neu.txt"), timeout=15)
        expect(p.read("topics/Neu.txt") == b"alt+", f"saved before the rename: {p.read('topics/Neu.txt')!r}")
        expect(p.read("topics/Neu/Kid.txt") == b"kid", "the subtopic followed")
        expect(not os.path.exists(p.note("topics/Alt.txt")), "the old file stayed")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case)


def deleting_a_topic_subtree(args):
    trash = os.path.join(os.path.dirname(args.display_file), "xdg-data", "Trash", "files")

    def case(p):
        name = f"Gone{time.time_ns()}"
        write(p, f"topics/{name}.txt", "top")
        write(p, f"topics/{name}/Kid.txt", "kid")
        write(p, f"topics/{name}/Closed/2025/Q1/Old.txt", "old")
        write(p, "topics/Stay.txt", "stay")
        os.utime(p.note("topics/Stay.txt"), (1577836800, 1577836800))  # older: listed after the deleted one
        write(p, "meta.txt", f'schema = 2\n\n["topics/{name}.txt"]\nscroll_line = 1\n\n'
                             f'["topics/{name}/Kid.txt"]\nscroll_line = 2\n\n'
                             '["topics/Stay.txt"]\nscroll_line = 3\n')
        w = p.window()
        p.focus(w)
        settle()
        m = Mouse(p, w)
        # header, All topics, the deleted topic, Kid, its closed group, Stay; the deleted one sorts first
        m.click(*topic_row(p, w, 3))  # opens Kid
        driver.poll("the subtopic open", lambda: p.title(w).endswith("Kid.txt"), timeout=15)
        m.click(*topic_row(p, w, 2), "3")
        settle()
        p.key("Up", "Return")  # the last entry: Delete
        box = p.window("^(Delete topic|删除事务)$")
        p.focus(box)
        p.key("shift+Tab", "space")
        # The start document opens last, once everything else is done.
        driver.poll("the start document", lambda: "diary" in p.title(w), timeout=15)
        expect(not os.path.exists(p.note(f"topics/{name}.txt")), "the topic's file stayed")
        expect(not os.path.exists(p.note(f"topics/{name}")), "the subtopic folder stayed")
        expect(os.path.exists(os.path.join(trash, f"{name}.txt")), "the file is not in the Recycle Bin")
        expect(os.path.exists(os.path.join(trash, name, "Kid.txt")), "the subtopics are not in the Recycle Bin")
        meta = p.read("meta.txt").decode()
        expect(meta == 'schema = 2\n\n["topics/Stay.txt"]\nscroll_line = 3\n', f"meta.txt {meta!r}")
        log = p.log()
        for t in (f"topics/{name}.txt", f"topics/{name}/Kid.txt", f"topics/{name}/Closed/2025/Q1/Old.txt"):
            expect(t.encode() in log, f"no snapshot of {t}")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case)


def deleting_a_diary_day_from_its_row(args):
    trash = os.path.join(os.path.dirname(args.display_file), "xdg-data", "Trash", "files")

    def days_in_trash():
        return sum(1 for n in os.listdir(trash) if n.startswith("2025-03-05")) if os.path.isdir(trash) else 0

    def case(p):
        before = days_in_trash()
        image = f"pic{time.time_ns()}.png"
        write(p, "diary/2025/03/2025-03-05.txt", f"那天\n![]({image})\n")
        write(p, f"diary/2025/03/{image}", "png")
        write(p, "meta.txt", 'schema = 2\n\n["diary/2025/03/2025-03-05.txt"]\nscroll_line = 1\n')
        w = p.window()
        p.focus(w)
        settle()
        m = Mouse(p, w)
        rows = Shot(p, w).panel_rows()
        m.click(*topic_row(p, w, len(rows) - 1))  # the Diary header row opens the section
        settle()
        day = len(Shot(p, w).panel_rows()) - 1  # newest first: 2025, 03, then the day
        expect(day == len(rows) + 2, f"diary rows after opening: {Shot(p, w).panel_rows()}")
        m.click(*topic_row(p, w, day), "3")
        settle()
        p.key("Down", "Down", "Return")  # Delete
        box = p.window("^(Delete diary|删除日记)$")
        p.focus(box)
        p.key("shift+Tab", "space")
        # The emptied date folders go last.
        driver.poll("the day and its year folder gone", lambda: not os.path.exists(p.note("diary/2025")), timeout=15)
        expect(days_in_trash() == before + 1, "the day is not in the Recycle Bin")
        expect(os.path.exists(os.path.join(trash, image)), "its image is not in the Recycle Bin")
        expect(b"2025-03-05" not in p.read("meta.txt"), f"meta.txt {p.read('meta.txt')!r}")
        expect(b"diary/2025/03/2025-03-05.txt" in p.log(), "no snapshot of the day")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case)


def renaming_and_deleting_a_memo_from_its_tab(args):
    trash = os.path.join(os.path.dirname(args.display_file), "xdg-data", "Trash", "files")

    def tab(p, w):
        band, runs = Shot(p, w).header_runs()
        return (runs[0][0] + runs[0][1]) // 2, (band[0] + band[1]) // 2  # the first tab from the left

    def case(p):
        name = f"Idea{time.time_ns() % 100000}"
        write(p, f"memos/{name}.txt", "memo")
        w = p.window()
        p.focus(w)
        settle()
        m = Mouse(p, w)
        m.click(*tab(p, w))  # opens the memo at once
        driver.poll("the memo open", lambda: p.title(w).endswith(f"{name}.txt"), timeout=15)
        p.type("+")
        m.click(*tab(p, w), "3")
        settle()
        p.key("Down", "Down", "Return")  # Rename
        box = p.window("^(Rename memo|重命名备忘录)$")
        p.focus(box)
        p.key("ctrl+a", "BackSpace")
        p.type(name + "X")
        p.key("Return")
        driver.poll("the renamed memo open", lambda: p.title(w).endswith(f"{name}X.txt"), timeout=15)
        expect(p.read(f"memos/{name}X.txt") == b"memo+", f"saved before the rename: {p.read(f'memos/{name}X.txt')!r}")
        expect(not os.path.exists(p.note(f"memos/{name}.txt")), "the old file stayed")

        settle()
        m.click(*tab(p, w), "3")
        settle()
        p.key("Up", "Return")  # the last entry: Delete
        box = p.window("^(Delete memo|删除备忘录)$")
        p.focus(box)
        p.key("shift+Tab", "space")
        driver.poll("the start document", lambda: "diary" in p.title(w), timeout=15)
        expect(not os.path.exists(p.note(f"memos/{name}X.txt")), "the memo's file stayed")
        expect(os.path.exists(os.path.join(trash, f"{name}X.txt")), "the memo is not in the Recycle Bin")
        expect(f"memos/{name}X.txt".encode() in p.log(), "no snapshot of the memo")
        meta = p.read("meta.txt").decode() if os.path.exists(p.note("meta.txt")) else ""
        expect(f"memos/{name}" not in meta, f"meta.txt {meta!r}")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case)


driver.run_cases([
    ("clicks, Shift-clicks and double clicks", clicks_shift_clicks_and_double_clicks),
    ("drag selection and the wheel", drag_selection_scrolls_past_the_bottom_and_the_wheel_scrolls),
    ("the editor menu", the_editor_menu_selects_all),
    ("closing and reopening a topic", closing_and_reopening_a_topic),
    ("renaming the open topic", renaming_the_open_topic_follows_it),
    ("deleting a topic subtree", deleting_a_topic_subtree),
    ("deleting a diary day", deleting_a_diary_day_from_its_row),
    ("renaming and deleting a memo", renaming_and_deleting_a_memo_from_its_tab),
])
