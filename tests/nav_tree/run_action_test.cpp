/*
 * Runs navigation actions against an AppState built on a temporary storage folder and checks what
 * they leave behind. Results are read from three places: the files on disk, the exact text of
 * nav.txt or settings.toml, and the fields of the state. Message and input boxes are replaced by
 * two hooks that write to the fixture's Boxes through a global pointer, so a prompt is answered at
 * once and an error text can be compared. SetUp must point the application-data folder into the
 * temporary one before any action runs, because some actions save settings.
 */
#include "ui/nav/run_action.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "app/current_doc.h"
#include "history/snapshot_log.h"
#include "nav_fixture.h"
#include "storage/meta/meta.h"
#include "storage/topics/topic_ops.h"

namespace fs = std::filesystem;
using storage::TopicPath;
using testing_support::TempDir;
using ui::nav::Action;

namespace {

// What the injected boxes were asked and answer.
struct Boxes {
    std::vector<std::string> shown;  // "title|text"
    std::vector<std::string> asked;  // "title|prompt"
    // An empty optional stands for a cancelled prompt. The value is not used up by a prompt, so
    // two prompts in a row get the same name, which the duplicate-name steps rely on.
    std::optional<std::string> answer;
};
// The hooks have no context argument, so they reach the running test's record through this
// pointer. They dereference it unchecked, so a box may be raised only between SetUp and TearDown.
Boxes* g_boxes = nullptr;

// Title and text are joined into one owned string, so a test can compare both at once and after
// the caller's views are gone.
void record_message(std::uint32_t, HWND, std::string_view title, std::string_view text) {
    g_boxes->shown.push_back(std::string(title) + "|" + std::string(text));
}
std::optional<std::string> answer_input(std::uint32_t, HWND, std::string_view title, std::string_view prompt,
                                        std::string_view) {
    // The question is recorded before the answer is returned, so a cancelled prompt leaves its
    // entry too.
    g_boxes->asked.push_back(std::string(title) + "|" + std::string(prompt));
    return g_boxes->answer;
}

// An AppState on a fresh storage folder with its settings in the test's own
// application-data folder, no window and recording boxes.
class NavCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable belongs to the whole process, so it is set before the state is used and
        // removed again in TearDown. A failed assertion here skips the test body.
        ASSERT_TRUE(SetEnvironmentVariableW(L"VELLORAN_APPDATA", (dir_ / "appdata").c_str()));
        auto opened = storage::open_storage(dir_ / "notes");
        ASSERT_TRUE(opened.ok());
        app::use_storage(state_.notes, *opened);
        state_.notes.history = history::load_snapshot_index(dir_ / "history");
        // The storage was opened in the temporary folder; this value just has to appear in the
        // saved settings. Its backslash and non-ASCII characters make the settings comparison
        // cover escaping: one backslash is written as two.
        state_.notes.settings.storage_dir = L"D:\\笔记";
        g_boxes = &boxes_;
        state_.nav_panel.boxes.message = &record_message;
        state_.nav_panel.boxes.input = &answer_input;
    }
    void TearDown() override {
        g_boxes = nullptr;
        // A null value deletes the variable instead of leaving it empty.
        SetEnvironmentVariableW(L"VELLORAN_APPDATA", nullptr);
    }

    fs::path notes(std::string_view relative) const { return dir_ / ("notes/" + std::string(relative)); }
    void file(std::string_view relative, std::string_view text = "") {
        testing_support::write_file(notes(relative), text);
    }
    bool exists(std::string_view relative) const { return testing_support::exists(notes(relative)); }
    std::string nav_txt() const { return testing_support::read_file(notes("nav.txt")); }
    std::string settings_toml() const {
        return testing_support::read_file(dir_ / "appdata/Velloran/settings.toml");
    }
    // Also checks that the action left no pending error. The prompt tests call ui::nav::run_action
    // directly instead.
    void run(Action action) {
        ui::nav::run_action(state_, std::move(action));
        EXPECT_FALSE(state_.errors.pending_error.has_value());
    }
    // Gives null both when no document is open and when the open one is not a topic. The pointer
    // leads into state_.notes.open_doc, so read it again after an action that may change the open
    // document.
    const TopicPath* open_topic() const {
        if (!state_.notes.open_doc) return nullptr;
        const auto* topic = state_.notes.open_doc->id.as_topic();
        return topic ? &topic->path : nullptr;
    }

    nav_test::English english_;
    // Declared before state_, so it is destroyed after it: members go in reverse order, and the
    // folder outlives the state that works in it.
    TempDir dir_;
    app::AppState state_;
    Boxes boxes_;
};

}  // namespace

