"""Pasting an image from the X clipboard into the real program: the PNG file
beside the note, byte for byte, and its image line in the saved note."""

import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gui"))
import driver  # noqa: E402
from velloran_program import expect, today_key, with_program  # noqa: E402


def png_bytes(width, height, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class XClipboard:
    """Holds a PNG on the X clipboard: xclip serves it in the foreground until stopped."""

    def __init__(self, env, png):
        self.env = env
        self.file = tempfile.NamedTemporaryFile(suffix=".png", delete=False)
        self.file.write(png)
        self.file.close()
        self.proc = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", "image/png",
                                      "-i", self.file.name], env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def offered():
            r = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"], env=env,
                               capture_output=True, timeout=10)
            return r.returncode == 0 and b"image/png" in r.stdout
        driver.poll("xclip to own the clipboard", offered, timeout=10)

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)
        os.unlink(self.file.name)


IMAGE_LINE = re.compile(rb"!\[\]\((\d{8}-\d{6}(?:-\d+)?\.png)\)\{(\d+),(\d+)\}")


def paste_into(p, relative_note, png, before):
    """Presses Ctrl+V with the PNG on the clipboard and saves; gives the image file's name."""
    folder = os.path.dirname(p.note(relative_note))
    clip = XClipboard(p.env, png)
    try:
        w = p.window()
        p.focus(w)
        p.key("ctrl+v")
        name = driver.poll("the pasted image file",
                           lambda: next((n for n in sorted(os.listdir(folder)) if n.endswith(".png"))
                                        if os.path.isdir(folder) else None, None), timeout=30)
        p.key("ctrl+s")
        saved = driver.poll("the saved image line", lambda: os.path.exists(p.note(relative_note))
                            and IMAGE_LINE.search(p.read(relative_note)) and p.read(relative_note), timeout=30)
        with open(os.path.join(folder, name), "rb") as f:
            expect(f.read() == png, "the stored file differs from the clipboard's PNG")
        m = IMAGE_LINE.search(saved)
        expect(m.group(1).decode() == name, f"the line references {m.group(1)!r}, the file is {name!r}")
        expect((int(m.group(2)), int(m.group(3))) == (3, 2), f"size {m.group(2)!r}x{m.group(3)!r}")
        expect(saved == before + (b"\n" if before else b"") + m.group(0), f"saved note {saved!r}")
        expect([n for n in os.listdir(folder) if n.endswith(".png")] == [name], "more than one image file")
        p.close(w)
        expect(p.wait_exit() == 0, "exit code")
        return name
    finally:
        clip.stop()


PIXELS = bytes([255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128,
                0, 0, 0, 255, 255, 255, 255, 0, 10, 20, 30, 40])


def a_png_goes_beside_the_open_topic(args):
    def case(p):
        note = "topics/计划.txt"
        os.makedirs(os.path.dirname(p.note(note)), exist_ok=True)
        with open(p.note(note), "wb") as f:
            f.write("第一行\nlast".encode())
        paste_into(p, note, png_bytes(3, 2, PIXELS), "第一行\nlast".encode())
    with_program(args, case, env={"VELLORAN_OPEN": "topic:计划"})


def a_png_goes_beside_todays_diary_day(args):
    def case(p):
        paste_into(p, today_key(), png_bytes(3, 2, PIXELS[::-1]), b"")
    with_program(args, case)


if __name__ == "__main__":
    driver.run_cases([
        ("a PNG goes beside the open topic", a_png_goes_beside_the_open_topic),
        ("a PNG goes beside today's diary day", a_png_goes_beside_todays_diary_day),
    ])
