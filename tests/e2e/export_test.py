"""The real program's HTML export under Wine: a topic exported from its menu
through the system's save dialog, the page checked byte for byte on disk,
and the result dialog's Cancel. Also: a start and a close leave no desktop
shortcut, marker, icon copy or shell log behind (Wine is never packaged)."""

import glob
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import driver  # noqa: E402
from velloran_program import expect, win_path, with_program  # noqa: E402
from window_shot import Mouse, settle, topic_row, write  # noqa: E402

PNG = b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR fake"
ENGLISH = 'language = "en"\n'

TOC = (
    '<div class="layout"><nav class="toc"><div class="toc-title">Contents</div>'
    '<details open><summary><a href="#t1">Plan</a></summary><div class="heads">'
    '<a class="h1" style="padding-left:0px" href="#t1-h1">Goals &amp; &lt;risks&gt;</a>\n</div>'
    '<div class="branch"><div class="leaf"><a href="#t2">Step 中文</a></div>\n</div></details>\n</nav>'
)
SECTIONS = (
    "<main>"
    '<section id="t1"><h1 class="doc-title">Plan</h1>\n'
    '<h1 id="t1-h1">Goals &amp; &lt;risks&gt;</h1>\n'
    "<p>first line<br>second &#39;line&#39;</p>\n"
    '<p><img src="data:image/png;base64,iVBORw0KGgoAAAANSUhEUiBmYWtl" style="width:40px" alt="a &quot;pic&quot;"></p>\n'
    '<p class="img-missing">[missing image: ../../secret.png]</p>\n'
    "<pre><code>x &lt; y\n</code></pre>\n"
    "</section>\n"
    '<section id="t2"><h1 class="doc-title">Step 中文</h1>\n<p>子事务</p>\n</section>\n'
    "</main></div>\n</body>\n</html>\n"
)


# The check box in Wine's save dialog, from the dialog's top-left corner at 96 DPI.
CONTENTS_CHECK_BOX = (113, 438)


def notes(p):
    return {path: open(path, "rb").read() for path in glob.glob(p.home + "/topics/**", recursive=True)
            if os.path.isfile(path)}


def exporting_a_topic_from_its_menu(include_contents):
    def run(args):
        with_program(args, lambda p: export_case(p, include_contents), settings=ENGLISH)
    return run


def export_case(p, include_contents):
    write(p, "topics/Plan.txt",
          "# Goals & <risks>\nfirst line\nsecond 'line'\n\n"
          '![a "pic"](pic.png){40,30}\n![x](../../secret.png)\n```\nx < y\n```\n')
    write(p, "topics/Plan/Step 中文.txt", "子事务")
    with open(p.note("topics/pic.png"), "wb") as f:
        f.write(PNG)
    out = os.path.join(p.root, "out")
    os.makedirs(out)
    target = os.path.join(out, "Plan.html")
    notes_before = notes(p)

    w = p.window()
    p.focus(w)
    settle()
    m = Mouse(p, w)
    m.click(*topic_row(p, w, 2), "3")  # rows: header, All topics, Plan
    settle()
    p.key("Down", "Down", "Down", "Down", "Return")  # Export HTML
    picker = p.window("^Export HTML$")
    p.focus(picker)
    settle()
    p.key("ctrl+a")
    p.type(win_path(target))
    if os.environ.get("VELLORAN_SHOT"):
        subprocess.run(["import", "-window", "root", os.environ["VELLORAN_SHOT"]], env=p.env, check=True)
    if not include_contents:
        p.xdotool("mousemove", "--window", str(picker), *map(str, CONTENTS_CHECK_BOX), "click", "1")
        settle()
    p.key("Return")
    driver.poll("the exported page", lambda: os.path.exists(target), timeout=30)
    result = p.window("^Export HTML$")
    page = open(target, "rb").read().decode("utf-8")
    expect(page.startswith('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'),
           f"page head: {page[:120]!r}")
    expect("<title>Plan</title>\n<style>\n*{box-sizing:border-box}\n" in page, "title and style sheet")
    layout = TOC if include_contents else '<div class="layout no-toc">'
    expect(page.endswith("</style>\n</head>\n<body>\n" + layout + SECTIONS), f"page body: {page[-900:]!r}")
    p.focus(result)
    p.key("Escape")
    driver.poll("the result dialog to close",
                lambda: p.xdotool("search", "--onlyvisible", "--name", "^Export HTML$")[0] != 0, timeout=15)
    expect(os.listdir(out) == ["Plan.html"], f"files beside the page: {os.listdir(out)}")
    expect(notes(p) == notes_before, "the export changed the notes")
    p.close(w)
    expect(p.wait_exit() == 0, "exit code")


def no_shortcut_when_not_packaged(args):
    users = os.path.join(os.path.dirname(args.wine_run), "prefix", "drive_c", "users")
    patterns = ["*/Desktop/Velloran.lnk", "*/AppData/Local/Velloran/desktop_shortcut.created",
                "*/AppData/Local/Packages/*/LocalCache/Local/velloran.ico", "*/AppData/Local/Temp/velloran_shell.log",
                "*/Temp/velloran_shell.log"]

    def found():
        return [f for pattern in patterns for f in glob.glob(os.path.join(users, pattern))]

    expect(os.path.isdir(users), f"no Wine users folder at {users}")
    expect(found() == [], f"left from before: {found()}")

    def case(p):
        w = p.window()
        p.focus(w)
        settle()
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
    with_program(args, case)
    expect(found() == [], f"made by the program: {found()}")


CASES = [
    ("a topic exported from its menu with contents, then Cancel", exporting_a_topic_from_its_menu(True)),
    ("the same without contents", exporting_a_topic_from_its_menu(False)),
    ("no desktop shortcut, marker, icon or log when not packaged", no_shortcut_when_not_packaged),
]

if __name__ == "__main__":
    driver.run_cases(CASES)
