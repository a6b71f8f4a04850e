"""The find and replace bar in the real program, driven with real keys:
stepping, typing at the caret, replacing, undoing, and what each leaves on
disk once saved."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import driver  # noqa: E402
from velloran_program import expect, with_program  # noqa: E402
from window_shot import Mouse, Shot, settle, write  # noqa: E402

ENGLISH = 'language = "en"\n'
CHINESE = 'language = "zh"\n'
MEMO = "memos/plan.txt"
OPEN_MEMO = {"VELLORAN_OPEN": "memo:plan"}


def saved(p, want):
    """Ctrl+S, then the memo's bytes on disk are `want`."""
    p.key("ctrl+s")
    driver.poll(f"the memo to read {want!r}", lambda: p.read(MEMO) == want, timeout=20)


def finish(p, w):
    p.close(w)
    expect(p.wait_exit() == 0, "exit code")


def enter_steps_with_wrap_and_typing_lands_at_the_match(args):
    def case(p):
        write(p, MEMO, "一 alpha 二 alpha 三 alpha\n")
        w = p.window()
        p.focus(w)
        p.key("ctrl+f")
        settle()
        p.type("alpha")
        # From the first match: forward to the second, the third, round to
        # the first; back round to the third, then the second.
        p.key("Return", "Return", "Return", "shift+Return", "shift+Return")
        p.key("Escape")
        settle()
        p.type("X")
        saved(p, "一 alpha 二 Xalpha 三 alpha\n".encode())

        # The stored query comes back selected: typing replaces it.
        p.key("ctrl+f")
        settle()
        p.type("Xal")
        p.key("Return")  # the one match: the caret goes to its start
        p.key("Escape")
        settle()
        p.type("Y")
        saved(p, "一 alpha 二 YXalpha 三 alpha\n".encode())
        finish(p, w)
    with_program(args, case, env=OPEN_MEMO, settings=ENGLISH)


def replace_all_is_one_undo_step(args):
    def case(p):
        write(p, MEMO, "cat dog cat cat")
        w = p.window()
        p.focus(w)
        p.key("ctrl+r")
        settle()
        p.type("cat")
        # The search field, the two arrows, Close, then the replacement field.
        p.key("Tab", "Tab", "Tab", "Tab")
        p.type("猫")
        p.key("Return")  # Enter in the replacement field replaces the current match
        p.key("Tab", "Tab", "space")  # Replace, then Replace all
        settle()
        p.key("Escape")
        settle()
        saved(p, "猫 dog 猫 猫".encode())
        p.key("ctrl+z")
        saved(p, "猫 dog cat cat".encode())
        p.key("ctrl+z")
        saved(p, b"cat dog cat cat")
        finish(p, w)
    with_program(args, case, env=OPEN_MEMO, settings=ENGLISH)


def the_search_action_opens_the_bar_in_replace_mode(args):
    def case(p):
        write(p, MEMO, "a1 a2 a3")
        w = p.window()
        p.focus(w)
        settle()
        p.type("a")
        p.key("Tab", "Tab", "Tab", "Tab")
        p.type("b")
        p.key("Tab", "Tab", "space")
        settle()
        p.key("Escape")
        settle()
        saved(p, b"b1 b2 b3")
        finish(p, w)
    with_program(args, case, env=dict(OPEN_MEMO, VELLORAN_ACTION="search"), settings=ENGLISH)


def bar_frame(shot):
    """The bar's border box, followed from the column between the Close
    button and the bar's right edge."""
    header, _ = shot.band_lines()
    x = shot.width - 20
    top = next((y for y in range(header + 1, header + 60) if shot.px(x, y) != (255, 255, 255)), None)
    expect(top is not None, "no bar below the header")
    border = shot.px(x, top)
    bottom = next((y for y in range(top + 1, top + 200) if shot.px(x, y) == border), None)
    expect(bottom is not None, "no bottom edge of the bar")
    left, right = x, x
    while shot.px(left - 1, top) == border:
        left -= 1
    while right < shot.width and shot.px(right, top) == border:
        right += 1
    return left, top, right, bottom + 1


