"""The real program moves its notes to another storage folder: the settings
dialog's Change… button, Wine's folder picker, the progress window and the
notice; every file of both folders checked afterwards, settings.toml naming
the new folder and the next save landing there. A long migration cannot be
stopped from its window (screenshots in English and Chinese), and picking
the current folder changes nothing."""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import driver  # noqa: E402
from folder_tree import file_count, plant, tree  # noqa: E402
from velloran_program import Program, expect, today_key, win_path  # noqa: E402

ENGLISH = 'language = "en"\n'
TEXTS = {
    "en": {"settings": "⚙ Settings", "progress": "Migrating Storage", "notice": "Notice", "error": "Error"},
    "zh": {"settings": "⚙ 设置", "progress": "迁移存储目录", "notice": "提示", "error": "出错了"},
}
# Wine's folder picker keeps its own title.
PICKER = "^Select Folder$"

NOTES = {
    "diary/2024/01/2024-01-02.txt": "第一天\n![](day.png)\n".encode(),
    "diary/2024/01/day.png": b"\x89PNG\r\n\x1a\n" + b"p" * 5000,
    "topics/计划.txt": "# 计划\n".encode(),
    "topics/计划/子项.txt": b"sub",
    "topics/Closed/2024/Q1/旧事.txt": b"closed",
    "topics/assets/pic.png": b"\x89PNG\r\n\x1a\nassets",
    "memos/备忘 1.txt": b"memo",
    "meta.txt": b'"topics/\xe8\xae\xa1\xe5\x88\x92.txt" = { scroll_line = 3 }\n',
    "nav.txt": b"collapsed = []\n",
}


def storage_dir_line(p):
    with open(os.path.join(p.appdata, "Velloran", "settings.toml"), encoding="utf-8") as f:
        return f.readline().rstrip("\n")


def quoted(path):
    return '"' + win_path(path).replace("\\", "\\\\") + '"'


def open_change(p, lang):
    """The main window, then Change… of the settings dialog the start-up action opened."""
    w = p.window()
    dialog = p.window("^" + TEXTS[lang]["settings"] + "$")
    p.focus(dialog)
    p.key("Tab", "Tab", "Tab", "space")  # 中文, English, the folder field, Change…
    return w, dialog


def pick(p, folder):
    picker = p.window(PICKER)
    p.focus(picker)
    p.type(win_path(folder))
    p.key("Return")


def answer_box(p, title):
    box = p.window("^" + title + "$")
    p.focus(box)
    p.key("Return")
    driver.poll(f"the box {title} to close",
                lambda: p.xdotool("search", "--onlyvisible", "--name", "^" + title + "$")[0] != 0, timeout=30)


def check_moved(p, new, notes):
    expect(tree(new) == notes, f"the new folder holds {sorted(tree(new))}")
    for section in ("diary", "topics", "memos"):
        expect(not os.path.exists(os.path.join(p.home, section)), f"the old {section} folder is still there")
    expect(tree(p.home) == {"stray.txt": b"mine"}, f"the old folder holds {sorted(tree(p.home))}")
    line = storage_dir_line(p)
    expect(line == "storage_dir = " + quoted(new), f"settings.toml begins {line!r}")


def moves_the_notes_and_saves_there(args):
    with tempfile.TemporaryDirectory(prefix="velloran-e2e-") as root:
        p = Program(args, root, env={"VELLORAN_ACTION": "settings"}, settings=ENGLISH)
        new = os.path.join(root, "新的 存储")
        try:
            plant(p.home, NOTES)
            plant(p.home, {"stray.txt": b"mine"})
            w, _ = open_change(p, "en")
            pick(p, new)
            answer_box(p, TEXTS["en"]["notice"])
            check_moved(p, new, NOTES)
            # The program works in the new folder now: the next save lands there.
            p.focus(w)
            p.type("moved")
            p.key("ctrl+s")
            day = os.path.join(new, *today_key().split("/"))
            driver.poll("today's diary day in the new folder", lambda: os.path.isfile(day), timeout=20)
            expect(open(day, "rb").read() == b"moved", "the saved day")
            expect(not os.path.exists(os.path.join(p.home, "diary")), "the old folder got a diary again")
            p.close(w)
            expect(p.wait_exit() == 0, "exit code")
        finally:
            p.kill()


def many_notes(count):
    # The count of files, not their size, sets how long a migration takes.
    notes = {f"topics/T{i % 200}/note {i}.txt": b"x" * 1024 for i in range(count)}
    notes["topics/T0.txt"] = b"# T0\n"
    return notes


def shot(args, p, window, name):
    for folder in (args.shots, "/work/wt/shots/migrate"):
        if not folder:
            continue
        try:
            os.makedirs(folder, exist_ok=True)
        except OSError:
            continue
        subprocess.run(["import", "-window", str(window), os.path.join(folder, name)], env=p.env, check=True,
                       timeout=30)


def a_long_migration_cannot_be_stopped(lang):
    def run(args):
        with tempfile.TemporaryDirectory(prefix="velloran-e2e-") as root:
            settings = ENGLISH if lang == "en" else 'language = "zh"\n'
            p = Program(args, root, env={"VELLORAN_ACTION": "settings"}, settings=settings)
            new = os.path.join(root, "新目录")
            notes = many_notes(20000)
            try:
                plant(p.home, notes)
                plant(p.home, {"stray.txt": b"mine"})
                w, _ = open_change(p, lang)
                pick(p, new)
                progress = p.window("^" + TEXTS[lang]["progress"] + "$")
                p.focus(progress)
                p.key("Escape", "Return")
                p.close(progress)
                p.close(w)
                time.sleep(0.5)
                code, _ = p.xdotool("search", "--onlyvisible", "--name", "^" + TEXTS[lang]["progress"] + "$")
                expect(code == 0, "the progress window went away before the migration ended")
                driver.poll("the copy to be under way", lambda: file_count(new) > 4000, timeout=240)
                shot(args, p, progress, f"e2e-migration-progress-{lang}.png")
                answer_box(p, TEXTS[lang]["notice"])
                check_moved(p, new, notes)
                expect(p.proc.poll() is None and p.title(w).startswith("Velloran | " + win_path(new)),
                       "the main window closed under the migration, or shows no document of the new folder")
                p.close(w)
                expect(p.wait_exit() == 0, "exit code")
            finally:
                p.kill()
    return run


def the_current_folder_is_refused(args):
    with tempfile.TemporaryDirectory(prefix="velloran-e2e-") as root:
        p = Program(args, root, env={"VELLORAN_ACTION": "settings"}, settings=ENGLISH)
        try:
            plant(p.home, NOTES)
            w, _ = open_change(p, "en")
            before = storage_dir_line(p)
            pick(p, p.home)
            answer_box(p, TEXTS["en"]["error"])
            expect(tree(p.home) == NOTES, "the notes changed")
            expect(storage_dir_line(p) == before, "the settings changed")
            p.close(w)
            expect(p.wait_exit() == 0, "exit code")
        finally:
            p.kill()


if __name__ == "__main__":
    driver.run_cases([
        ("the notes move and the next save lands in the new folder", moves_the_notes_and_saves_there),
        ("a long migration cannot be stopped (English)", a_long_migration_cannot_be_stopped("en")),
        ("a long migration cannot be stopped (Chinese)", a_long_migration_cannot_be_stopped("zh")),
        ("the current folder is refused", the_current_folder_is_refused),
    ])
