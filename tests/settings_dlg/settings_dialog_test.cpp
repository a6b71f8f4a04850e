/*
 * Drives the real settings dialog with window messages and checks three things together: what its
 * controls show, what changes in the program's state and what is written to settings.toml. The
 * fixture builds the main window, the state and the dialog, and open() starts over with another
 * settings file or DPI. Some changes rebuild the controls through a posted message, so click()
 * empties the queue before returning and tests look controls up by id. A handle kept from before
 * shows that no rebuild took place. The last two tests check the font list without a dialog.
 */
#include <windows.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/current_doc.h"
#include "app/start.h"
#include "base/utf8.h"
#include "i18n/texts.h"
#include "platform/dialog/boxes.h"
#include "platform/dialog/controls.h"
#include "platform/dialog/kit.h"
#include "platform/font_face.h"
#include "storage/app_folders.h"
#include "support/env_guard.h"
#include "support/fixture.h"
#include "ui/settings_dlg/font_family_list.h"
#include "ui/settings_dlg/settings_dlg.h"
#include "ui/settings_dlg/settings_rules.h"

namespace fs = std::filesystem;
using namespace ui::settings_dlg;
using testing_support::TempDir;

namespace {

std::string text_of(HWND window) {
    // The zeroed buffer and the limit of 511 characters leave room for the terminator; longer
    // texts are cut.
    wchar_t buffer[512] = {};
    GetWindowTextW(window, buffer, 511);
    return base::utf8::narrow(buffer);
}

// Runs what is waiting, the posted rebuild included.
void pump() {
    MSG msg;
    // Handles the messages of this thread until none is left, then returns without waiting for
    // more.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

RECT client_box(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    // The rectangle is passed as two points, which converts both corners from the screen to the
    // parent's client area.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Global because the timer procedure in close_box_soon cannot capture anything.
std::string box_text;

// Closes this thread's message box from inside its modal loop, keeping its text.
void close_box_soon(HWND owner) {
    box_text.clear();
    // A message box blocks its caller, so the timer has to be started before the action that shows
    // one. The box's own loop then dispatches the timer messages, and the procedure looks for the
    // box every 20 ms.
    SetTimer(owner, 77, 20, [](HWND w, UINT, UINT_PTR id, DWORD) {
        HWND found = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND candidate, LPARAM out) -> BOOL {
                wchar_t name[64] = {};
                GetClassNameW(candidate, name, 63);
                // Returning TRUE goes on to the next window of the thread; the first match ends
                // the enumeration.
                if (std::wstring(name) != platform::dialog::kMessageBoxClass) return TRUE;
                *reinterpret_cast<HWND*>(out) = candidate;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        // The box is not up yet; the timer keeps running and the next tick looks again.
        if (found == nullptr) return;
        // Stopped as soon as a box is found, so that one call closes one box.
        KillTimer(w, id);
        // The text is read first because the control disappears with the box. Posting the close
        // lets this procedure return before the box goes.
        box_text = text_of(GetDlgItem(found, 102));
        PostMessageW(found, WM_CLOSE, 0, 0);
    });
}

// The program's state on a fresh storage and application-data folder, its
// hidden main window, and the settings dialog opened from it.
class SettingsDialogTest : public testing::Test {
protected:
    void SetUp() override { open("", nullptr); }
    // Also called by open(), so it must cope with a fixture that has neither state nor windows
    // yet. The dialog is closed first, and the state stays alive until both windows are gone and
    // their last messages have been handled.
    void TearDown() override {
        if (state_ && state_->tools.settings_window != nullptr) close_settings_dialog(*state_);
        pump();
        if (main_ != nullptr) DestroyWindow(main_);
        pump();
    }

    // Starts over with `settings` in settings.toml (none when empty) and an
    // optional VELLORAN_DPI.
    void open(std::string_view settings, const wchar_t* dpi) {
        TearDown();
        state_.reset();
        // The old guard goes before a new one is made. A plain assignment would construct the new
        // guard first and run the old one's destructor after the new value was set.
        dpi_.reset();
        if (dpi != nullptr) dpi_ = std::make_unique<testing_support::EnvGuard>(L"VELLORAN_DPI", dpi);
        // The file must be in place before the state is built, because the tests expect its values
        // in the dialog.
        if (!settings.empty()) testing_support::write_file(settings_file(), settings);
        main_ = app::create_main_window(GetModuleHandleW(nullptr));
        ASSERT_NE(main_, nullptr);
        // The returned pointer is owned from here on by state_.
        state_.reset(app::build_app_state(main_));
        app::open_start_documents(*state_, std::nullopt);
        show_settings_dialog(*state_);
        dialog_ = state_->tools.settings_window;
        ASSERT_NE(dialog_, nullptr);
    }

    fs::path settings_file() const { return dir_ / "appdata/Velloran/settings.toml"; }
    std::string settings_text() const { return testing_support::read_file(settings_file()); }
    // Tells only that the file exists. A test that wants to see a new save, or none, removes the
    // file first.
    bool settings_written() const { return testing_support::exists(settings_file()); }
    HWND item(int id) const { return GetDlgItem(dialog_, id); }
    void click(int id) {
        // The button notifies the dialog before this returns, but a rebuild is only posted, so the
        // queue has to be emptied before anything is checked.
        SendMessageW(item(id), BM_CLICK, 0, 0);
        pump();
    }
    bool checked(int id) const { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
    RECT client() const {
        RECT r{};
        GetClientRect(dialog_, &r);
        return r;
    }
    RECT window() const {
        RECT r{};
        GetWindowRect(dialog_, &r);
        return r;
    }
    app::AppState& state() { return *state_; }

    // The order of the members matters: the guards below take their paths from dir_. Members are
    // destroyed in reverse, so the state goes before the environment guards and the folder goes
    // last.
    TempDir dir_;
    testing_support::LanguageGuard language_{i18n::UI_LANGUAGE.load()};
    testing_support::EnvGuard home_{L"VELLORAN_HOME", (dir_ / "notes").c_str()};
    testing_support::EnvGuard appdata_{L"VELLORAN_APPDATA", (dir_ / "appdata").c_str()};
    std::unique_ptr<testing_support::EnvGuard> dpi_;
    HWND main_ = nullptr;
    std::unique_ptr<app::AppState> state_;
    HWND dialog_ = nullptr;
};

// Compares the real windows with the boxes that settings_geometry computes for this DPI and font
// size. It shows that the dialog follows that layout, not that the layout's numbers are right.
void expect_laid_out(HWND dialog, std::uint32_t dpi, float size) {
    const SettingsGeometry g = settings_geometry(dpi, size);
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, g.client_width);
    EXPECT_EQ(client.bottom, g.client_height);
    for (const ControlBox& box : g.controls) {
        if (box.id == kFontList) continue;  // a drop-down list sizes its closed field itself
        HWND control = GetDlgItem(dialog, box.id);
        ASSERT_NE(control, nullptr) << box.id;
        const RECT r = client_box(control);
        EXPECT_EQ(r.left, box.x) << box.id;
        EXPECT_EQ(r.top, box.y) << box.id;
        EXPECT_EQ(r.right - r.left, box.width) << box.id;
        EXPECT_EQ(r.bottom - r.top, box.height) << box.id;
    }
}

TEST_F(SettingsDialogTest, OpensWithEveryControlInPlaceAndFilledFromTheSettings) {
    EXPECT_EQ(text_of(dialog_), "⚙ 设置");
    wchar_t name[64] = {};
    GetClassNameW(dialog_, name, 63);
    EXPECT_EQ(std::wstring(name), kSettingsClass);
    expect_laid_out(dialog_, 96, 15.0f);
    EXPECT_TRUE(checked(kChinese));
    EXPECT_FALSE(checked(kEnglish));
    EXPECT_EQ(text_of(item(kFontSize)), "15 pt");
    EXPECT_EQ(text_of(item(kFontSizeRange)), "范围 10–28");
    EXPECT_EQ(text_of(item(kSmaller)), "  -  ");
    EXPECT_EQ(text_of(item(kStorageFolder)), base::utf8::from_path(dir_ / "notes"));
    EXPECT_FALSE(checked(kWrap));
    EXPECT_TRUE(checked(kLineNumbers));
    EXPECT_TRUE(checked(kShowDiary));
    HWND list = item(kFontList);
    EXPECT_EQ(platform::dialog::combo_selection(list), 0);
    // Row 0 stands for the default font, so the list has one row more than there are families.
    EXPECT_EQ(platform::dialog::combo_count(list), static_cast<int>(font_family_list().size()) + 1);
    EXPECT_GT(font_family_list().size(), 0u);
    EXPECT_EQ(GetFocus(), item(kChinese));
    const auto* frame = platform::dialog::frame_of(dialog_);
    ASSERT_NE(frame, nullptr);
    // The ids in the order in which Tab visits them; a control added to the dialog or moved in
    // that order changes this list.
    EXPECT_EQ(frame->tab_order, (std::vector<int>{201, 202, 211, 212, 221, 223, 225, 230, 231, 233, 250}));
    EXPECT_FALSE(settings_written()) << "opening saves nothing";
}

TEST_F(SettingsDialogTest, AtHighDpiTheControlsScale) {
    open("font_size = 10\n", L"144");
    expect_laid_out(dialog_, 144, 10.0f);
    // The label gives points, which do not change with the DPI, although the controls are scaled.
    EXPECT_EQ(text_of(item(kFontSize)), "10 pt");
}

TEST_F(SettingsDialogTest, AStepSavesRebuildsTheFontsAndRefitsTheDialogInPlace) {
    const RECT before = window();
    (void)state().view.measurer.char_width(state().view.fonts.body_normal, U'x');
    // Something has to be cached before the click, or the check for an empty cache below would
    // prove nothing.
    ASSERT_GT(state().view.measurer.cached_widths(), 0u);
    // Cleared by hand, so that finding it set later can only come from the click.
    state().editor.relayout = false;

    click(kLarger);
    EXPECT_EQ(state().notes.settings.font_size, 16.0f);
    // The newline in front ties the match to the start of a line, so a longer key that ends in the
    // same letters cannot satisfy it.
    EXPECT_NE(settings_text().find("\nfont_size = 16.0\n"), std::string::npos) << settings_text();
    EXPECT_EQ(state().view.fonts.size_pt, 16.0f);
    EXPECT_EQ(state().view.measurer.cached_widths(), 0u) << "widths of the old fonts are gone";
    EXPECT_TRUE(state().editor.relayout);
    EXPECT_EQ(text_of(item(kFontSize)), "16 pt");
    expect_laid_out(dialog_, 96, 16.0f);
    const RECT after = window();
    // The top left corner stays while the larger font makes the dialog taller.
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
    // After a rebuild the focus is on the first language button again, not on the button that was
    // clicked.
    EXPECT_EQ(GetFocus(), item(kChinese));

    // Two steps from 16 to 14. Each click looks the button up anew, since the step before has
    // rebuilt it.
    click(kSmaller);
    click(kSmaller);
    EXPECT_EQ(state().notes.settings.font_size, 14.0f);
    EXPECT_EQ(text_of(item(kFontSize)), "14 pt");
    expect_laid_out(dialog_, 96, 14.0f);
}

TEST_F(SettingsDialogTest, AtTheBoundsAStepChangesNothing) {
    // 28 and 10 are the ends of the range shown in the dialog; each is paired with the button that
    // would step past it.
    const std::pair<const char*, int> bounds[] = {{"font_size = 28\n", kLarger},
                                                  {"font_size = 10\n", kSmaller}};
    for (const auto& [file, button] : bounds) {
        open(file, nullptr);
        // With the file gone, one that exists after the click could only come from a save.
        fs::remove(settings_file());
        HWND label = item(kFontSize);
        click(button);
        EXPECT_FALSE(settings_written()) << file;
        EXPECT_EQ(item(kFontSize), label) << "no rebuild";
    }
}

TEST_F(SettingsDialogTest, ALanguageChangeRebuildsEveryTextAndIsRemembered) {
    click(kEnglish);
    // The setting holds 1 for English and 0 for Chinese, while the file holds "en" and "zh".
    EXPECT_EQ(state().notes.settings.language, 1);
    EXPECT_TRUE(i18n::is_english());
    EXPECT_NE(settings_text().find("\nlanguage = \"en\"\n"), std::string::npos) << settings_text();
    EXPECT_EQ(text_of(dialog_), "⚙ Settings");
    // The two language buttons keep their own names in either language; the other texts follow the
    // choice.
    const std::pair<int, std::string> texts[] = {
        {kLanguageLabel, "Language"},
        {kLanguageHint, "Applied immediately and remembered"},
        {kStorageLabel, "Storage folder"},
        {kChange, "Change…"},
        {kFontSizeLabel, "Editor font size"},
        {kFontSizeRange, "Range 10–28"},
        {kFontLabel, "Editor font"},
        {kWrap, "Auto wrap"},
        {kLineNumbers, "Show line numbers"},
        {kShowDiary, "Show diary"},
        {kClose, "Close"},
        {kChinese, "中文"},
        {kEnglish, "English"},
    };
    for (const auto& [id, text] : texts) EXPECT_EQ(text_of(item(id)), text) << id;
    EXPECT_EQ(platform::dialog::combo_selection(item(kFontList)), 0);
    // CB_GETLBTEXT is given no buffer size and copies the whole row, so the array must be large
    // enough for it.
    wchar_t first[128] = {};
    SendMessageW(item(kFontList), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(base::utf8::narrow(first), "Default (Microsoft YaHei UI)");
    EXPECT_TRUE(checked(kEnglish));
    EXPECT_FALSE(checked(kChinese));
    EXPECT_EQ(GetFocus(), item(kChinese));
    const auto* frame = platform::dialog::frame_of(dialog_);
    EXPECT_EQ(frame->tab_order.size(), 11u) << "the focus list is built again, not appended to";

    click(kChinese);
    EXPECT_EQ(text_of(dialog_), "⚙ 设置");
    EXPECT_EQ(text_of(item(kClose)), "关闭");
    EXPECT_NE(settings_text().find("\nlanguage = \"zh\"\n"), std::string::npos);
}

TEST_F(SettingsDialogTest, TheLanguageInUseOnlyTogglesItsMark) {
    // Removing a file that does not exist is not an error, so this works whether or not something
    // was saved before.
    fs::remove(settings_file());
    HWND label = item(kLanguageLabel);
    click(kChinese);
    // The click flips the mark, and without a rebuild nothing sets it again. The language itself
    // stays Chinese.
    EXPECT_FALSE(checked(kChinese));
    EXPECT_FALSE(settings_written());
    EXPECT_EQ(item(kLanguageLabel), label) << "no rebuild";
    EXPECT_EQ(state().notes.settings.language, 0);
}

TEST_F(SettingsDialogTest, WrapAndLineNumbersAlwaysSave) {
    state().editor.relayout = false;
    click(kWrap);
    EXPECT_TRUE(state().notes.settings.wrap);
    EXPECT_NE(settings_text().find("\nwrap = true\n"), std::string::npos);
    // Wrapping decides where lines break, so the editor has to lay its text out again.
    EXPECT_TRUE(state().editor.relayout);
    click(kLineNumbers);
    EXPECT_FALSE(state().notes.settings.line_numbers);
    EXPECT_NE(settings_text().find("\nline_numbers = false\n"), std::string::npos);

    // A message that leaves the mark as it was saves all the same.
    fs::remove(settings_file());
    // The notification goes straight to the dialog, so the button never flips. The setting staying
    // true shows that the handler takes its value from the mark and does not invert the old one.
    SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(kWrap, BN_CLICKED), reinterpret_cast<LPARAM>(item(kWrap)));
    pump();
    EXPECT_TRUE(settings_written());
    EXPECT_TRUE(state().notes.settings.wrap);
}

TEST_F(SettingsDialogTest, ChoosingAFontSavesItAndRowZeroIsTheDefault) {
    const std::vector<std::string>& names = font_family_list();
    ASSERT_FALSE(names.empty());
    HWND list = item(kFontList);
    // Selecting a row from code sends no CBN_SELCHANGE, so the notification that a user's choice
    // would cause is sent by hand. The list handle is used for all choices, so a change of font
    // must leave this control in place.
    const auto choose = [&](int row) {
        platform::dialog::combo_set_selection(list, row);
        SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(kFontList, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        pump();
    };
    // Row 1 is the first family, names[0], because row 0 is the default.
    choose(1);
    EXPECT_EQ(state().notes.settings.font_family, names[0]);
    EXPECT_EQ(state().view.fonts.face, names[0]);
    EXPECT_NE(settings_text().find("\nfont_family = \"" + names[0] + "\"\n"), std::string::npos);

    fs::remove(settings_file());
    choose(1);
    EXPECT_FALSE(settings_written()) << "the current font again saves nothing";

    choose(0);
    // The default is stored as an empty name, and the actual face is filled in only for the fonts
    // in use.
    EXPECT_EQ(state().notes.settings.font_family, "");
    EXPECT_EQ(state().view.fonts.face, "Microsoft YaHei UI");
    EXPECT_NE(settings_text().find("\nfont_family = \"\"\n"), std::string::npos);
}

TEST_F(SettingsDialogTest, AFontThatIsNotInstalledShowsRowZeroAndKeepsItsName) {
    open("font_family = \"No Such Font 123\"\n", nullptr);
    EXPECT_EQ(platform::dialog::combo_selection(item(kFontList)), 0);
    // Saving another setting writes the whole file. The unknown name must survive that, although
    // the list shows the default row.
    click(kWrap);
    EXPECT_NE(settings_text().find("\nfont_family = \"No Such Font 123\"\n"), std::string::npos);
}

TEST_F(SettingsDialogTest, HidingTheDiaryOpensTheStartDocumentOnlyFromADiaryDay) {
    ASSERT_TRUE(state().notes.open_doc.has_value());
    // The switch to a memo below means something only if a diary day is open at the start.
    ASSERT_NE(state().notes.open_doc->id.as_diary(), nullptr);
    click(kShowDiary);
    EXPECT_FALSE(state().notes.settings.diary_visible);
    EXPECT_NE(settings_text().find("\ndiary_visible = false\n"), std::string::npos);
    ASSERT_TRUE(state().notes.open_doc.has_value());
    const auto* memo = state().notes.open_doc->id.as_memo();
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->name, "使用帮助");
    // The memo opened instead must also exist as a file in the storage folder.
    EXPECT_TRUE(testing_support::exists(dir_ / "notes/memos/使用帮助.txt"));

    click(kShowDiary);
    EXPECT_TRUE(state().notes.settings.diary_visible);
    click(kShowDiary);  // hidden again, a memo open: it stays
    ASSERT_NE(state().notes.open_doc->id.as_memo(), nullptr);
    EXPECT_EQ(state().notes.open_doc->id.as_memo()->name, "使用帮助");
}

TEST_F(SettingsDialogTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheValueStays) {
    fs::remove(settings_file());
    // A folder at that path makes writing the file fail. Missing parent folders are created along
    // the way.
    fs::create_directories(settings_file());  // a folder in its place
    // Must come before the click, which does not return until the message box is closed.
    close_box_soon(main_);
    click(kWrap);
    // The failed save is not undone in memory: setting and mark both keep the new value.
    EXPECT_TRUE(state().notes.settings.wrap);
    EXPECT_TRUE(checked(kWrap));
    EXPECT_FALSE(state().errors.pending_error.has_value()) << "shown, not left waiting";
    // Only the beginning is compared; what follows the path is left open.
    const std::string prefix = "设置保存失败：写入文件失败：" + base::utf8::quoted_path(settings_file());
    EXPECT_EQ(box_text.rfind(prefix, 0), 0u) << box_text;
    // Stops the timer in case no box appeared and it is still running.
    KillTimer(main_, 77);
}

TEST_F(SettingsDialogTest, ASecondRequestRefillsTheOpenDialog) {
    // Changed directly in the state, so the open dialog does not know yet and only a refill can
    // show the new values.
    state().notes.settings.wrap = true;
    state().notes.settings.font_size = 20.0f;
    show_settings_dialog(state());
    // The same window must be reused; a second dialog would have another handle.
    EXPECT_EQ(state().tools.settings_window, dialog_);
    EXPECT_TRUE(checked(kWrap));
    EXPECT_EQ(text_of(item(kFontSize)), "20 pt");
}

TEST_F(SettingsDialogTest, EscapeTheCloseBoxAndCloseEachCloseIt) {
    const auto ways = std::to_array<void (*)(HWND)>({
        [](HWND d) { SendMessageW(GetDlgItem(d, kWrap), WM_KEYDOWN, VK_ESCAPE, 1); },
        [](HWND d) { SendMessageW(d, WM_CLOSE, 0, 0); },
        [](HWND d) { SendMessageW(GetDlgItem(d, kClose), BM_CLICK, 0, 0); },
    });
    for (std::size_t i = 0; i < ways.size(); ++i) {
        // The first way closes the dialog that the fixture opened; each later one needs a new
        // dialog.
        if (i > 0) {
            show_settings_dialog(state());
            dialog_ = state().tools.settings_window;
        }
        ASSERT_TRUE(IsWindow(dialog_)) << i;
        ways[i](dialog_);
        pump();
        EXPECT_FALSE(IsWindow(dialog_)) << i;
        // The stored handle has to be cleared, because it tells whether a dialog is open.
        EXPECT_EQ(state().tools.settings_window, nullptr) << i;
        EXPECT_TRUE(state().view.editor_focused) << i;
    }
}

TEST_F(SettingsDialogTest, EnterDoesNothing) {
    // Sent to the button that raises the font size, so an Enter treated as a click would show up
    // as 16 instead of 15.
    SendMessageW(item(kLarger), WM_KEYDOWN, VK_RETURN, 1);
    pump();
    EXPECT_TRUE(IsWindow(dialog_));
    EXPECT_EQ(state().notes.settings.font_size, 15.0f);
    EXPECT_FALSE(settings_written());
}

// Faces as the enumeration hands them to the list, in the order it might:
// vertical "@" faces, an empty name and repeats among them.
TEST(SettingsFontList, CollectedFacesAreSortedByLowercaseFormOnce) {
    const wchar_t* enumerated[] = {L"b font",  L"@SimSun", L"MS Sans Serif", L"Arial",
                                   L"",        L"宋体",    L"arial",         L"Arial",
                                   L"Marlett", L"@宋体",   L"MS Sans Serif"};
    std::vector<std::string> names;
    for (const wchar_t* face : enumerated) {
        LOGFONTW font{};
        // At most LF_FACESIZE - 1 units are copied into a zeroed structure, so the name always
        // ends with a NUL.
        wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
        EXPECT_EQ(platform::collect_font_face(&font, nullptr, 0, reinterpret_cast<LPARAM>(&names)), 1);
    }
    sort_font_names(names);
    // Only equal names count as repeats: "Arial" and "arial" share a lowercase form, yet both
    // stay.
    drop_repeated_names(names);
    // "Marlett" before "MS Sans Serif" although 'S' is below 'a' in ASCII;
    // "Arial" and "arial" are two faces, in the order they came.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Arial", "arial", "b font", "Marlett", "MS Sans Serif", "宋体"}));
}

// The families the real enumeration finds, in the list the dialog shows.
// Wine hands them over unsorted (the DejaVu Math face after DejaVu Serif).
TEST(SettingsFontList, InstalledFamiliesAreListedOnceInOrder) {
    const std::vector<std::string>& names = font_family_list();
    // Written in the expected sort order, because it is the reference for the order check below.
    const std::vector<std::string> known = {
        "DejaVu Math TeX Gyre",    "DejaVu Sans",        "DejaVu Sans Mono", "DejaVu Serif",
        "Microsoft YaHei",         "Microsoft YaHei UI", "SimSun",           "WenQuanYi Micro Hei",
        "WenQuanYi Micro Hei Mono"};
    std::vector<std::string> found;
    for (const std::string& name : names) {
        // Keeps the order of the dialog's list, while `expected` below keeps the order of `known`.
        // The two are equal only if the families found stand in the right order and none of them
        // is repeated.
        if (std::find(known.begin(), known.end(), name) != known.end()) found.push_back(name);
    }
    // A single family has no order to check. Skipping also leaves out the checks after this point.
    if (found.size() < 2)
        GTEST_SKIP() << "this Wine lists " << found.size()
                     << " of the families the test knows; its order needs two";
    std::vector<std::string> expected;
    for (const std::string& name : known) {
        if (std::find(found.begin(), found.end(), name) != found.end()) expected.push_back(name);
    }
    EXPECT_EQ(found, expected);
    // A set drops repeats, so equal sizes mean that the complete list has none, including families
    // not in `known`.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
        << "a family is listed twice";
    for (const std::string& name : names) {
        EXPECT_FALSE(name.empty());
        EXPECT_NE(name.front(), '@') << name;
    }
}

}  // namespace