// Topics are stored when collapsed and closed groups when expanded, so an untouched tree needs no
// entries. The whole file is compared, so a change in key order, numbering or line ends fails
// here.
TEST_F(NavCommands, TreeTogglesWriteNavTxtByteForByte) {
    run(ui::nav::ToggleTopicsRoot{});
    EXPECT_EQ(nav_txt(),
              "schema = 1\ncollapsed_count = 1\ncollapsed_0 = \"::topics_root\"\nexpanded_count = 0\n");

    run(ui::nav::ToggleCollapsed{"工作/计划"});
    // The key of a closed group is its path joined with "/" plus "::closed". "A" is toggled after
    // "工作/计划" yet is written first, so the entries are not in the order of the toggles.
    run(ui::nav::ToggleClosedGroup{{"工作", "计划"}});
    run(ui::nav::ToggleClosedGroup{{"A"}});
    EXPECT_EQ(
        nav_txt(),
        "schema = 1\ncollapsed_count = 2\ncollapsed_0 = \"::topics_root\"\ncollapsed_1 = \"工作/计划\"\n"
        "expanded_count = 2\nexpanded_0 = \"A::closed\"\nexpanded_1 = \"工作/计划::closed\"\n");

    // A second toggle removes the entry again, in whatever order the toggles come. The one closed
    // group not toggled back stays and is renumbered from 1 to 0.
    run(ui::nav::ToggleTopicsRoot{});
    run(ui::nav::ToggleClosedGroup{{"A"}});
    run(ui::nav::ToggleCollapsed{"工作/计划"});
    EXPECT_EQ(nav_txt(),
              "schema = 1\ncollapsed_count = 0\nexpanded_count = 1\nexpanded_0 = \"工作/计划::closed\"\n");
    EXPECT_FALSE(testing_support::exists(dir_ / "appdata/Velloran/settings.toml"));
}

// Diary groups share the collapsed set with topics, yet toggling them must not create nav.txt.
TEST_F(NavCommands, DiaryTogglesAreKeptInMemoryOnly) {
    run(ui::nav::ToggleDiaryGroup{"diary::2024"});
    EXPECT_TRUE(state_.notes.nav.collapsed.contains("diary::2024"));
    EXPECT_FALSE(exists("nav.txt"));
    run(ui::nav::ToggleDiaryGroup{"diary::2024"});
    EXPECT_FALSE(state_.notes.nav.collapsed.contains("diary::2024"));

    // A scroll offset left from before must not carry over: expanding the section starts it at 0.
    state_.nav_panel.diary_scroll = 120;
    run(ui::nav::ToggleDiarySection{});
    EXPECT_TRUE(state_.nav_panel.diary_expanded);
    EXPECT_EQ(state_.nav_panel.diary_scroll, 0);
    run(ui::nav::ToggleDiarySection{});
    EXPECT_FALSE(state_.nav_panel.diary_expanded);
    EXPECT_FALSE(exists("nav.txt"));
}

// The empty path means the closed group at the top level. Its state is a boolean in the settings
// and not a key in nav.txt, so this toggle takes a different route from the nested groups.
TEST_F(NavCommands, TopLevelClosedGroupWritesTheSettingsNotNavTxt) {
    run(ui::nav::ToggleClosedGroup{{}});
    EXPECT_TRUE(state_.notes.settings.topics_closed_expanded);
    // One toggle saves the complete settings, so the keys that were not touched must appear with
    // their current values.
    EXPECT_EQ(settings_toml(),
              "storage_dir = \"D:\\\\笔记\"\n"
              "font_size = 15.0\n"
              "font_family = \"\"\n"
              "wrap = false\n"
              "line_numbers = true\n"
              "diary_visible = true\n"
              "enter_prefix = true\n"
              "topics_closed_expanded = true\n"
              "language = \"zh\"\n"
              "render_mode = \"auto\"\n");
    EXPECT_FALSE(exists("nav.txt"));
    run(ui::nav::ToggleClosedGroup{{}});
    EXPECT_NE(settings_toml().find("topics_closed_expanded = false\n"), std::string::npos);
}

