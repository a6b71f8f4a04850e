"""The export's result dialog driven with real keys and clicks: Enter and
Open choose to open the file, Esc, Cancel and the close box do not, and Tab
cycles through the text and both buttons."""

import boxes_test
import driver
from boxes_test import Box, expect

boxes_test.TITLES["export_result"] = {"en": "Export HTML", "zh": "导出 HTML"}
boxes_test.FIRST_FOCUS["export_result"] = "110"

# Client-area centres of the buttons at 96 DPI, from the dialog's layout.
OPEN = (520 - 14 - 200 + 48, 180 - 14 - 14)
CANCEL = (520 - 14 - 96 + 48, 180 - 14 - 14)


def result_case(action, wanted, lang="en", shot=None):
    def case(args):
        box = Box(args, "export_result", lang)
        if shot:
            box.s.screenshot(shot)
        action(box)
        expect("result", box.result(), wanted)
    return case


def tab_cycle_then_enter(box):
    box.tabs(("Tab", "2"), ("Tab", "101"), ("Tab", "110"), ("shift+Tab", "101"), ("shift+Tab", "2"))
    box.s.key("Return")  # Enter opens, whichever control has the focus


CASES = [
    ("Enter opens", result_case(lambda b: b.s.key("Return"), "open", shot="export-result-en")),
    ("Esc cancels, in Chinese", result_case(lambda b: b.s.key("Escape"), "cancel", "zh", shot="export-result-zh")),
    ("Open clicked", result_case(lambda b: b.click_client(OPEN), "open")),
    ("Cancel clicked", result_case(lambda b: b.click_client(CANCEL), "cancel")),
    ("close box cancels", result_case(lambda b: b.click_close_box(), "cancel")),
    ("Tab cycles the text and buttons", result_case(tab_cycle_then_enter, "open")),
]

if __name__ == "__main__":
    driver.run_cases(CASES)
