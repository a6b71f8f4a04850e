"""The message, input and confirm boxes and the popup menu, driven with real
keys and clicks: Enter, Esc, Tab and Shift+Tab, buttons, the close box,
typed Chinese text, and the owner disabled while a box is up."""

import driver

# Client-area centres of the buttons at 96 DPI, from the boxes' layouts.
MESSAGE_OK = (520 - 12 - 44, 220 - 12 - 13)
INPUT_OK = (400 - 12 - 2 * 88 - 8 + 44, 140 - 12 - 13)
INPUT_CANCEL = (400 - 12 - 44, 140 - 12 - 13)
CONFIRM_YES = (460 - 14 - 2 * 96 - 8 + 48, 170 - 14 - 13)

TITLES = {
    "message": {"en": "Notice", "zh": "提示"},
    "input": {"en": "New topic", "zh": "新建事务"},
    "confirm": {"en": "Delete memo", "zh": "删除备忘录"},
}
FIRST_FOCUS = {"message": "1", "input": "101", "confirm": "2"}


class Box:
    """A scenario whose box is up, focused and has its first focus."""

    def __init__(self, args, scenario, lang="en"):
        self.s = driver.Session(args, scenario, lang)
        try:
            title = TITLES[scenario][lang]
            self.s.wait_state("active", title)
            self.s.wait_state("focus", FIRST_FOCUS[scenario])
            self.s.wait_state("owner_enabled", "0")  # the owner is disabled while the box is up
            self.origin = tuple(int(v) for v in self.s.state["client_origin"].split())
            self.close_box_at = tuple(int(v) for v in self.s.state["close_box"].split())
            self.window = self.s.find_window(title)
            self.s.focus(self.window)
        except BaseException:
            self.s.kill()
            raise

    def click_client(self, point):
        self.s.click(self.window, self.origin[0] + point[0], self.origin[1] + point[1])

    def click_close_box(self):
        self.s.click(self.window, *self.close_box_at)

    def result(self):
        """What the box gave its caller, once the program is done."""
        try:
            value = self.s.wait_line("result")
            self.expect_owner_back()
            return value
        finally:
            self.s.kill()

    def expect_owner_back(self):
        after = self.s.wait_line("owner_enabled_after")
        if after != "1":
            raise driver.Failure(f"the owner is not enabled after the box closed ({after})")
        self.s.finish()

    def tabs(self, *steps):
        """Each step is (key, the control id that must get the focus)."""
        for key, expected in steps:
            self.s.key(key)
            self.s.wait_state("focus", expected)


def expect(what, got, wanted):
    if got != wanted:
        raise driver.Failure(f"{what}: got {got!r}, expected {wanted!r}")


# Message box: every way out ends it the same.
def message_closes(action, lang="en", shot=None):
    def case(args):
        box = Box(args, "message", lang)
        try:
            if shot:
                box.s.screenshot(shot)
            action(box)
            box.s.wait_line("closed")
            box.expect_owner_back()
        finally:
            box.s.kill()
    return case


def message_tab_then_enter_on_text(box):
    box.tabs(("Tab", "102"), ("Tab", "1"), ("shift+Tab", "102"))
    box.s.key("Return")  # read-only text: Enter still closes


# Input box.
def input_case(action, wanted, lang="en", shot=None):
    def case(args):
        box = Box(args, "input", lang)
        action(box)
        if shot:
            box.s.screenshot(shot)
            box.s.key("Return")
        expect("input result", box.result(), wanted)
    return case


def type_then_enter(text):
    def act(box):
        box.s.type(text)  # the initial text is selected, so typing replaces it
        box.s.key("Return")
    return act


def type_only(text):
    return lambda box: box.s.type(text)


def blank_enter_stays_open(box):
    box.s.key("BackSpace", "space", "space", "Return")
    # Had Enter closed the box, the result would already be none.
    box.s.type("留下")
    box.s.key("Return")


def blank_ok_button(box):
    box.s.key("BackSpace", "space")
    box.click_client(INPUT_OK)


def input_tab_cycle(box):
    box.tabs(("Tab", "1"), ("Tab", "2"), ("Tab", "101"), ("shift+Tab", "2"), ("shift+Tab", "1"),
             ("shift+Tab", "101"))
    box.s.key("End")
    box.s.type("X")
    box.s.key("Return")


# Confirm box.
def confirm_case(action, wanted, lang="en", shot=None):
    def case(args):
        box = Box(args, "confirm", lang)
        if shot:
            box.s.screenshot(shot)
        action(box)
        expect("confirm result", box.result(), wanted)
    return case