TEST_F(NavCommands, OpenActionsAndJumpTo) {
    file("topics/A.txt", "# Head\nbody");
    file("memos/备忘.txt", "memo");
    file("diary/2024/05/2024-05-01.txt", "day");
    run(ui::nav::OpenTopic{{"A"}});
    ASSERT_NE(open_topic(), nullptr);
    EXPECT_EQ(state_.editor.text, "# Head\nbody");
    EXPECT_TRUE(state_.view.editor_focused);

    // Offset 7 is the "b" of "body": six characters of heading and one line break come before it.
    // Cursor and anchor move together, so no selection is left.
    run(ui::nav::JumpTo{7});
    EXPECT_EQ(state_.editor.cursor, 7u);
    EXPECT_EQ(state_.editor.anchor, 7u);
    EXPECT_EQ(state_.editor.scroll_to_char, 7u);
    // The remembered column is planted here to show that a jump drops it; otherwise the next
    // vertical move could start from the old x.
    state_.editor.sticky_x = 40;
    // The text has 11 characters, so 1000 is cut to 11.
    run(ui::nav::JumpTo{1000});  // past the end: the caret goes to the end
    EXPECT_EQ(state_.editor.cursor, 11u);
    EXPECT_EQ(state_.editor.anchor, 11u);
    EXPECT_FALSE(state_.editor.sticky_x.has_value());

    run(ui::nav::OpenMemo{"备忘"});
    EXPECT_EQ(state_.editor.text, "memo");
    run(ui::nav::OpenDiary{{2024, 5, 1}});
    EXPECT_EQ(state_.editor.text, "day");
    // No file was written for today, unlike for the dated entry above, so this has to open a
    // document without one.
    run(ui::nav::OpenToday{});
    ASSERT_TRUE(state_.notes.open_doc.has_value());
    EXPECT_EQ(state_.notes.open_doc->id, storage::DocId::diary(base::datetime::now_local().date));
}

TEST_F(NavCommands, ToolbarActionsEditTheText) {
    file("topics/A.txt", "word");
    run(ui::nav::OpenTopic{{"A"}});
    // Selects the whole word, 0 to 4, so the bold markers go around it. The heading then works on
    // the already changed text and puts "## " in front of the line.
    state_.editor.anchor = 0;
    state_.editor.cursor = 4;
    run(ui::nav::ToggleBold{});
    EXPECT_EQ(state_.editor.text, "**word**");
    run(ui::nav::ToggleHeading{2});
    EXPECT_EQ(state_.editor.text, "## **word**");
    EXPECT_TRUE(state_.editor.dirty);
}

