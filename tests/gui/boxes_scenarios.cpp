// The message, input and confirm boxes and the popup menu, shown over the
// test owner as the program shows them.
#include <array>

#include "i18n/texts.h"
#include "platform/dialog/boxes.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "scenario.h"

namespace {

using i18n::TextId;

// Called once the box has returned. A 1 here means that closing the box gave the owner back its
// input.
void report_owner_after(HWND owner) {
    gui_test::report("owner_enabled_after", IsWindowEnabled(owner) ? "1" : "0");
}

// Prints the failure itself, so a scenario only has to return 1, which then becomes the program's
// exit code.
bool register_boxes() {
    auto status = platform::dialog::register_box_classes(nullptr);
    if (!status) gui_test::report("error", status.error().text());
    return static_cast<bool>(status);
}

GUI_SCENARIO("message") {
    if (!register_boxes()) return 1;
    std::string text = i18n::i18n_format(i18n::text(TextId::RestoredNotice), {"2026-12-21 09:30"});
    text += "\n";
    text += i18n::i18n_format(i18n::text(TextId::SaveFailed), {i18n::pick("the disk is full", "磁盘已满")});
    platform::dialog::message_dialog(platform::window_dpi(owner), owner, i18n::text(TextId::Notice), text);
    gui_test::report("closed", "1");
    report_owner_after(owner);
    return 0;
}

GUI_SCENARIO("input") {
    if (!register_boxes()) return 1;
    auto name =
        platform::dialog::input_dialog(platform::window_dpi(owner), owner, i18n::text(TextId::NewTopicTitle),
                                       i18n::text(TextId::TopicNamePrompt), i18n::pick("Plans", "计划"));
    // The "text " prefix keeps an accepted name apart from a closed box: a typed "none" prints
    // "text none", while no result prints plain "none".
    gui_test::report("result", name ? "text " + *name : std::string("none"));
    report_owner_after(owner);
    return 0;
}

GUI_SCENARIO("confirm") {
    if (!register_boxes()) return 1;
    std::string question =
        i18n::i18n_format(i18n::text(TextId::DeleteMemoConfirm), {i18n::pick("Groceries", "购物")});
    bool yes = platform::dialog::confirm_dialog(platform::window_dpi(owner), owner,
                                                i18n::text(TextId::DeleteMemoTitle), question,
                                                i18n::text(TextId::Delete));
    gui_test::report("result", yes ? "true" : "false");
    report_owner_after(owner);
    return 0;
}

// A box opened while another box waits (an error shown by a timer): closing
// the inner one must leave the owner disabled until the outer one closes.
GUI_SCENARIO("nested") {
    if (!register_boxes()) return 1;
    // The timer callback has to convert to a plain function pointer, so the lambda can't capture
    // owner and reads it from this static instead.
    static HWND main_window = nullptr;
    main_window = owner;
    // Set before the outer box opens, because confirm_dialog doesn't return until that box is
    // closed. The timer has no window, so the outer box's own message loop dispatches it, about
    // 300 ms in.
    SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        // Killed before the inner box opens. That box pumps messages too, so a timer still running
        // would open another box every 300 ms.
        KillTimer(nullptr, id);
        platform::dialog::message_dialog(96, main_window, i18n::text(TextId::Error), "inner");
        // The outer box is still waiting at this point, so the expected value is 0. Only
        // report_owner_after below should print 1.
        gui_test::report("inner_closed_owner_enabled", IsWindowEnabled(main_window) ? "1" : "0");
    });
    bool yes = platform::dialog::confirm_dialog(96, owner, "outer", "outer", i18n::text(TextId::Delete));
    gui_test::report("result", yes ? "true" : "false");
    report_owner_after(owner);
    return 0;
}

GUI_SCENARIO("menu") {
    const std::array<platform::menu::PopupItem, 4> items = {{
        {"labelled separator", 0, true},
        {std::string(i18n::text(TextId::Rename)), 30, true},
        {std::string(i18n::text(TextId::Delete)), 31, false},
        {std::string(i18n::text(TextId::CloseTopic)), 29, true},
    }};
    POINT at{300, 300};
    // Turns the point (300, 300) of the owner's client area into screen coordinates, so the menu's
    // place follows the owner wherever the window manager puts it.
    ClientToScreen(owner, &at);
    // Printed before the call, since popup_menu comes back only when the menu is gone and the
    // driver has to act while it is up.
    gui_test::report("menu", "up");
    auto choice = platform::menu::popup_menu(owner, at.x, at.y, items);
    // The chosen flag is tested before the id is read, so a dismissed menu prints "none" and not a
    // leftover number.
    gui_test::report("chosen", choice.chosen ? std::to_string(choice.id) : std::string("none"));
    return 0;
}

}  // namespace
