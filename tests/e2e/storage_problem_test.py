"""Start-up on a storage folder that cannot be used: the storage-problem
dialog over the main window, each of its ways out, the folder picker, and
what the program leaves on disk and in settings.toml afterwards."""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import driver  # noqa: E402
from velloran_program import Program, expect, today_key, win_path  # noqa: E402
from window_shot import Shot  # noqa: E402

TITLE = {"en": "Storage folder unavailable", "zh": "存储目录不可用"}
# Wine's folder picker keeps its own title whatever the program asks for.
PICKER_TITLES = ("选择新的存储目录", "Select Folder")


def kv_path(path):
    return win_path(path).replace("\\", "\\\\")


def settings_path(p):
    return os.path.join(p.appdata, "Velloran", "settings.toml")


def stored_dir(p):
    with open(settings_path(p), encoding="utf-8") as f:
        text = f.read()
    m = re.search(r'^storage_dir = "((?:[^"\\]|\\.)*)"$', text, re.M)
    expect(m is not None, f"no storage_dir in {text!r}")
    return re.sub(r"\\(.)", r"\1", m.group(1))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def run(args, case, prepare=lambda root: {}):
    """`prepare` lays out the folders before the program starts and gives its
    environment overrides; `case` gets the program and the tree it started on."""
    with tempfile.TemporaryDirectory() as root:
        env = prepare(root)
        before = tree(root)
        p = Program(args, root, env=env)
        try:
            case(p, before)
        finally:
            p.kill()


def configured(storage_dir, language):
    def prepare(root):
        write(os.path.join(root, "appdata", "Velloran", "settings.toml"),
              f'storage_dir = "{kv_path(storage_dir(root))}"\nlanguage = "{language}"\n')
        return {}
    return prepare


def tree(root):
    """Every path under root with the bytes of each file: what a run wrote."""
    out = {}
    for folder, dirs, files in os.walk(root):
        for d in dirs:
            out[os.path.relpath(os.path.join(folder, d), root)] = None
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, root)] = f.read()
    return out


def visible(p, title):
    pattern = "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in title)
    code, out = p.xdotool("search", "--onlyvisible", "--name", "^" + pattern + "$")
    return [int(i) for i in out.split()] if code == 0 else []


def window(p, titles, not_this=None, timeout=60):
    """A visible window of one of these exact titles; with `not_this`, a new one."""
    titles = (titles,) if isinstance(titles, str) else titles

    def search():
        ids = [i for title in titles for i in visible(p, title) if i != not_this]
        return ids[-1] if ids else None
    return driver.poll(f"a window named {titles!r}", search, timeout=timeout)


def focused(p, w):
    p.focus(w)
    return w


def shot(args, p, name):
    if not args.shots:
        return
    os.makedirs(args.shots, exist_ok=True)
    subprocess.run(["import", "-window", "root", os.path.join(args.shots, name + ".png")], env=p.env, check=True,
                   timeout=30)


# The dialog's ways out by keyboard: the first focus is "Choose another folder…",
# Tab moves to "Use the default folder", and a focused button takes Space.
def choose_another(p):
    p.key("Return")


def use_default(p):
    p.key("Tab", "space")


def quit_dialog(p):
    p.key("Escape")


def status_bar(p):
    """The pixels of the main window's status bar."""
    s = Shot(p, p.window())
    return s.raw[(s.height - 20) * s.width * 3:]


def runs_on(p, folder, text):
    """The main window shows today's day of `folder`, and typing saves there."""
    main = window(p, "Velloran | " + win_path(os.path.join(folder, *today_key().split("/"))))
    focused(p, main)
    p.type(text)
    day = os.path.join(folder, *today_key().split("/"))
    driver.poll("the autosave in the new folder",
                lambda: os.path.exists(day) and open(day, "rb").read() == text.encode(), timeout=30)
    p.close(main)
    expect(p.wait_exit() == 0, "exit code")


def default_folder_after_a_missing_one(args):
    def case(p, before):
        focused(p, window(p, TITLE["en"]))
        shot(args, p, "storage_problem_en")
        use_default(p)
        runs_on(p, p.home, "默认 folder")
        expect(stored_dir(p) == win_path(p.home), f"settings.toml names {stored_dir(p)!r}")
        expect(not os.path.exists(os.path.join(p.root, "gone")), "the missing folder was made")
    run(args, case, configured(lambda root: os.path.join(root, "gone"), "en"))


