"""The storage-problem dialog driven with real keys and clicks: each button,
Enter whatever has the focus, Esc, the close box, the focus order, its layout
in the live window and its Chinese texts."""

import driver

TITLE = {"en": "Storage folder unavailable", "zh": "存储目录不可用"}
# At 96 DPI: 560 x 210, margin 14, buttons 120 x 28, 8 apart, 12 below the text.
CONTROLS = "102:14,14,532,142 110:14,168,120,28 111:142,168,120,28 2:270,168,120,28"
BUTTON_CENTRES = {"110": (74, 182), "111": (202, 182), "2": (330, 182)}


class Dialog:
    def __init__(self, args, lang="en"):
        self.s = driver.Session(args, "storage", lang)
        try:
            self.s.wait_state("active", TITLE[lang])
            self.s.wait_state("focus", "110")  # the first focus is "Choose another folder…"
            self.s.wait_state("owner_enabled", "0")
            self.origin = tuple(int(v) for v in self.s.state["client_origin"].split())
            self.close_box_at = tuple(int(v) for v in self.s.state["close_box"].split())
            self.window = self.s.find_window(TITLE[lang])
            self.s.focus(self.window)
        except BaseException:
            self.s.kill()
            raise

    def click(self, button):
        x, y = BUTTON_CENTRES[button]
        self.s.click(self.window, self.origin[0] + x, self.origin[1] + y)

    def result(self):
        try:
            value = self.s.wait_line("result")
            expect("owner after the dialog", self.s.wait_line("owner_enabled_after"), "1")
            self.s.finish()
            return value
        finally:
            self.s.kill()


def expect(what, got, wanted):
    if got != wanted:
        raise driver.Failure(f"{what}: got {got!r}, expected {wanted!r}")


def case(action, wanted, lang="en", shot=None):
    def run(args):
        d = Dialog(args, lang)
        if shot:
            d.s.screenshot(shot)
        action(d)
        expect("result", d.result(), wanted)
    return run


def click(button):
    return lambda d: d.click(button)


def keys(*names):
    return lambda d: d.s.key(*names)


def enter_on_use_default(d):
    d.s.key("Tab")
    d.s.wait_state("focus", "111")
    d.s.key("Return")


def tab_cycle_then_escape(d):
    for key, focus in (("Tab", "111"), ("Tab", "2"), ("Tab", "102"), ("Tab", "110"), ("shift+Tab", "102"),
                       ("shift+Tab", "2")):
        d.s.key(key)
        d.s.wait_state("focus", focus)
    d.s.key("Escape")


def layout_and_text(d):
    width, height, *controls = d.s.wait_line("layout").split()
    expect("controls", " ".join(controls), CONTROLS)
    expect("client width", width, "560")
    # The kit sizes the frame for a full caption; the tool-window caption is
    # lower, so the client area comes out a little taller, never shorter.
    if not 210 <= int(height) <= 220:
        raise driver.Failure(f"client height {height}, expected 210 or a little more")
    expect("the problem text in the control", d.s.wait_line("text_matches"), "1")
    d.s.key("Escape")


def close_box(d):
    d.s.click(d.window, *d.close_box_at)


CASES = [
    ("Choose another folder", case(click("110"), "110", shot="storage_dialog_en")),
    ("Use the default folder", case(click("111"), "111")),
    ("Quit", case(click("2"), "2")),
    ("Enter on Use the default folder still chooses another folder", case(enter_on_use_default, "110")),
    ("Escape quits", case(keys("Escape"), "2")),
    ("the close box quits", case(close_box, "2")),
    ("Tab and Shift+Tab follow the controls", case(tab_cycle_then_escape, "2")),
    ("layout and text in the live window", case(layout_and_text, "2")),
    ("Chinese: 使用默认目录", case(click("111"), "111", lang="zh", shot="storage_dialog_zh")),
]

if __name__ == "__main__":
    driver.run_cases(CASES)
