/*
 * Runs the application's document and storage functions on real files in a temporary folder, then
 * checks the files, metadata, history and error fields they leave. A test that needs a state
 * builds its own App, which points the notes and settings folders at that temporary place before
 * the start-up code runs. Typical steps are to open a document, edit it through the editor
 * functions, and save or leave it. Tests that compare message texts create a Language first, since
 * App keeps the language it finds.
 */
#include "app/current_doc.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/scroll_line.h"
#include "app/settings_save.h"
#include "app/start.h"
#include "base/datetime.h"
#include "base/utf8.h"
#include "history/snapshot_log.h"
#include "i18n/texts.h"
#include "storage/diary.h"
#include "storage/memos.h"
#include "storage/meta/meta.h"
#include "storage/settings.h"
#include "storage/topics/topic_ops.h"
#include "support/env_guard.h"
#include "support/fixture.h"
#include "sys/faults.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

// A whole state as start-up builds it, on a fresh storage folder and
// application-data folder, with no window, in the language the test chose.
struct App {
    // Members are built in this order and destroyed in reverse: the folder and both variables must
    // be in place before build() runs, and they outlast the state. Each guard receives a pointer
    // into a temporary path that is gone once its initializer ends.
    TempDir dir;
    testing_support::EnvGuard home{L"VELLORAN_HOME", (dir / "notes").c_str()};
    testing_support::EnvGuard appdata{L"VELLORAN_APPDATA", (dir / "appdata").c_str()};
    std::unique_ptr<app::AppState> owned{build()};
    app::AppState& state = *owned;

    // Start-up may set the UI language itself, so the chosen one is read before and put back
    // after. `owned` takes over the returned pointer.
    static app::AppState* build() {
        const std::uint8_t language = i18n::UI_LANGUAGE.load();
        app::AppState* built = app::build_app_state(nullptr);
        i18n::set_ui_language(language);
        return built;
    }
    fs::path notes(std::string_view relative) const { return dir / ("notes/" + std::string(relative)); }
    void type(std::string_view text) { editor::insert_text(state.editor, text); }
    std::size_t snapshots() const { return state.notes.history.entries.size(); }
};

class Language {
public:
    // Saves the old value before setting the new one. The tests pass 0 for Chinese and 1 for
    // English. Declare it before App, so that the old language returns after the App is gone.
    explicit Language(std::uint8_t value) : saved_(i18n::UI_LANGUAGE.load()) { i18n::set_ui_language(value); }
    ~Language() { i18n::set_ui_language(saved_); }

private:
    std::uint8_t saved_;
};

// Stored as diary/2024/05/2024-05-01.txt, the path the tests below expect.
const base::datetime::Date kDay{2024, 5, 1};

}  // namespace

// Saving an emptied day removes the file instead of writing an empty one, along with its metadata
// entry and the month and year folders left empty.
TEST(CurrentDocument, EmptiedDiaryDayLosesFileMetadataAndEmptyDateFolders) {
    App app;
    testing_support::write_file(app.notes("diary/2024/05/2024-05-01.txt"), "old text");
    app::open_document(app.state, storage::DocId::diary(kDay));
    ASSERT_TRUE(app.state.notes.open_doc.has_value());
    EXPECT_EQ(app.state.editor.text, "old text");
    app::remember_scroll_line(app.state.notes, app.state.editor);  // gives the day a metadata entry
    // Cursor at 0 and anchor at the end select the whole text, which is then replaced by nothing.
    app.state.editor.cursor = 0;
    app.state.editor.anchor = editor::char_count(app.state.editor);
    editor::replace_selection(app.state.editor, "", true);
    ASSERT_TRUE(app.state.editor.text.empty());
    app::save_document(app.state.notes, app.state.editor, app.state.errors);
    // The streamed message is evaluated only on failure, so the empty optional is not dereferenced
    // when the check passes.
    EXPECT_FALSE(app.state.errors.pending_error.has_value()) << *app.state.errors.pending_error;
    EXPECT_FALSE(app.state.editor.dirty);
    EXPECT_FALSE(testing_support::exists(app.notes("diary/2024/05/2024-05-01.txt")));
    EXPECT_FALSE(testing_support::exists(app.notes("diary/2024")));
    EXPECT_FALSE(
        storage::meta::meta_get(app.state.notes.diary_store, "diary/2024/05/2024-05-01.txt").has_value());
}