def confirm_tab_cycle_then_enter(box):
    box.tabs(("Tab", "102"), ("Tab", "110"), ("Tab", "2"), ("shift+Tab", "110"))
    box.s.key("Return")  # Enter cancels even on the confirm button


def confirm_space_on_button(box):
    box.tabs(("shift+Tab", "110"))
    box.s.key("space")


# A box over a box.
def nested(args):
    s = driver.Session(args, "nested", managed=True)
    try:
        s.wait_state("active", "Error")
        s.focus(s.find_window("Error"))
        s.key("Return")
        expect("owner after the inner box", s.wait_line("inner_closed_owner_enabled"), "0")
        s.wait_state("owner_enabled", "0")
        # The inner box hands the foreground to the (disabled) owner; the user
        # clicks the outer box to go on.
        outer = s.find_window("outer")
        s.click(outer, 40, 50)
        s.wait_state("focus", "102")
        s.key("Escape")
        expect("outer result", s.wait_line("result"), "false")
        expect("owner after both", s.wait_line("owner_enabled_after"), "1")
        s.finish()
    finally:
        s.kill()


# Popup menu.
def menu_case(keys, wanted, lang="en"):
    def case(args):
        s = driver.Session(args, "menu", lang)
        try:
            s.wait_line("menu")
            s.wait_state("active", "Velloran test owner")
            owner = s.find_window("Velloran test owner")
            s.focus(owner)
            keys(s, owner)
            expect("menu choice", s.wait_line("chosen"), wanted)
            s.finish()
        finally:
            s.kill()
    return case


def menu_keys(*keys):
    return lambda s, owner: s.key(*keys)


def menu_click_outside(s, owner):
    s.click(owner, 700, 80)


CASES = [
    ("message: Enter on the OK button", message_closes(lambda b: b.s.key("Return"), shot="message-en")),
    ("message: Esc, in Chinese", message_closes(lambda b: b.s.key("Escape"), "zh", shot="message-zh")),
    ("message: OK clicked", message_closes(lambda b: b.click_client(MESSAGE_OK))),
    ("message: close box", message_closes(lambda b: b.click_close_box())),
    ("message: Tab, Shift+Tab, Enter on the text", message_closes(message_tab_then_enter_on_text)),
    ("input: Chinese typed, Enter", input_case(type_only("新的 主题"), "text 新的 主题", "zh", shot="input-zh")),
    ("input: typed, Enter", input_case(type_only("Travel plans"), "text Travel plans", shot="input-en")),
    ("input: spaces kept", input_case(type_then_enter("  两端 "), "text   两端 ")),
    ("input: Enter keeps the initial text", input_case(lambda b: b.s.key("Return"), "text 计划", "zh")),
    ("input: Enter on blank stays open", input_case(blank_enter_stays_open, "text   留下")),
    ("input: OK on blank gives none", input_case(blank_ok_button, "none")),
    ("input: OK clicked", input_case(lambda b: b.click_client(INPUT_OK), "text Plans")),
    ("input: Cancel clicked", input_case(lambda b: b.click_client(INPUT_CANCEL), "none")),
    ("input: Esc", input_case(lambda b: b.s.key("Escape"), "none")),
    ("input: close box", input_case(lambda b: b.click_close_box(), "none")),
    ("input: Tab and Shift+Tab cycle", input_case(input_tab_cycle, "text PlansX")),
    ("confirm: Enter cancels", confirm_case(lambda b: b.s.key("Return"), "false", shot="confirm-en")),
    ("confirm: Tab cycle, Enter on the button cancels", confirm_case(confirm_tab_cycle_then_enter, "false")),
    ("confirm: Space on the button confirms", confirm_case(confirm_space_on_button, "true", "zh", shot="confirm-zh")),
    ("confirm: button clicked", confirm_case(lambda b: b.click_client(CONFIRM_YES), "true")),
    ("confirm: Esc", confirm_case(lambda b: b.s.key("Escape"), "false")),
    ("confirm: close box", confirm_case(lambda b: b.click_close_box(), "false")),
    ("nested boxes keep the owner disabled", nested),
    ("menu: Esc chooses nothing", menu_case(menu_keys("Escape"), "none")),
    ("menu: the labelled separator is skipped", menu_case(menu_keys("Down", "Return"), "30")),
    ("menu: a click outside chooses nothing", menu_case(menu_click_outside, "none")),
]

if __name__ == "__main__":
    driver.run_cases(CASES)