// The open document is C, a descendant of the moved topic B, so its path has to be rewritten
// although C itself was not dragged.
TEST_F(NavCommands, ReparentingMovesTheTopicAndTheOpenDocumentFollows) {
    file("topics/A.txt");
    file("topics/A/B.txt");
    file("topics/A/B/C.txt", "inner");
    file("topics/D.txt");
    run(ui::nav::OpenTopic{{"A", "B", "C"}});
    // An empty target means the top level. The prefix A/B becomes B, so the open A/B/C turns into
    // B/C.
    ui::nav::reparent_topic(state_, {"A", "B"}, {});
    EXPECT_TRUE(exists("topics/B.txt"));
    EXPECT_TRUE(exists("topics/B/C.txt"));
    ASSERT_NE(open_topic(), nullptr);
    EXPECT_EQ(*open_topic(), (TopicPath{"B", "C"}));
    EXPECT_EQ(state_.notes.open_doc->path, notes("topics/B/C.txt"));
    // The document and the editor each hold a path, and both must follow. A stale one would still
    // name the place the file was moved from.
    EXPECT_EQ(state_.editor.document_path, notes("topics/B/C.txt"));

    run(ui::nav::OpenTopic{{"A"}});
    // Collapses the target in memory first, so the move has something to undo: D must be gone from
    // the collapsed list that is written afterwards.
    state_.notes.nav.collapsed.insert("D");
    ui::nav::reparent_topic(state_, {"A"}, {"D"});
    EXPECT_TRUE(exists("topics/D/A.txt"));
    EXPECT_EQ(*open_topic(), (TopicPath{"D", "A"}));
    // The target shows its children.
    EXPECT_EQ(nav_txt(), "schema = 1\ncollapsed_count = 0\nexpanded_count = 0\n");
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(NavCommands, RefusedDropsDoNothingAndShowNothing) {
    file("topics/A.txt");
    file("topics/A/B.txt");
    file("topics/A/B/C.txt");
    // The four refused cases in order: a drop on the parent it already has, on itself, on its own
    // descendant, and a top-level topic dropped on the top level. The first and last would change
    // nothing; the other two would put a topic inside itself.
    for (const auto& [dragged, target] : std::vector<std::pair<TopicPath, TopicPath>>{
             {{"A", "B"}, {"A"}}, {{"A"}, {"A"}}, {{"A"}, {"A", "B", "C"}}, {{"A"}, {}}}) {
        ui::nav::reparent_topic(state_, dragged, target);
    }
    EXPECT_TRUE(exists("topics/A/B/C.txt"));
    // A refused drop must return before the tree state is saved, so nav.txt is never created.
    EXPECT_FALSE(exists("nav.txt"));
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(NavCommands, AFailedMoveIsShownAndTheOpenDocumentStays) {
    file("topics/A.txt");
    file("topics/A/B.txt", "b");
    file("topics/B.txt");  // a sibling of the same name at the top level
    run(ui::nav::OpenTopic{{"A", "B"}});
    ui::nav::reparent_topic(state_, {"A", "B"}, {});
    ASSERT_EQ(boxes_.shown.size(), 1u);
    // rfind with position 0 tests for a prefix. The reason after the colon is left open, since its
    // wording comes from the failed move.
    EXPECT_EQ(boxes_.shown[0].rfind("Error|Failed to move the topic: ", 0), 0u) << boxes_.shown[0];
    EXPECT_EQ(*open_topic(), (TopicPath{"A", "B"}));
    EXPECT_EQ(state_.notes.open_doc->path, notes("topics/A/B.txt"));
    EXPECT_FALSE(exists("nav.txt"));
}

TEST_F(NavCommands, AMovedClosedTopicOpensTheClosedGroupItLandsIn) {
    file("topics/D.txt");
    file("topics/X.txt");
    file("topics/Sub.txt");
    // Closed through the storage layer directly, so no navigation action has expanded a group
    // before the moves below.
    ASSERT_TRUE(storage::close_topic(state_.notes.topics_store, {"X"}).ok());
    ASSERT_TRUE(storage::close_topic(state_.notes.topics_store, {"Sub"}).ok());
    // A closed topic stays closed when moved, so it lands in D's closed group. That group is
    // hidden unless expanded, so its key is added and the top-level flag stays off.
    ui::nav::reparent_topic(state_, {"X"}, {"D"});
    EXPECT_EQ(nav_txt(), "schema = 1\ncollapsed_count = 0\nexpanded_count = 1\nexpanded_0 = \"D::closed\"\n");
    EXPECT_FALSE(state_.notes.settings.topics_closed_expanded);

    // Back at the top level, the group it lands in is the one kept in the settings, so this time
    // the boolean is set and saved.
    ui::nav::reparent_topic(state_, {"D", "X"}, {});
    EXPECT_TRUE(state_.notes.settings.topics_closed_expanded);
    EXPECT_NE(settings_toml().find("topics_closed_expanded = true\n"), std::string::npos);
}

TEST_F(NavCommands, NewTopicAndMemoPrompts) {
    file("topics/Work.txt");
    boxes_.answer = "Plan";
    // A parent path makes this a subtopic, which also changes the box title; NewTopic below asks
    // with the top-level title. The new topic is opened straight away.
    ui::nav::prompt_new_topic(state_, {"Work"});
    EXPECT_EQ(boxes_.asked.back(), "New subtopic|Topic name:");
    EXPECT_TRUE(exists("topics/Work/Plan.txt"));
    ASSERT_NE(open_topic(), nullptr);
    EXPECT_EQ(*open_topic(), (TopicPath{"Work", "Plan"}));

    // A sibling of the same name is refused before anything is created.
    ui::nav::prompt_new_topic(state_, {"Work"});
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0],
              "Error|A sibling topic named “Plan” already exists (closed ones included); pick another name");

    // "closed" is refused as a topic name: a second message appears and no file is made.
    boxes_.answer = "closed";
    ui::nav::run_action(state_, ui::nav::NewTopic{});
    EXPECT_EQ(boxes_.asked.back(), "New topic|Topic name:");
    EXPECT_EQ(boxes_.shown.size(), 2u);
    EXPECT_FALSE(exists("topics/closed.txt"));

    boxes_.answer = std::nullopt;  // cancelled
    ui::nav::run_action(state_, ui::nav::NewTopic{});
    // Cancelling is not an error, so the message count stays at 2.
    EXPECT_EQ(boxes_.shown.size(), 2u);

    boxes_.answer = "想法";
    ui::nav::run_action(state_, ui::nav::NewMemo{});
    EXPECT_EQ(boxes_.asked.back(), "New memo|Memo name:");
    EXPECT_TRUE(exists("memos/想法.txt"));
    EXPECT_EQ(state_.notes.open_doc->id, storage::DocId::memo("想法"));
    // The answer is still the same name, so this second request hits the memo just created and
    // must report it.
    ui::nav::run_action(state_, ui::nav::NewMemo{});
    ASSERT_EQ(boxes_.shown.size(), 3u);
    EXPECT_EQ(boxes_.shown[2], "Error|A memo named “想法” already exists; pick another name");
}