// The typed x is never saved on its own: the first save sees an empty text, so the history gets
// one entry of length 0 and no file appears.
TEST(CurrentDocument, DiaryDayTypedAndDeletedWritesNoFileAndOneEmptySnapshot) {
    App app;
    app::open_document(app.state, storage::DocId::diary(kDay));
    app.type("x");
    app.state.editor.cursor = 0;
    app.state.editor.anchor = 1;
    editor::replace_selection(app.state.editor, "", true);
    app::save_document(app.state.notes, app.state.editor, app.state.errors);
    EXPECT_FALSE(app.state.errors.pending_error.has_value());
    EXPECT_FALSE(testing_support::exists(app.notes("diary/2024/05/2024-05-01.txt")));
    ASSERT_EQ(app.snapshots(), 1u);
    EXPECT_EQ(app.state.notes.history.entries[0].body_len, 0u);
    EXPECT_EQ(app.state.notes.history.entries[0].key, "diary/2024/05/2024-05-01.txt");
}

// Covers two saves: the first creates the file with text of three- and four-byte UTF-8 characters,
// the second meets a file changed since.
TEST(CurrentDocument, SaveWritesTheFileAndSnapshotAndNoticesOutsideChanges) {
    App app;
    app::open_document(app.state, storage::DocId::diary(kDay));
    app.type("第一行 😀");
    app::save_document(app.state.notes, app.state.editor, app.state.errors);
    const fs::path file = app.notes("diary/2024/05/2024-05-01.txt");
    EXPECT_EQ(testing_support::read_file(file), "第一行 😀");
    EXPECT_FALSE(app.state.notes.changed_outside);
    EXPECT_EQ(app.snapshots(), 1u);
    EXPECT_TRUE(app.state.notes.last_saved.has_value());

    // Another program writes the file; the next save overwrites it and says so.
    testing_support::write_file(file, "outside");
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks{{now.dwLowDateTime, now.dwHighDateTime}};
    // FILETIME counts units of 100 nanoseconds, so 10,000,000 make a second and the addition is
    // one minute. That sets the write time clearly apart from the one left by the save a moment
    // ago.
    ticks.QuadPart += 10'000'000ull * 60;
    const FILETIME later{ticks.LowPart, ticks.HighPart};
    // Attribute access is enough to set the time. The handle shares nothing, so it is closed
    // before the save needs the file.
    HANDLE h = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    SetFileTime(h, nullptr, nullptr, &later);
    CloseHandle(h);
    app.type("!");
    app::save_document(app.state.notes, app.state.editor, app.state.errors);
    EXPECT_TRUE(app.state.notes.changed_outside);
    EXPECT_EQ(testing_support::read_file(file), "第一行 😀!");
    // Opening any document clears the warning.
    app::open_document(app.state, storage::DocId::diary({2024, 5, 2}));
    EXPECT_FALSE(app.state.notes.changed_outside);
}

// The failed open reports the memo's name and leaves the diary day open. The language is fixed
// because the message is compared word for word.
TEST(CurrentDocument, MissingMemoKeepsThePreviousDocument) {
    Language english(1);
    App app;
    app::open_document(app.state, storage::DocId::diary(kDay));
    app::open_document(app.state, storage::DocId::memo("gone"));
    ASSERT_TRUE(app.state.errors.pending_error.has_value());
    EXPECT_EQ(*app.state.errors.pending_error, "Failed to open the document: Memo “gone” does not exist");
    ASSERT_TRUE(app.state.notes.open_doc.has_value());
    EXPECT_NE(app.state.notes.open_doc->id.as_diary(), nullptr);
}