def quit_leaves_everything_as_it_was(args):
    # A file where the folder should be, and the Chinese interface.
    def prepare(root):
        write(os.path.join(root, "notes.txt"), "not a folder")
        return configured(lambda root: os.path.join(root, "notes.txt"), "zh")(root)

    def case(p, before):
        focused(p, window(p, TITLE["zh"]))
        quit_dialog(p)
        expect(p.wait_exit() == 0, "exit code")
        expect(tree(p.root) == before, f"the run wrote something: {sorted(set(tree(p.root)) ^ set(before))}")
    run(args, case, prepare)


def picker_cancel_unusable_then_a_good_folder(args):
    # A missing folder in the settings, and a default folder under a file: it
    # cannot be made. The picker starts beside the missing folder (Wine's
    # picker takes a typed path only when it starts in a real folder).
    def prepare(root):
        write(os.path.join(root, "blocker"), "a file where the folder would go")
        write(os.path.join(root, "坏的", "diary"), "a file where the diary folder would go")
        os.makedirs(os.path.join(root, "新的 笔记"))
        configured(lambda root: os.path.join(root, "gone"), "zh")(root)
        return {"VELLORAN_HOME": win_path(os.path.join(root, "blocker", "notes"))}

    def case(p, before):
        bad, good = os.path.join(p.root, "坏的"), os.path.join(p.root, "新的 笔记")
        dialog = focused(p, window(p, TITLE["zh"]))
        shot(args, p, "storage_problem_zh")
        missing_status = status_bar(p)
        use_default(p)  # the default folder cannot be made either: the dialog comes back
        dialog = focused(p, window(p, TITLE["zh"], not_this=dialog))
        shot(args, p, "storage_problem_unusable_zh")
        # Behind it the status bar shows the new problem, naming the default folder.
        expect(status_bar(p) != missing_status, "the status bar still shows the first problem")
        choose_another(p)
        picker = focused(p, window(p, PICKER_TITLES))
        p.key("Escape")  # cancelled: the dialog again
        dialog = focused(p, window(p, TITLE["zh"], not_this=dialog))
        choose_another(p)
        picker = focused(p, window(p, PICKER_TITLES, not_this=picker))
        p.type(win_path(bad))
        p.key("Return")
        dialog = focused(p, window(p, TITLE["zh"], not_this=dialog))
        choose_another(p)
        focused(p, window(p, PICKER_TITLES, not_this=picker))
        p.type(win_path(good))
        p.key("Return")
        runs_on(p, good, "新的目录")
        expect(stored_dir(p) == win_path(good), f"settings.toml names {stored_dir(p)!r}")
        expect(os.listdir(bad) == ["diary"] and os.path.isfile(os.path.join(bad, "diary")),
               "the unusable folder was changed")
        expect(os.path.isfile(os.path.join(p.root, "blocker")), "the blocker was changed")
    run(args, case, prepare)


def settings_that_cannot_be_saved_still_use_the_new_folder(args):
    def case(p, before):
        focused(p, window(p, TITLE["en"]))
        # Read at start-up; now a folder takes its place, so the save after the switch fails.
        os.remove(settings_path(p))
        os.makedirs(os.path.join(settings_path(p), "kept"))
        use_default(p)
        box = focused(p, window(p, "Error"))
        expect(not visible(p, TITLE["en"]), "the dialog came back after the folder loaded")
        p.key("Return")
        driver.poll("the error box to close", lambda: box not in visible(p, "Error"))
        expect(not visible(p, TITLE["en"]), "the dialog came back after the error")
        runs_on(p, p.home, "kept going")
        expect(os.path.isdir(settings_path(p)), "settings.toml was replaced")
    run(args, case, configured(lambda root: os.path.join(root, "gone"), "en"))


CASES = [
    ("a missing folder, then the default folder", default_folder_after_a_missing_one),
    ("a file in the folder's place, then Quit: nothing is written", quit_leaves_everything_as_it_was),
    ("the picker: cancelled, an unusable folder, then a good one", picker_cancel_unusable_then_a_good_folder),
    ("settings that cannot be saved: the new folder stays in use", settings_that_cannot_be_saved_still_use_the_new_folder),
]

if __name__ == "__main__":
    driver.run_cases(CASES)
