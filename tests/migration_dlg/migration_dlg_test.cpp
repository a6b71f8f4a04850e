// The migration as the settings dialog starts it, on a real (hidden) main
// window: the progress window, what the program tells the user, and the
// switch to the new folder.

#include "ui/migration_dlg/migration_dlg.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "app/current_doc.h"
#include "base/utf8.h"
#include "editor/fonts/font_set.h"
#include "platform/dialog/boxes.h"
#include "platform/window.h"
#include "storage/diary.h"
#include "storage/settings.h"
#include "support/env_guard.h"
#include "support/fixture.h"
#include "sys/faults.h"
#include "sys/fs.h"
#include "sys/handle.h"
#include "ui/main_window.h"
#include "ui/nav/folder_watch.h"

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

// What happened while the migration ran, seen from a timer inside its loops.
struct Seen {
    // One entry per box, so the vector's size also tells how many boxes the migration raised.
    std::vector<std::string> boxes;  // the text of each box, in order
    bool progress_window = false;
    // These flags start true and are ANDed with each tick's reading, so a single bad or disabled
    // reading stays recorded. They also stay true if no tick ever finds the progress window, which
    // is why progress_window has to be checked next to them.
    bool tool_enabled_during = true;
    bool main_enabled_during = true;
    bool survived_close = true;
    bool quit_posted = false;
    // The progress window's client size and controls, as first seen.
    SIZE client{};
    // Both rectangles hold left, top, width and height: right and bottom are sizes here, not
    // edges.
    RECT target{};
    RECT bar{};
};
// Post a quit message once the progress window shows.
bool quit_during_migration = false;
// A timer callback gets no user pointer, so the tests and watch_tick share these globals. SetUp
// resets seen for each test.
Seen seen;
HWND tool_window = nullptr;
HWND main_window = nullptr;

