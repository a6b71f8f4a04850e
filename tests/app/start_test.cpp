/*
 * Runs app::build_app_state against temporary folders and checks where storage ends up, which
 * errors it records and which language is in force. A Start points two environment variables at
 * its own folder, a test optionally adds a settings file or notes, and build() then makes the
 * state from what it finds. That order matters, because the state is judged by what was on disk
 * and in the environment at the call. The last test goes on to load the navigation tree and counts
 * folder listings through sys::faults.
 */
#include "app/start.h"

#include <memory>
#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "app/nav.h"
#include "base/utf8.h"
#include "i18n/texts.h"
#include "support/env_guard.h"
#include "support/fixture.h"
#include "sys/faults.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EnvGuard;
using testing_support::TempDir;

// build_app_state on folders of one test's own, in English.
struct Start {
    // Declared first because members are initialised in declaration order and both guards below
    // build their values from it. It is also destroyed last, after the guards.
    TempDir dir;
    EnvGuard home{L"VELLORAN_HOME", (dir / "home").c_str()};
    EnvGuard appdata{L"VELLORAN_APPDATA", (dir / "appdata").c_str()};
    // Index 1 is English and 0 is Chinese, as the settings test below shows.
    testing_support::LanguageGuard language{1};

    void settings(const std::string& text) {
        testing_support::write_file(dir / "appdata/Velloran/settings.toml", text);
    }
    // build_app_state hands back a raw pointer; the unique_ptr owns it, so each state ends with
    // its test or loop round.
    std::unique_ptr<app::AppState> build() {
        return std::unique_ptr<app::AppState>(app::build_app_state(nullptr));
    }
    std::string shown(std::string_view relative) const { return base::utf8::from_path(dir / relative); }
};

// Escapes a path for a double-quoted TOML string. C:\new becomes C:\\new; unescaped, its \n would
// be read as a line break. Going byte by byte is enough, since no byte of a multi-byte UTF-8
// character equals a backslash or a quote.
std::string kv_path(const fs::path& path) {
    std::string out;
    for (const char c : base::utf8::from_path(path)) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

TEST(BuildAppState, WithoutSettingsTheDefaultFolderIsCreated) {
    Start start;
    const auto state = start.build();
    // The streamed operand is evaluated only when the check fails, and then the optional holds a
    // value to dereference.
    EXPECT_FALSE(state->errors.storage_problem.has_value()) << *state->errors.storage_problem;
    EXPECT_FALSE(state->errors.status_error.has_value());
    EXPECT_EQ(state->notes.storage.root, start.dir / "home");
    EXPECT_EQ(state->notes.memos_store.root, start.dir / "home");
    EXPECT_TRUE(testing_support::exists(start.dir / "home/diary"));
    // The four handles share one metadata store.
    EXPECT_EQ(state->notes.storage.meta, state->notes.diary_store.meta);
    EXPECT_EQ(state->notes.storage.meta, state->notes.topics_store.meta);
    EXPECT_EQ(state->notes.storage.meta, state->notes.memos_store.meta);
}

TEST(BuildAppState, AMissingConfiguredFolderIsAProblemAndIsNotCreated) {
    Start start;
    // Without storage_dir the settings name the default folder, which is missing too.
    const std::string texts[] = {
        "language = \"en\"\n", "language = \"en\"\nstorage_dir = \"" + kv_path(start.dir / "gone") + "\"\n"};
    // Both rounds share one Start. The first must not create "home", and the second names "gone"
    // instead.
    for (const std::string& text : texts) {
        start.settings(text);
        const auto state = start.build();
        const std::string folder = text.find("storage_dir") != std::string::npos ? "gone" : "home";
        const std::string want = "The configured Storage folder does not exist:\n" + start.shown(folder) +
                                 "\n\nChoose what to do:";
        EXPECT_EQ(state->errors.storage_problem, want) << text;
        EXPECT_EQ(state->errors.status_error, want) << text;
        // The root still names the missing folder, so the state shows which folder the problem is
        // about.
        EXPECT_EQ(state->notes.storage.root, start.dir / folder);
        EXPECT_FALSE(testing_support::exists(start.dir / folder)) << text;
    }
}

TEST(BuildAppState, AFolderThatCannotBeMadeIsAProblem) {
    Start start;
    testing_support::write_file(start.dir / "blocker", "a file where the folder would go");
    // Replaces the value set by Start. A folder below a regular file cannot be created, which
    // forces the failure.
    EnvGuard home(L"VELLORAN_HOME", (start.dir / "blocker/notes").c_str());
    const auto state = start.build();
    ASSERT_TRUE(state->errors.storage_problem.has_value());
    // No settings file: the default language, Chinese, is set before the text is made.
    EXPECT_TRUE(state->errors.storage_problem->starts_with("配置的存储目录无法使用：\n" +
                                                           start.shown("blocker/notes") + "\n\n"))
        << *state->errors.storage_problem;
    EXPECT_EQ(state->errors.status_error, state->errors.storage_problem);
}

TEST(BuildAppState, TheSettingsChooseTheLanguage) {
    Start start;
    start.settings("language = \"zh\"\nstorage_dir = \"" + kv_path(start.dir / "home") + "\"\n");
    // A configured folder that is missing counts as a problem, so it has to exist before build().
    fs::create_directories(start.dir / "home");
    const auto state = start.build();
    // Start set 1, so reading 0 here shows that the settings took over.
    EXPECT_EQ(i18n::UI_LANGUAGE.load(), 0);
    EXPECT_FALSE(state->errors.storage_problem.has_value());
    EXPECT_EQ(state->notes.settings.language, 0);
}

}  // namespace

TEST(BuildAppState, TheTreeStateTakesTheDiaryDaysTheTidyPassListed) {
    Start start;
    testing_support::write_file(start.dir / "home/diary/2023-04-05.txt", "moved by the tidy pass");
    testing_support::write_file(start.dir / "home/diary/2024/06/2024-06-01.txt", "x");
    testing_support::write_file(start.dir / "home/diary/2024/07/2024-07-01.txt", "x");
    const auto state = start.build();
    EXPECT_TRUE(testing_support::exists(start.dir / "home/diary/2023/04/2023-04-05.txt"));
    // The folded entries are the older year and the older month of the newest year. 2024 and
    // 2024-07 are absent from the set because they stay open.
    const std::unordered_set<std::string> folded{"diary::2023", "diary::2024-06"};

    // The list count has to start from zero here, or listings made during build() would spoil the
    // check after load_nav.
    sys::faults::disarm();
    app::load_nav(state->notes);
    EXPECT_EQ(sys::faults::calls(sys::faults::Op::list), 0u);
    EXPECT_EQ(state->notes.nav.collapsed, folded);
    // Taken once: the next load lists the diary itself.
    app::load_nav(state->notes);
    EXPECT_GT(sys::faults::calls(sys::faults::Op::list), 0u);
    EXPECT_EQ(state->notes.nav.collapsed, folded);
}
