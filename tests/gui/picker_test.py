"""The folder and file pickers opened through the platform wrappers: the
starting folder, the chosen path in UTF-8 (Chinese names included) and
cancelling."""

import contextlib
import os
import tempfile

import driver
from folder_tree import windows_path

OWNER = "Velloran test owner"


def picker(args, scenario, start, act):
    s = driver.Session(args, scenario, env={"GUI_TEST_PATH": windows_path(start)})
    try:
        title = driver.poll("the picker to become active",
                            lambda: s.state.get("active") not in (None, OWNER) and s.state["active"])
        s.wait_state("owner_enabled", "0")
        s.focus(s.find_window(title))
        act(s)
        value = s.wait_line("picked")
        s.finish()
        return value
    finally:
        s.kill()


@contextlib.contextmanager
def fixture():
    """A folder with a Chinese name holding one note and one subfolder."""
    with tempfile.TemporaryDirectory(prefix="velloran-picker-") as root:
        folder = os.path.join(root, "笔记 2026")
        os.makedirs(os.path.join(folder, "子目录"))
        with open(os.path.join(folder, "note.txt"), "w", encoding="utf-8") as f:
            f.write("x")
        yield folder


def type_and_enter(text):
    def act(s):
        s.type(text)
        s.key("Return")
    return act


def expect(got, wanted):
    if got != wanted:
        raise driver.Failure(f"got {got!r}, expected {wanted!r}")


def file_opens_in_the_folder_of_a_file(args):
    with fixture() as folder:
        # Only the bare name is typed: the picker must have started in the note's folder.
        picked = picker(args, "pick_file", os.path.join(folder, "note.txt"), type_and_enter("note.txt"))
        expect(picked, "path " + windows_path(os.path.join(folder, "note.txt")))


def file_cancelled(args):
    with fixture() as folder:
        expect(picker(args, "pick_file", folder, lambda s: s.key("Escape")), "none")


def folder_typed(args):
    with fixture() as folder:
        target = os.path.join(folder, "子目录")
        expect(picker(args, "pick_folder", folder, type_and_enter(windows_path(target))),
               "path " + windows_path(target))


def folder_cancelled(args):
    with fixture() as folder:
        expect(picker(args, "pick_folder", folder, lambda s: s.key("Escape")), "none")


def save_proposes_name_folder_and_check_box(args):
    with fixture() as folder:
        s_lines = {}

        def act(s):
            s.key("Return")
            s_lines["checked"] = s.wait_line("checked")

        picked = picker(args, "pick_save", folder, act)
        expect(picked, "path " + windows_path(os.path.join(folder, "计划.html")))
        expect(s_lines["checked"], "1")


def save_adds_the_default_extension(args):
    with fixture() as folder:
        def act(s):
            s.key("End", "shift+Home")  # replace the proposed name
            type_and_enter("报告")(s)

        picked = picker(args, "pick_save", folder, act)
        expect(picked, "path " + windows_path(os.path.join(folder, "报告.html")))


def save_cancelled(args):
    with fixture() as folder:
        expect(picker(args, "pick_save", folder, lambda s: s.key("Escape")), "none")


CASES = [
    ("file picker starts in the folder of a file", file_opens_in_the_folder_of_a_file),
    ("file picker cancelled", file_cancelled),
    ("folder picker gives a Chinese path", folder_typed),
    ("folder picker cancelled", folder_cancelled),
    ("save picker: proposed name in the given folder, box checked", save_proposes_name_folder_and_check_box),
    ("save picker: default extension", save_adds_the_default_extension),
    ("save picker cancelled", save_cancelled),
]

if __name__ == "__main__":
    driver.run_cases(CASES)
