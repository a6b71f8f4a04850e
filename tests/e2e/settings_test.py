"""The real program's settings dialog under Wine: opened from the header
button and by the start-up action, the language switched (the main window's
texts change, settings.toml is rewritten byte for byte), the font size
stepped (the text is drawn larger), the diary hidden (the help memo opens
now and is the start document at the next start), and a settings.toml that
cannot be written reported in an error box."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import driver  # noqa: E402
from velloran_program import Program, expect, today_key, win_path  # noqa: E402
from window_shot import Mouse, Shot, settle, write  # noqa: E402

# The English check box at 96 DPI with the dialog at 15 pt, in dialog client pixels.
ENGLISH_BOX = (290, 31)


def settings_bytes(p, **changed):
    values = {
        "storage_dir": '"' + win_path(p.home).replace("\\", "\\\\") + '"',
        "font_size": "15.0",
        "font_family": '""',
        "wrap": "false",
        "line_numbers": "true",
        "diary_visible": "true",
        "enter_prefix": "true",
        "topics_closed_expanded": "false",
        "language": '"zh"',
        "render_mode": '"auto"',
    }
    values.update(changed)
    return "".join(f"{k} = {v}\n" for k, v in values.items()).encode()


def settings_file(p):
    return os.path.join(p.appdata, "Velloran", "settings.toml")


def read_settings(p):
    with open(settings_file(p), "rb") as f:
        return f.read()


def settings_become(p, expected, what):
    def check():
        try:
            return read_settings(p) == expected
        except OSError:
            return False
    try:
        driver.poll(what, check, timeout=15)
    except driver.Failure:
        raise driver.Failure(f"{what}: settings.toml holds {read_settings(p)!r}, expected {expected!r}")


def header_band(p, w):
    """The header's inked row, found while the main window is active."""
    p.focus(w)
    settle()
    return Shot(p, w).header_runs()[0]


def header_label_runs(p, w, band):
    """The inked runs of the header's right half, where the search and settings buttons are (the
    window's frame at the right edge left out)."""
    s = Shot(p, w)
    return s.runs(band, s.width // 2, s.width - 4)


def shot_of(p, window, name, shots):
    if not shots:
        return
    os.makedirs(shots, exist_ok=True)
    subprocess.run(["import", "-window", str(window), os.path.join(shots, name)], env=p.env, check=True,
                   timeout=30)


def wait_closed(p, pattern):
    driver.poll(f"{pattern} to close",
                lambda: p.xdotool("search", "--onlyvisible", "--name", pattern)[0] != 0, timeout=15)


def first_line(p, w):
    """The first text line's rows, or None while the window is still being repainted."""
    try:
        return Shot(p, w).text_lines()[0]
    except (driver.Failure, IndexError):
        return None


def open_from_the_header(p, w, band, title):
    runs = header_label_runs(p, w, band)
    Mouse(p, w).click((runs[-1][0] + runs[-1][1]) // 2, (band[0] + band[1]) // 2)
    return p.window(title)


def switching_stepping_and_hiding_the_diary(args):
    with tempfile.TemporaryDirectory() as root:
        p = Program(args, root)
        try:
            write(p, today_key(), "Hello 你好")
            w = p.window()
            p.focus(w)
            settle()
            expect(not os.path.exists(settings_file(p)), "settings.toml written before any change")
            before = Shot(p, w).text_lines()[0]
            band = header_band(p, w)
            chinese_header = header_label_runs(p, w, band)
            dialog = open_from_the_header(p, w, band, "^⚙ 设置$")
            settle()
            shot_of(p, dialog, "settings_zh.png", args.shots)

            Mouse(p, dialog).click(*ENGLISH_BOX)
            settings_become(p, settings_bytes(p, language='"en"'), "the English language saved")
            dialog = p.window("^⚙ Settings$")
            settle()
            shot_of(p, dialog, "settings_en.png", args.shots)
            driver.poll("the header in English", lambda: header_label_runs(p, w, band) != chinese_header, timeout=15)

            # The rebuild leaves the focus on 中文; the "+" button is the sixth stop.
            p.focus(dialog)
            p.key("Tab", "Tab", "Tab", "Tab", "Tab", "space")
            settings_become(p, settings_bytes(p, language='"en"', font_size="16.0"), "the larger size saved")
            p.key("Escape")
            wait_closed(p, "^⚙ Settings$")
            driver.poll("the text drawn larger",
                        lambda: (lambda line: line and line[1] - line[0] > before[1] - before[0])(first_line(p, w)),
                        timeout=15)

            # Opened again, from 中文 "Show diary" is the tenth stop.
            dialog = open_from_the_header(p, w, band, "^⚙ Settings$")
            p.focus(dialog)
            p.key(*["Tab"] * 9, "space")
            settings_become(p, settings_bytes(p, language='"en"', font_size="16.0", diary_visible="false"),
                            "the hidden diary saved")
            driver.poll("the help memo open", lambda: p.title(w).endswith("Getting started.txt"), timeout=15)
            p.close(w)  # closes the dialog with it
            expect(p.wait_exit() == 0, "exit code")
        finally:
            p.kill()
        expect(read_settings(p) == settings_bytes(p, language='"en"', font_size="16.0", diary_visible="false"),
               "the close rewrote settings.toml")

        again = Program(args, root)
        try:
            w = again.window()
            driver.poll("the help memo as the start document",
                        lambda: again.title(w).endswith("Getting started.txt"), timeout=30)
            again.close(w)
            expect(again.wait_exit() == 0, "exit code of the second start")
        finally:
            again.kill()
        expect(open(again.note(today_key()), "rb").read() == "Hello 你好".encode(), "the diary day changed")


def a_settings_file_that_cannot_be_written(args):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "appdata", "Velloran", "settings.toml"))  # a folder in its place
        p = Program(args, root, env={"VELLORAN_ACTION": "settings"})
        try:
            w = p.window()
            dialog = p.window("^⚙ 设置$")
            p.focus(dialog)
            p.key(*["Tab"] * 7, "space")  # "自动换行", the eighth stop from 中文
            box = p.window("^出错了$")
            folder = os.path.join(p.appdata, "Velloran")
            expect(os.path.isdir(settings_file(p)), "the folder in place of settings.toml is gone")
            expect(sorted(os.listdir(folder)) == ["history", "settings.toml"] or
                   sorted(os.listdir(folder)) == ["settings.toml"], f"left in the folder: {os.listdir(folder)}")
            p.focus(box)
            p.key("Return")
            wait_closed(p, "^出错了$")
            p.close(w)
            expect(p.wait_exit() == 0, "exit code")
        finally:
            p.kill()


if __name__ == "__main__":
    driver.run_cases([
        ("switching the language, stepping the size and hiding the diary", switching_stepping_and_hiding_the_diary),
        ("a settings.toml that cannot be written is reported", a_settings_file_that_cannot_be_written),
    ])