// Returns the first visible top-level window of the calling thread whose class name matches, or
// null. The enumeration stops at the first hit, because the callback returns FALSE there; hidden
// windows are passed over even when the class fits.
HWND thread_window_of_class(const wchar_t* class_name) {
    struct Search {
        const wchar_t* name;
        HWND found;
    } search{class_name, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(p);
            wchar_t name[64] = {};
            GetClassNameW(w, name, 63);
            if (std::wstring(name) != s.name || !IsWindowVisible(w)) return TRUE;
            s.found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Closes each box as it comes up and watches the progress window.
void CALLBACK watch_tick(HWND, UINT, UINT_PTR, DWORD) {
    if (HWND progress = thread_window_of_class(ui::migration_dlg::kMigrateDialogClass)) {
        if (!seen.progress_window) {
            RECT client{};
            GetClientRect(progress, &client);
            seen.client = {client.right, client.bottom};
            // GetWindowRect gives screen coordinates. MapWindowPoints treats the RECT as two
            // points and moves both into the progress window's client area, so the result does not
            // depend on where the window stands on the screen.
            const auto place = [&](int id) {
                RECT r{};
                GetWindowRect(GetDlgItem(progress, id), &r);
                MapWindowPoints(nullptr, progress, reinterpret_cast<POINT*>(&r), 2);
                return RECT{r.left, r.top, r.right - r.left, r.bottom - r.top};
            };
            seen.target = place(101);
            seen.bar = place(102);
        }
        seen.progress_window = true;
        seen.tool_enabled_during = seen.tool_enabled_during && IsWindowEnabled(tool_window);
        seen.main_enabled_during = seen.main_enabled_during && IsWindowEnabled(main_window);
        // The user cannot end a migration: the close box, Esc and Enter do nothing.
        SendMessageW(progress, WM_CLOSE, 0, 0);
        // SendMessageW returns only after the window has handled the message, so the IsWindow
        // check below already sees the effect of all three attempts.
        SendMessageW(progress, WM_KEYDOWN, VK_ESCAPE, 0);
        SendMessageW(progress, WM_KEYDOWN, VK_RETURN, 0);
        seen.survived_close = seen.survived_close && IsWindow(progress);
        // quit_posted keeps this to one quit message per run, however many ticks follow. The
        // message lands in this thread's queue, where the loop running during the migration picks
        // it up.
        if (quit_during_migration && !seen.quit_posted) {
            seen.quit_posted = true;
            PostQuitMessage(0);
        }
    }
    if (HWND box = thread_window_of_class(platform::dialog::kMessageBoxClass)) {
        wchar_t buffer[2048] = {};
        GetWindowTextW(GetDlgItem(box, 102), buffer, 2047);
        seen.boxes.push_back(base::utf8::narrow(buffer));
        // Posted rather than sent, so this callback returns to the box's own loop before the box
        // closes. Posted messages are also taken before timer messages, so the box gets its close
        // before another tick could record the same text twice.
        PostMessageW(box, WM_CLOSE, 0, 0);
    }
}

// Sets up a populated old storage folder, a main window and a visible tool window for each test.
// Member order matters: appdata must exist before the guard that reads its path, and dir before
// the roots built from it. The state is declared last, so it is destroyed before the guards and
// folders.
class MigrationDialog : public ::testing::Test {
protected:
    // The expected box texts are the English ones, so the language must be fixed before anything
    // is shown.
    testing_support::LanguageGuard english{1};
    TempDir dir;
    TempDir appdata;
    testing_support::EnvGuard appdata_env{L"VELLORAN_APPDATA", appdata.path().c_str()};
    fs::path old_root = dir / "old";
    // A space and non-ASCII characters take the target path through the copy, the saved settings
    // and the switch.
    fs::path new_root = dir / "新的 存储";
    std::unique_ptr<app::AppState> state = std::make_unique<app::AppState>();

    void SetUp() override {
        // Runs before each test, so when several tests share a process, registering the same
        // classes again must also succeed.
        ASSERT_TRUE(platform::register_window_class(L"VelloranMain", &ui::main_window_proc).ok());
        ASSERT_TRUE(platform::dialog::register_box_classes(nullptr).ok());
        main_window = CreateWindowExW(0, L"VelloranMain", L"Velloran", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        tool_window = CreateWindowExW(0, L"STATIC", L"tool", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(main_window && tool_window);
        state->view.hwnd = main_window;
        state->view.fonts = editor::build_font_set(96, 11.0f, "");
        state->tools.settings_window = tool_window;
        // Four files in all, one each for diary, topics and memos plus meta.txt. The success
        // messages quote this number, so adding a file here changes the expected texts.
        write_file(dir / "old/diary/2024/01/2024-01-02.txt", "第一天");
        write_file(dir / "old/topics/计划.txt", "# 计划");
        write_file(dir / "old/memos/备忘.txt", "memo");
        write_file(dir / "old/meta.txt", "");
        state->notes.settings.storage_dir = old_root;
        // Opens the old folder the way a running program has it open. Without this the tests would
        // have no current storage to migrate from.
        ASSERT_TRUE(app::switch_storage_dir(*state, old_root));
        ASSERT_EQ(state->notes.storage.root, old_root);
        seen = {};
        quit_during_migration = false;
        // A timer without a window has its callback run by whichever loop on this thread
        // dispatches messages. That is how watch_tick gets in while migrate_to is still busy with
        // its own loops.
        SetTimer(nullptr, 0, 20, watch_tick);
    }
    void TearDown() override {
        sys::faults::disarm();
        DestroyWindow(tool_window);
        DestroyWindow(main_window);
        // The main window's end quits the loop; the next test has a loop of its own.
        MSG quit;
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
};

}  // namespace

TEST_F(MigrationDialog, MovesTheNotesSwitchesTheSettingsAndSaysHowManyFiles) {
    // The tree's folder watch is running on the old folder, as in the program.
    ui::nav::check_folder_changes(state->nav_panel.watch, state->nav_panel.cache, state->notes.topics_store);
    ASSERT_TRUE(state->nav_panel.watch.diary.handle);

    ui::migration_dlg::migrate_to(*state, new_root);

    EXPECT_TRUE(seen.progress_window);
    // False here means that at least one tick found the window disabled while the progress window
    // was up. Both windows must be usable again once migrate_to returns.
    EXPECT_FALSE(seen.tool_enabled_during);
    EXPECT_FALSE(seen.main_enabled_during);
    EXPECT_TRUE(seen.survived_close);
    EXPECT_TRUE(IsWindowEnabled(tool_window));
    EXPECT_TRUE(IsWindowEnabled(main_window));
    ASSERT_EQ(seen.boxes.size(), 1u);
    EXPECT_EQ(seen.boxes[0], "Migration finished: 4 file(s) copied; the old folder has been cleaned up.");

    EXPECT_EQ(testing_support::read_file(new_root / L"topics" / L"计划.txt"), "# 计划");
    for (const char* section : {"diary", "topics", "memos"}) EXPECT_FALSE(sys::exists(old_root / section));
    EXPECT_EQ(state->notes.settings.storage_dir, new_root);
    EXPECT_EQ(state->notes.storage.root, new_root);
    ASSERT_TRUE(state->notes.open_doc);
    // Four steps up from the open diary file: month folder, year folder, diary, root. For
    // new_root/diary/2024/01/2024-01-02.txt they give 01, 2024, diary and new_root.
    EXPECT_EQ(state->notes.open_doc->path.parent_path().parent_path().parent_path().parent_path(), new_root);
    // Read back through load_settings rather than from the state, so a switch that was never saved
    // would fail here.
    const storage::LoadedSettings saved = storage::load_settings();
    EXPECT_EQ(saved.settings.storage_dir, new_root);
    // The watch follows the new folder at its next check.
    EXPECT_TRUE(ui::nav::check_folder_changes(state->nav_panel.watch, state->nav_panel.cache,
                                              state->notes.topics_store));
    EXPECT_EQ(state->nav_panel.watch.root, new_root);
}

TEST_F(MigrationDialog, AnOldFileThatCannotBeRemovedStillSwitchesAndIsNamed) {
    const fs::path memo = old_root / L"memos" / L"备忘.txt";
    // Sharing only reads lets the migration copy the memo but makes Windows refuse to delete it
    // while this handle is open.
    sys::UniqueKernelHandle held(
        CreateFileW(memo.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    ui::migration_dlg::migrate_to(*state, new_root);
    held.reset();
    ASSERT_EQ(seen.boxes.size(), 1u);
    // rfind with position 0 is a starts-with test. The message may go on after the path, for
    // example with the reason for the failure, and that part is not compared.
    EXPECT_EQ(
        seen.boxes[0].rfind("Migration finished: 4 file(s) copied; the program now uses the new folder.\r\n"
                            "Some old files could not be removed and were left where they were:\r\n"
                            "Failed to delete the old file: " +
                                base::utf8::quoted_path(memo),
                            0),
        0u)
        << seen.boxes[0];
    // The "untouched" sentence belongs to a failed migration. Here the other old files may already
    // be gone, so the box must not claim it.
    EXPECT_EQ(seen.boxes[0].find("untouched"), std::string::npos);
    EXPECT_EQ(state->notes.settings.storage_dir, new_root);
    EXPECT_EQ(state->notes.storage.root, new_root);
    EXPECT_EQ(testing_support::read_file(new_root / L"memos" / L"备忘.txt"), "memo");
    // The memo now exists in both folders: the copy is in use and the original stays where it was.
    EXPECT_EQ(testing_support::read_file(memo), "memo");
}

TEST_F(MigrationDialog, AQuitMessageDuringTheCopyStillSwitchesToWhereTheNotesAre) {
    quit_during_migration = true;
    ui::migration_dlg::migrate_to(*state, new_root);
    // Without this, the checks below could pass on a migration that no quit message ever reached.
    ASSERT_TRUE(seen.quit_posted);
    EXPECT_EQ(testing_support::read_file(new_root / L"topics" / L"计划.txt"), "# 计划");
    EXPECT_FALSE(sys::exists(old_root / L"topics"));
    EXPECT_EQ(state->notes.settings.storage_dir, new_root);
    EXPECT_EQ(state->notes.storage.root, new_root);
    EXPECT_EQ(storage::load_settings().settings.storage_dir, new_root);
}

TEST_F(MigrationDialog, ARefusedMigrationChangesNothingAndSaysTheOldDataIsUntouched) {
    // The current folder as its own target is the refused case. The user gets one box, and both
    // the settings and the open storage must stay on the old root.
    ui::migration_dlg::migrate_to(*state, old_root);
    ASSERT_EQ(seen.boxes.size(), 1u);
    EXPECT_EQ(seen.boxes[0],
              "Migration failed: The new folder is the same as the current one; nothing to migrate\r\n"
              "Your old data is untouched.");
    EXPECT_EQ(state->notes.settings.storage_dir, old_root);
    EXPECT_EQ(state->notes.storage.root, old_root);
    EXPECT_TRUE(sys::exists(old_root / L"topics" / L"计划.txt"));
    EXPECT_TRUE(IsWindowEnabled(tool_window));
}

TEST_F(MigrationDialog, UnsavedTextThatCannotBeSavedStopsTheMigration) {
    state->editor.text = "typed but not saved";
    state->editor.dirty = true;
    // Armed only around the migration, so that writing the unsaved text fails while the checks
    // afterwards run with normal file access.
    sys::faults::arm({{sys::faults::Op::open, 1, true}});
    ui::migration_dlg::migrate_to(*state, new_root);
    sys::faults::disarm();
    // The save has to come before any copying: after its failure no progress window appears and
    // the new folder is not even created.
    EXPECT_FALSE(seen.progress_window);
    ASSERT_EQ(seen.boxes.size(), 1u);
    EXPECT_EQ(seen.boxes[0].rfind("Failed to save: ", 0), 0u) << seen.boxes[0];
    EXPECT_FALSE(sys::exists(new_root));
    EXPECT_EQ(state->notes.storage.root, old_root);
    // The text must still count as unsaved, or a later save could skip it and lose what was typed.
    EXPECT_TRUE(state->editor.dirty);
}

TEST_F(MigrationDialog, TheWindowIsLaidOutAtTheMainWindowsDpiWhateverTheEditorFontSize) {
    // Left, top, width and height of the target text and the bar.
    const struct {
        std::uint32_t dpi;
        float font_size;
        SIZE client;
        RECT target;
        RECT bar;
    } cases[] = {
        {96, 10.0f, {560, 170}, {16, 16, 528, 24}, {16, 60, 528, 22}},
        {96, 15.0f, {560, 170}, {16, 16, 528, 24}, {16, 60, 528, 22}},
        {144, 10.0f, {840, 255}, {24, 24, 792, 36}, {24, 90, 792, 33}},
        {144, 15.0f, {840, 255}, {24, 24, 792, 36}, {24, 90, 792, 33}},
    };
    // RECT has no equality operator of its own, so the four members are compared one by one.
    const auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    // Numbers the target folders. Each round needs a new one, because it starts from the folder
    // the round before moved to, and migrating to the current folder is refused.
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " DPI, font size " + std::to_string(c.font_size));
        // The DPI reaches the window through the font set. At 144 DPI sizes are 1.5 times those at
        // 96: a width of 560 becomes 840 and a bar height of 22 becomes 33, at either font size.
        state->view.fonts = editor::build_font_set(c.dpi, c.font_size, "");
        // The layout is recorded only on the first sighting, so without this reset later rounds
        // would compare the first round's numbers.
        seen = {};
        const fs::path to = dir / ("round " + std::to_string(++round));
        ui::migration_dlg::migrate_to(*state, to);
        ASSERT_TRUE(seen.progress_window);
        ASSERT_EQ(state->notes.storage.root, to) << "the migration did not finish";
        EXPECT_EQ(seen.client.cx, c.client.cx);
        EXPECT_GE(seen.client.cy,
                  c.client.cy);  // sized for a dialog caption; the tool-window caption is lower
        EXPECT_TRUE(same(seen.target, c.target)) << seen.target.left << "," << seen.target.top << " "
                                                 << seen.target.right << "x" << seen.target.bottom;
        EXPECT_TRUE(same(seen.bar, c.bar))
            << seen.bar.left << "," << seen.bar.top << " " << seen.bar.right << "x" << seen.bar.bottom;
    }
}