def client_right(shot):
    """The header's grey line runs to the client's right edge, inside Wine's frame."""
    header, _ = shot.band_lines()
    return max(x for x in range(shot.width) if shot.px(x, header) == (0xC8, 0xC8, 0xC8)) + 1


def shoot(p, w, args, name):
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
        subprocess.run(["import", "-window", str(w), os.path.join(args.shots, name)], env=p.env, check=True,
                       timeout=30)


def screenshots_of_both_modes_in_both_languages(args):
    for language, settings in (("en", ENGLISH), ("zh", CHINESE)):
        def case(p, language=language):
            write(p, MEMO, "one alpha two alpha three alpha\n一 alpha 二\n")
            w = p.window()
            p.focus(w)
            for mode, keys, height in (("find", "ctrl+f", 44), ("replace", "ctrl+r", 76)):
                p.key(keys)
                settle()
                if mode == "replace":
                    p.key("BackSpace")  # the stored query goes: both cue banners show
                    time.sleep(1)
                    shoot(p, w, args, f"find_bar_empty_{language}.png")
                p.type("alpha")
                p.key("Return")
                if mode == "replace":
                    p.key("Tab", "Tab", "Tab", "Tab")
                    p.type("beta")
                time.sleep(1)
                shot = Shot(p, w)
                shoot(p, w, args, f"find_bar_{mode}_{language}.png")
                left, top, right, bottom = bar_frame(shot)
                header, _ = shot.band_lines()
                # 430 by 44 (or 76), 14 pixels left of the client's right edge
                # and 8 below the header, whose last row is that line.
                expect((right - left, bottom - top) == (430, height), f"{mode} bar {right - left} x {bottom - top}")
                edge = client_right(shot)
                expect(right == edge - 14, f"{mode} bar ends at {right}, the client at {edge}")
                expect(top == header + 1 + 8, f"{mode} bar starts at {top}, header line {header}")
                p.key("Escape")
                settle()
            finish(p, w)
        with_program(args, case, env=OPEN_MEMO, settings=settings)


def the_bar_follows_the_right_edge_when_the_window_narrows(args):
    def case(p):
        write(p, MEMO, "text")
        w = p.window()
        p.focus(w)
        p.key("ctrl+f")
        settle()
        before = Shot(p, w)
        expect(bar_frame(before)[2] == client_right(before) - 14, "the bar before the resize")
        # Wine sizes a window without a window manager from its own frame:
        # drag the right border to the left.
        y = before.height // 2
        mouse = Mouse(p, w)
        mouse.at(before.width - 2, y, "mousedown", "1")
        for dx in range(10, 160, 10):
            mouse.at(before.width - 2 - dx, y)
        mouse.at(before.width - 152, y, "mouseup", "1")
        driver.poll("the narrower window", lambda: Shot(p, w).width < before.width - 100)
        settle()
        after = Shot(p, w)
        shoot(p, w, args, "find_bar_narrowed.png")
        expect(bar_frame(after)[2] == client_right(after) - 14,
               f"the bar ends at {bar_frame(after)[2]}, the client at {client_right(after)}")
        finish(p, w)
    with_program(args, case, env=OPEN_MEMO, settings=ENGLISH)


if __name__ == "__main__":
    driver.run_cases([
        ("Enter steps with wrap and typing lands at the match", enter_steps_with_wrap_and_typing_lands_at_the_match),
        ("Replace all is one undo step", replace_all_is_one_undo_step),
        ("the search action opens the bar in replace mode", the_search_action_opens_the_bar_in_replace_mode),
        ("the bar follows the right edge when the window narrows",
         the_bar_follows_the_right_edge_when_the_window_narrows),
        ("screenshots of both modes in both languages", screenshots_of_both_modes_in_both_languages),
    ])
