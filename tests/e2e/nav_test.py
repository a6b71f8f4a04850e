"""The navigation panel of the real program, clicked under Wine: opening a
topic and a diary day, folding the root row and a topic (nav.txt byte for
byte), the top-level closed group (settings.toml) and the new-topic button."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import driver  # noqa: E402
from velloran_program import expect, with_program  # noqa: E402
from window_shot import Mouse, Shot, settle, topic_row, write  # noqa: E402


def nav_txt(p):
    return p.read("nav.txt") if os.path.exists(p.note("nav.txt")) else None


def wait_nav(p, expected, what):
    try:
        driver.poll(what, lambda: nav_txt(p) == expected.encode(), timeout=15)
    except driver.Failure:
        raise driver.Failure(f"{what}: nav.txt holds {nav_txt(p)!r}")


def opening_a_topic_and_a_diary_day(args):
    def case(p):
        write(p, "topics/Plan.txt", "plan")
        write(p, "diary/2025/03/2025-03-05.txt", "day")
        w = p.window()
        p.focus(w)
        settle()
        m = Mouse(p, w)
        m.click(*topic_row(p, w, 2))  # rows: header, All topics, Plan
        driver.poll("the topic open", lambda: p.title(w).endswith("Plan.txt"), timeout=15)

        rows = Shot(p, w).panel_rows()
        m.click(*topic_row(p, w, len(rows) - 1))  # the Diary header row opens the section
        settle()
        day = len(Shot(p, w).panel_rows()) - 1  # newest first: 2025, 03, then the day
        m.click(*topic_row(p, w, day))
        driver.poll("the diary day open", lambda: p.title(w).endswith("2025-03-05.txt"), timeout=15)
        expect(nav_txt(p) is None, "opening documents wrote nav.txt")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case)


def folding_the_root_row_and_a_topic(args):
    def case(p):
        write(p, "topics/Work.txt", "work")
        write(p, "topics/Work/计划.txt", "plan")
        w = p.window()
        p.focus(w)
        settle()
        m = Mouse(p, w)
        shot = Shot(p, w)
        rows = shot.panel_rows()
        expect(len(rows) >= 4, f"panel rows {rows}")  # header, All topics, Work, 计划
        left, right = shot.panel()
        # The glyph left of "Work" may join the name's run: its left edge lies in the expander cell.
        glyph_x = shot.runs(rows[2], left + 2, right - 16)[0][0] + 3
        m.click(glyph_x, (rows[2][0] + rows[2][1]) // 2)
        wait_nav(p, 'schema = 1\ncollapsed_count = 1\ncollapsed_0 = "Work"\nexpanded_count = 0\n', "Work folded")
        settle()
        expect(len(Shot(p, w).panel_rows()) == len(rows) - 1, "the subtopic row is still shown")

        m.click(*topic_row(p, w, 1))  # All topics
        wait_nav(p, 'schema = 1\ncollapsed_count = 2\ncollapsed_0 = "::topics_root"\ncollapsed_1 = "Work"\n'
                    'expanded_count = 0\n', "the root folded")
        time.sleep(0.7)  # past the double-click time: two single clicks
        m.click(*topic_row(p, w, 1))
        time.sleep(0.7)
        m.click(glyph_x, (rows[2][0] + rows[2][1]) // 2)
        wait_nav(p, "schema = 1\ncollapsed_count = 0\nexpanded_count = 0\n", "both unfolded")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case)


def the_top_level_closed_group_is_a_setting(args):
    def case(p):
        write(p, "topics/Open.txt", "open")
        write(p, "topics/Closed/Old.txt", "old")
        w = p.window()
        p.focus(w)
        settle()
        m = Mouse(p, w)
        m.click(*topic_row(p, w, 3))  # header, All topics, Open, Closed (1)
        settings = os.path.join(p.appdata, "Velloran", "settings.toml")

        def expanded():
            return os.path.exists(settings) and b"topics_closed_expanded = true\n" in open(settings, "rb").read()
        driver.poll("topics_closed_expanded written", expanded, timeout=15)
        lines = open(settings, "rb").read().decode().split("\n")
        expect(lines[0].startswith("storage_dir = \""), f"settings.toml {lines}")
        expect(lines[1:] == ["font_size = 15.0", 'font_family = ""', "wrap = false", "line_numbers = true",
                             "diary_visible = true", "enter_prefix = true", "topics_closed_expanded = true",
                             'language = "zh"', 'render_mode = "auto"', ""], f"settings.toml {lines}")
        settle()
        # The group shows its label row and the closed topic.
        rows = Shot(p, w).panel_rows()
        m.click(*topic_row(p, w, 5))  # ..., Closed (1), Unknown time, Old
        driver.poll("the closed topic open", lambda: p.title(w).endswith("Old.txt"), timeout=15)
        expect(nav_txt(p) is None, "the top-level group wrote nav.txt")
        expect(len(rows) >= 6, f"panel rows {rows}")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case)


def the_new_topic_button(args):
    def case(p):
        w = p.window()
        p.focus(w)
        settle()
        shot = Shot(p, w)
        left, right = shot.panel()
        header = shot.panel_rows()[0]
        button = shot.runs(header, left + 2, right - 2)[-1]  # "＋ New" right of the title
        Mouse(p, w).click((button[0] + button[1]) // 2, (header[0] + header[1]) // 2)
        box = p.window("^(New topic|新建事务)$")
        p.focus(box)
        p.type("Ideas")
        p.key("Return")
        driver.poll("the new topic open", lambda: p.title(w).endswith("Ideas.txt"), timeout=15)
        expect(os.path.exists(p.note("topics/Ideas.txt")), "no topic file")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case)


driver.run_cases([
    ("opening a topic and a diary day", opening_a_topic_and_a_diary_day),
    ("folding the root row and a topic", folding_the_root_row_and_a_topic),
    ("the top-level closed group", the_top_level_closed_group_is_a_setting),
    ("the new-topic button", the_new_topic_button),
])
