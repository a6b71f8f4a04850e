"""The storage migration through the real folder picker, progress window and
notice, over the test owner standing in for the main window: both folders
checked file by file afterwards, the progress window ignoring Esc, Enter and
its close box during a long migration (with screenshots, English and
Chinese), and a cancelled picker changing nothing."""

import os
import shutil
import subprocess
import tempfile

import driver
from folder_tree import file_count, plant, tree, windows_path

PROGRESS = {"en": "Migrating Storage", "zh": "迁移存储目录"}
NOTICE = {"en": "Notice", "zh": "提示"}
FINISHED = {"en": "Migration finished: {} file(s) copied; the old folder has been cleaned up.",
            "zh": "迁移完成：复制 {} 个文件，旧目录已清理。"}

NOTES = {
    "diary/2024/01/2024-01-02.txt": "第一天\n![](day.png)\n".encode(),
    "diary/2024/01/day.png": b"\x89PNG\r\n\x1a\n" + b"p" * 5000,
    "topics/计划.txt": "# 计划\n".encode(),
    "topics/计划/子项.txt": b"sub",
    "topics/Closed/2024/Q1/旧事.txt": b"closed",
    "memos/备忘 1.txt": b"memo",
    "meta.txt": b'"topics/\xe8\xae\xa1\xe5\x88\x92.txt" = { scroll_line = 3 }\n',
    "nav.txt": b"collapsed = []\n",
}


def expect(condition, message):
    if not condition:
        raise driver.Failure(message)


def session(args, lang, old, appdata):
    return driver.Session(args, "migrate_storage", lang,
                          env={"GUI_TEST_PATH": windows_path(old), "VELLORAN_APPDATA": windows_path(appdata)})


def picker(s):
    """The folder picker, the first window to become active after the owner."""
    s.wait_line("opened")
    title = driver.poll("the picker to become active",
                        lambda: not s.state.get("active", "Velloran").startswith("Velloran") and s.state["active"],
                        timeout=60)
    s.wait_state("owner_enabled", "0")
    return s.find_window(title)


def pick(s, lang, target):
    s.focus(picker(s))
    s.type(windows_path(target))
    s.key("Return")


def close_notice(s, lang, expected_text):
    text = s.wait_line("box", timeout=120)
    expect(text == expected_text, f"the notice reads {text!r}, expected {expected_text!r}")
    try:
        box = s.find_window(NOTICE[lang])
    except driver.Failure:
        _, out = s.xdotool("search", "--onlyvisible", "--name", ".")
        names = [s.xdotool("getwindowname", w)[1].strip() for w in out.split()]
        raise driver.Failure(f"no notice window among {names}")
    s.focus(box)
    s.key("Return")


def check_moved(root, old, new, appdata, notes, target_text):
    expect(tree(new) == notes, f"the new folder holds {sorted(tree(new))}")
    for section in ("diary", "topics", "memos"):
        expect(not os.path.exists(os.path.join(old, section)), f"the old {section} folder is still there")
        expect(os.path.isdir(os.path.join(new, section)), f"the new folder has no {section} folder")
    expect(tree(old) == {"stray.txt": b"mine"}, f"the old root holds {sorted(tree(old))}")
    with open(os.path.join(appdata, "Velloran", "settings.toml"), encoding="utf-8") as f:
        first = f.readline().strip()
    wanted = 'storage_dir = "' + target_text.replace("\\", "\\\\") + '"'
    expect(first == wanted, f"settings.toml begins {first!r}, expected {wanted!r}")


def moves_the_notes(args):
    with tempfile.TemporaryDirectory(prefix="velloran-migrate-") as root:
        old, new, appdata = (os.path.join(root, n) for n in ("old", "新 存储", "appdata"))
        plant(old, NOTES)
        plant(old, {"stray.txt": b"mine"})
        os.makedirs(appdata)
        s = session(args, "en", old, appdata)
        try:
            pick(s, "en", new)
            close_notice(s, "en", FINISHED["en"].format(len(NOTES)))
            expect(s.wait_line("storage_dir") == windows_path(new), "the settings do not name the new folder")
            expect(s.wait_line("root") == windows_path(new), "the program did not reload the new folder")
            expect(s.wait_line("owner_enabled_after") == "1", "the main window stays disabled")
            s.finish()
        finally:
            s.kill()
        check_moved(root, old, new, appdata, NOTES, windows_path(new))


def many_notes(count):
    # The count of files, not their size, sets how long a migration takes.
    body = b"x" * 1024
    notes = {f"topics/T{i % 200}/note {i}.txt": body for i in range(count)}
    notes["meta.txt"] = b""
    return notes


def long_migration(lang):
    def run(args):
        with tempfile.TemporaryDirectory(prefix="velloran-migrate-") as root:
            old, new, appdata = (os.path.join(root, n) for n in ("old", "新目录", "appdata"))
            notes = many_notes(20000)
            plant(old, notes)
            plant(old, {"stray.txt": b"mine"})
            os.makedirs(appdata)
            s = session(args, lang, old, appdata)
            try:
                pick(s, lang, new)
                window = s.find_window(PROGRESS[lang], timeout=60)
                # Nothing the user does ends the migration early.
                s.focus(window)
                s.key("Escape")
                s.key("Return")
                s.close_box(window)
                expect("picked" not in s.state, "the migration ended before the keys were tried")
                code, _ = s.xdotool("search", "--onlyvisible", "--name", "^" + PROGRESS[lang] + "$")
                expect(code == 0, "the progress window went away before the migration ended")
                driver.poll("the copy to be under way", lambda: file_count(new) > 4000, 60)
                shot(args, s, window, f"migration-progress-{lang}")
                close_notice(s, lang, FINISHED[lang].format(len(notes)))
                s.finish(timeout=120)
            finally:
                s.kill()
            check_moved(root, old, new, appdata, notes, windows_path(new))
    return run


def shot(args, s, window, name):
    folders = [d for d in (args.shots, "/work/wt/shots/migrate") if d]
    for folder in folders:
        try:
            os.makedirs(folder, exist_ok=True)
        except OSError:
            continue
        path = os.path.join(folder, name + ".png")
        subprocess.run(["import", "-window", str(window), path], env=s.env, check=True, timeout=30)


def cancelled_picker_changes_nothing(args):
    with tempfile.TemporaryDirectory(prefix="velloran-migrate-") as root:
        old, appdata = os.path.join(root, "old"), os.path.join(root, "appdata")
        plant(old, NOTES)
        os.makedirs(appdata)
        s = session(args, "en", old, appdata)
        try:
            s.focus(picker(s))
            s.key("Escape")
            expect(s.wait_line("picked") == "0", "a cancelled picker still migrated")
            expect(s.wait_line("storage_dir") == windows_path(old), "the settings changed")
            s.finish()
        finally:
            s.kill()
        expect(not [k for k, _ in s.lines if k == "box"], "a box was shown")
        expect(tree(old) == NOTES, "the old folder changed")


CASES = [
    ("the notes move to a new folder and the settings follow", moves_the_notes),
    ("a long migration cannot be stopped (English)", long_migration("en")),
    ("a long migration cannot be stopped (Chinese)", long_migration("zh")),
    ("a cancelled picker changes nothing", cancelled_picker_changes_nothing),
]

if __name__ == "__main__":
    driver.run_cases(CASES)