// Opening another document first saves the current one. When that fails, the switch is given up:
// the memo stays open and dirty with its edits, and the file keeps v1.
TEST(CurrentDocument, FailedSaveNeverLoadsAnotherDocumentOverTheEdits) {
    Language english(1);
    App app;
    testing_support::write_file(app.notes("memos/plan.txt"), "v1");
    app::open_document(app.state, storage::DocId::memo("plan"));
    ASSERT_TRUE(app.state.notes.open_doc.has_value());
    app.type(" edited");
    // A file another program holds open without sharing can be neither replaced nor written.
    HANDLE held =
        CreateFileW(app.notes("memos/plan.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    app::open_document(app.state, storage::DocId::diary(kDay));
    // Released before the checks, since reading the file below would fail against a handle that
    // shares nothing.
    CloseHandle(held);
    ASSERT_TRUE(app.state.errors.pending_error.has_value());
    EXPECT_TRUE(app.state.errors.pending_error->starts_with("Failed to save: "))
        << *app.state.errors.pending_error;
    EXPECT_NE(app.state.notes.open_doc->id.as_memo(), nullptr);
    EXPECT_TRUE(app.state.editor.dirty);
    EXPECT_EQ(app.state.editor.text, "v1 edited");
    EXPECT_EQ(testing_support::read_file(app.notes("memos/plan.txt")), "v1");
}

// A direct write is not safe from a crash midway: before it, the file's text
// and the new one both go into the history, whatever the write then does.
TEST(CurrentDocument, ASaveThatMustWriteDirectlyKeepsBothTextsInTheHistory) {
    Language english(1);
    struct Case {
        const char* name;
        DWORD share;    // of another program's handle on the file; 0 for none
        bool injected;  // every move over the file fails with a sharing violation
        bool saved;
    };
    // Replacing a file needs delete sharing from other handles, which the first case denies while
    // still allowing writes. The second fails the move with no handle held at all. The third
    // refuses writes as well, so neither way works.
    const Case cases[] = {
        {"held without delete sharing", FILE_SHARE_READ | FILE_SHARE_WRITE, false, true},
        {"a move that fails with a sharing violation", 0, true, true},
        {"held for reading only: the direct write fails too", FILE_SHARE_READ, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app;
        const fs::path file = app.notes("memos/plan.txt");
        testing_support::write_file(file, "v1 第一版");
        app::open_document(app.state, storage::DocId::memo("plan"));
        ASSERT_TRUE(app.state.notes.open_doc.has_value());
        app.type(" edited");
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.share != 0) {
            held = CreateFileW(file.c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        if (c.injected) {
            // Fails the first replace and those after it, so a retry cannot succeed.
            sys::faults::arm({{.op = sys::faults::Op::replace,
                               .fail_call = 1,
                               .and_later = true,
                               .error = {ERROR_SHARING_VIOLATION, std::system_category()}}});
        }
        app::save_document(app.state.notes, app.state.editor, app.state.errors);
        // The fault is disarmed and the handle closed before the file is read back, so that
        // neither affects the checks or the next case.
        sys::faults::disarm();
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

        EXPECT_EQ(app.state.errors.pending_error.has_value(), !c.saved);
        EXPECT_EQ(app.state.editor.dirty, !c.saved);
        EXPECT_EQ(testing_support::read_file(file), c.saved ? "v1 第一版 edited" : "v1 第一版");
        // The bodies are read from the log through each entry's offset and length, in index order:
        // the file's old text comes first, then the new one, even when the write failed.
        std::vector<std::string> bodies;
        const fs::path log = history::snapshot_log_path(app.state.notes.history.dir);
        for (const history::SnapshotEntry& entry : app.state.notes.history.entries) {
            EXPECT_EQ(entry.key, "memos/plan.txt");
            auto body = history::read_snapshot_body(log, entry.offset, entry.body_len);
            ASSERT_TRUE(body.ok());
            bodies.push_back(*body);
        }
        EXPECT_EQ(bodies, (std::vector<std::string>{"v1 第一版", "v1 第一版 edited"}));
        // Both reached the log on disk, not only the index.
        EXPECT_EQ(history::load_snapshot_index(app.state.notes.history.dir).entries,
                  app.state.notes.history.entries);
    }
}

// Three starts with the diary hidden: a Chinese one creates the Chinese help memo, an English one
// opens that memo if it already exists, and an English one without it creates Getting started.
// Each block ends its App and Language before the next begins.
TEST(CurrentDocument, HiddenDiaryOpensOrCreatesTheHelpMemo) {
    {
        Language chinese(0);
        App app;
        app.state.notes.settings.diary_visible = false;
        app::open_start_document(app.state);
        ASSERT_TRUE(app.state.notes.open_doc.has_value());
        EXPECT_EQ(app.state.notes.open_doc->id, storage::DocId::memo("使用帮助"));
        const std::string body = testing_support::read_file(app.notes("memos/使用帮助.txt"));
        // The size is in bytes of UTF-8 and pins the built-in text: a change to its length has to
        // be followed here.
        EXPECT_EQ(body.size(), 2086u);
        EXPECT_EQ(app.state.editor.text, body);
    }
    {
        Language english(1);
        App app;
        app.state.notes.settings.diary_visible = false;
        testing_support::write_file(app.notes("memos/使用帮助.txt"), "mine");
        app::open_start_document(app.state);
        EXPECT_EQ(app.state.notes.open_doc->id, storage::DocId::memo("使用帮助"));
        EXPECT_FALSE(testing_support::exists(app.notes("memos/Getting started.txt")));
    }
    {
        Language english(1);
        App app;
        app.state.notes.settings.diary_visible = false;
        app::open_start_document(app.state);
        EXPECT_EQ(testing_support::read_file(app.notes("memos/Getting started.txt")).size(), 2227u);
    }
}

// With no document open the title is the plain name. The day has no file yet, but its path is
// shown all the same.
TEST(CurrentDocument, TitleNamesTheOpenDocument) {
    App app;
    app::update_window_title(app.state);
    EXPECT_EQ(app.state.view.window_title, "Velloran");
    app::open_document(app.state, storage::DocId::diary(kDay));
    const std::string want = "Velloran | " + base::utf8::from_path(app.notes("diary/2024/05/2024-05-01.txt"));
    EXPECT_EQ(app.state.view.window_title, want);
}

TEST(CurrentDocument, ReopeningAMemoKeepsItsScrollLineAndRecordsTheVisit) {
    App app;
    testing_support::write_file(app.notes("memos/notes.txt"), "a\nb\nc");
    const fs::path file = app.notes("memos/notes.txt");
    ASSERT_TRUE(storage::meta::memo_meta_put(app.state.notes.memos_store, file, 2, std::nullopt).ok());
    app::open_document(app.state, storage::DocId::memo("notes"));
    EXPECT_EQ(app.state.editor.scroll_to_line, 2u);
    const auto meta = storage::meta::memo_meta(app.state.notes.memos_store, file);
    ASSERT_TRUE(meta.has_value());
    EXPECT_EQ(meta->scroll_line, 2u);
    const auto now = base::datetime::now_local();
    EXPECT_EQ(meta->time.date, now.date);
}

// Four rows of 20 pixels at y 0, 20, 40 and 60 carry the one-based line numbers 1, 1, 2 and 3; the
// result is zero-based.
TEST(ScrollLine, TopVisibleLineIsTheFirstReachingBelowTheScroll) {
    std::vector<editor::VisualLine> lines(4);
    const std::uint32_t numbers[] = {1, 1, 2, 3};  // the first logical line wraps
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i].y = static_cast<std::int32_t>(i) * 20;
        lines[i].height = 20;
        lines[i].line_no = numbers[i];
    }
    struct Case {
        std::int32_t scroll_y;
        std::uint32_t line;
    } cases[] = {{0, 0}, {19, 0}, {20, 0}, {40, 1}, {59, 1}, {60, 2}, {5000, 2}};
    // At scroll 19 the first row still reaches to 20, so the answer is 0; at 20 the wrapped second
    // row takes over with the same 0. At 59 the third row, which ends at 60, gives 1, and at 60
    // the fourth gives 2. A scroll past the end gives the last line.
    for (const auto& c : cases) EXPECT_EQ(app::top_visible_line(lines, c.scroll_y), c.line) << c.scroll_y;
    EXPECT_EQ(app::top_visible_line({}, 30), 0u);
}

// The day is open but was never written, so there is no file to attach a scroll line to and
// meta.txt is not created.
TEST(ScrollLine, NewDiaryDayWithoutFileStoresNothing) {
    App app;
    app::open_document(app.state, storage::DocId::diary(kDay));
    app::remember_scroll_line(app.state.notes, app.state.editor);
    EXPECT_FALSE(testing_support::exists(app.notes("meta.txt")));
}

TEST(ScrollLine, LeavingAMemoWithoutEntryStoresItsFileTimeAsLastViewed) {
    App app;
    const fs::path file = app.notes("memos/m.txt");
    testing_support::write_file(file, "x");
    // Set directly, so that no call to open_document can have written an entry before
    // remember_scroll_line does.
    app.state.notes.open_doc = storage::OpenDoc{file, storage::DocId::memo("m"), std::nullopt};
    app::remember_scroll_line(app.state.notes, app.state.editor);
    const auto meta = storage::meta::memo_meta(app.state.notes.memos_store, file);
    ASSERT_TRUE(meta.has_value());
    EXPECT_EQ(meta->scroll_line, 0u);
    EXPECT_EQ(meta->time, storage::meta::file_time_local(file));
}

// open_document saves the edited memo on the way out; the image it dropped leaves the folder while
// the one still referenced stays.
TEST(CurrentDocument, LeavingADocumentRecyclesOnlyImagesItNoLongerReferences) {
    App app;
    testing_support::write_file(app.notes("memos/pics.txt"), "![a](a.png)\n![b](b.png)");
    testing_support::write_file(app.notes("memos/a.png"), "png a");
    testing_support::write_file(app.notes("memos/b.png"), "png b");
    app::open_document(app.state, storage::DocId::memo("pics"));
    // Drop the reference to a.png and save; b.png is still referenced.
    app.state.editor.cursor = 0;
    // The first line is 11 characters and its line break one more, so 0 to 12 selects exactly that
    // line.
    app.state.editor.anchor = 12;
    editor::replace_selection(app.state.editor, "", true);
    ASSERT_EQ(app.state.editor.text, "![b](b.png)");
    app::open_document(app.state, storage::DocId::diary(kDay));
    EXPECT_FALSE(app.state.errors.pending_error.has_value());
    EXPECT_FALSE(testing_support::exists(app.notes("memos/a.png")));
    EXPECT_TRUE(testing_support::exists(app.notes("memos/b.png")));
}

// Renaming changes the file in storage while the editor holds unsaved text. refresh_open_topic
// moves the open document to the new path but does not reload it, so the draft survives and the
// next save goes to the new name.
TEST(CurrentDocument, RenamedOpenTopicIsFollowedWithItsTextUntouched) {
    App app;
    auto created = storage::create_topic(app.state.notes.topics_store, {}, "计划");
    ASSERT_TRUE(created.ok());
    app::open_document(app.state, storage::DocId::topic(*created));
    app.type("draft");
    auto renamed = storage::rename_topic(app.state.notes.topics_store, *created, "Plan");
    ASSERT_TRUE(renamed.ok()) << renamed.error().text();
    app.state.notes.open_doc->id = storage::DocId::topic(*renamed);
    app::refresh_open_topic(app.state);
    EXPECT_EQ(app.state.notes.open_doc->path, app.notes("topics/Plan.txt"));
    EXPECT_EQ(app.state.editor.document_path, app.notes("topics/Plan.txt"));
    EXPECT_EQ(app.state.editor.text, "draft");
    EXPECT_TRUE(app.state.editor.dirty);
    app::save_document(app.state.notes, app.state.editor, app.state.errors);
    EXPECT_EQ(testing_support::read_file(app.notes("topics/Plan.txt")), "draft");
    // The save makes the topic the most recently modified.
    const auto meta = storage::meta::meta_get(app.state.notes.topics_store, "topics/Plan.txt");
    ASSERT_TRUE(meta && meta->modified);
    EXPECT_EQ(meta->modified->date, base::datetime::now_local().date);
}

// A path below an ordinary file cannot be created as a folder. The switch reports this in both the
// status and the pending error and leaves the old root in use.
TEST(StorageFolder, SwitchingToAFolderThatCannotBeMadeKeepsTheOldOne) {
    Language english(1);
    App app;
    testing_support::write_file(app.dir / "blocker", "a file where the folder would go");
    const fs::path target = app.dir / "blocker/notes";
    EXPECT_FALSE(app::switch_storage_dir(app.state, target));
    ASSERT_TRUE(app.state.errors.status_error.has_value());
    EXPECT_TRUE(app.state.errors.status_error->starts_with("The configured Storage folder cannot be used:\n" +
                                                           base::utf8::from_path(target) + "\n\n"))
        << *app.state.errors.status_error;
    EXPECT_TRUE(app.state.errors.status_error->ends_with("\n\nChoose what to do:"));
    EXPECT_EQ(app.state.errors.pending_error, app.state.errors.status_error);
    EXPECT_EQ(app.state.notes.storage.root, app.dir / "notes");
}

// Loading the folder and saving the settings fail separately: the new folder is in use and the old
// status is cleared, while the save failure waits in pending_error.
TEST(StorageFolder, ASwitchWhoseSettingsCannotBeSavedStillLoadsTheFolder) {
    Language english(1);
    App app;
    app.state.errors.status_error = "old problem";
    // A folder in the settings file's place: the save fails.
    fs::create_directories(app.dir / "appdata/Velloran/settings.toml/kept");
    const fs::path target = app.dir / "新的 notes";
    EXPECT_TRUE(app::switch_storage_dir(app.state, target));
    EXPECT_EQ(app.state.notes.storage.root, target);
    EXPECT_EQ(app.state.notes.settings.storage_dir, target);
    EXPECT_TRUE(testing_support::exists(target / "diary"));
    EXPECT_FALSE(app.state.errors.status_error.has_value());
    ASSERT_TRUE(app.state.errors.pending_error.has_value());
    EXPECT_TRUE(app.state.errors.pending_error->starts_with("Failed to save the settings: "))
        << *app.state.errors.pending_error;
    ASSERT_TRUE(app.state.notes.open_doc.has_value());
    EXPECT_NE(app.state.notes.open_doc->id.as_diary(), nullptr);
}

// Every settings change is saved through one call; its failure waits as the
// pending error, in the language of the moment, and the change stays.
TEST(Settings, ASaveThatFailsBecomesThePendingErrorAndTheChangeStays) {
    struct Case {
        std::uint8_t language;
        bool blocked;
        std::optional<std::string> error_start;
    };
    const Case cases[] = {
        {1, false, std::nullopt},
        {1, true, "Failed to save the settings: "},
        {0, true, "设置保存失败："},
    };
    for (const Case& c : cases) {
        Language language(c.language);
        App app;
        const fs::path file = app.dir / "appdata/Velloran/settings.toml";
        // The folder is not empty, so it cannot simply be replaced by a file.
        if (c.blocked) fs::create_directories(file / "kept");
        app.state.notes.settings.font_size = 17.0f;
        app::save_settings_or_report(app.state);
        EXPECT_EQ(app.state.notes.settings.font_size, 17.0f);
        if (!c.error_start) {
            EXPECT_FALSE(app.state.errors.pending_error.has_value()) << *app.state.errors.pending_error;
            // Read back from disk, which shows that the change was written and not just kept in
            // memory.
            EXPECT_EQ(storage::load_settings().settings.font_size, 17.0f);
            continue;
        }
        ASSERT_TRUE(app.state.errors.pending_error.has_value());
        EXPECT_TRUE(app.state.errors.pending_error->starts_with(*c.error_start))
            << *app.state.errors.pending_error;
        EXPECT_TRUE(testing_support::exists(file / "kept"));
    }
}

TEST(StorageFolder, ASwitchThatLoadsSavesTheNewFolderInTheSettings) {
    App app;
    const fs::path target = app.dir / "other";
    EXPECT_TRUE(app::switch_storage_dir(app.state, target));
    EXPECT_FALSE(app.state.errors.pending_error.has_value()) << *app.state.errors.pending_error;
    EXPECT_EQ(storage::load_settings().settings.storage_dir, target);
}

// reload_storage takes its target from settings.storage_dir, which is set by hand here, whereas
// switch_storage_dir is given the folder. The store roots move with it, and the start document is
// a diary page because the diary is not hidden.
TEST(StorageFolder, ReloadOpensTheStartDocumentOfTheNewFolderAndClearsTheStatus) {
    App app;
    app::open_document(app.state, storage::DocId::memo("none"));  // leaves a pending error
    app.state.errors.status_error = "old problem";
    app.state.errors.pending_error.reset();
    const fs::path other = app.dir / "other";
    app.state.notes.settings.storage_dir = other;
    EXPECT_TRUE(app::reload_storage(app.state));
    EXPECT_FALSE(app.state.errors.status_error.has_value());
    EXPECT_EQ(app.state.notes.storage.root, other);
    EXPECT_EQ(app.state.notes.memos_store.root, other);
    ASSERT_TRUE(app.state.notes.open_doc.has_value());
    EXPECT_NE(app.state.notes.open_doc->id.as_diary(), nullptr);
    EXPECT_TRUE(testing_support::exists(other / "diary"));
}

// A failed reload leaves the root, the open day and the earlier status as they were and reports in
// pending_error alone; a failed switch writes to the status too.
TEST(StorageFolder, AFailedReloadKeepsTheOldFolderAndDocument) {
    Language english(1);
    App app;
    app::open_document(app.state, storage::DocId::diary(kDay));
    app.state.errors.status_error = "old problem";
    testing_support::write_file(app.dir / "blocker", "a file where the folder would go");
    app.state.notes.settings.storage_dir = app.dir / "blocker/notes";
    EXPECT_FALSE(app::reload_storage(app.state));
    ASSERT_TRUE(app.state.errors.pending_error.has_value());
    EXPECT_TRUE(app.state.errors.pending_error->starts_with("Failed to initialize the new Storage folder: "))
        << *app.state.errors.pending_error;
    EXPECT_EQ(app.state.notes.storage.root, app.dir / "notes");
    EXPECT_EQ(app.state.errors.status_error, "old problem");
    ASSERT_TRUE(app.state.notes.open_doc.has_value());
    EXPECT_EQ(app.state.notes.open_doc->id, storage::DocId::diary(kDay));
}

TEST(StorageFolder, AReloadWithoutAStartDocumentTitlesTheWindowPlainly) {
    Language chinese(0);
    App app;
    app::open_document(app.state, storage::DocId::diary(kDay));
    // Makes sure the title named the diary day first, so the plain title at the end is a real
    // change.
    ASSERT_NE(app.state.view.window_title, "Velloran");
    const fs::path other = app.dir / "other";
    // A folder in the help memo's place: it cannot be made.
    testing_support::write_file(app.dir / "other/memos/使用帮助.txt/kept.txt", "");
    app.state.notes.settings.storage_dir = other;
    // Hiding the diary makes the help memo the start document, and that is the one blocked here.
    app.state.notes.settings.diary_visible = false;
    app::reload_storage(app.state);
    // The diary day opened from the old folder does not stay open either.
    EXPECT_FALSE(app.state.notes.open_doc.has_value());
    EXPECT_EQ(app.state.view.window_title, "Velloran");
}
