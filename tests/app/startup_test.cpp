/*
 * Checks the small decisions made at start-up: where the main window goes, which document or tool
 * a given value opens, and what a failed window creation says. Each test calls one function with
 * fixed inputs and compares the result, mostly through tables. They share no state, so their order
 * does not matter.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include "app/start_action.h"
#include "i18n/texts.h"

// The expected values fit a base size of 1100 by 760 scaled by dpi/96, cut to the screen height
// less 80 and centred. At 1920x1080 and 144 dpi the width is 1100 * 1.5 = 1650 and x is (1920 -
// 1650) / 2 = 135; the height 1140 is cut to 1000. On 600x400 the size stops at 640 by 420 and the
// position at 0 instead of going negative.
TEST(MainWindowPlacement, CentresAClampedWindow) {
    struct Case {
        std::int32_t sw, sh;
        std::uint32_t dpi;
        app::WindowPlacement want;
    } cases[] = {
        {1366, 768, 96, {133, 40, 1100, 688}},
        {1920, 1080, 144, {135, 40, 1650, 1000}},
        {600, 400, 96, {0, 0, 640, 420}},
        {1366, 768, 72, {133, 40, 1100, 688}},  // below 96 sizes as 96 does
        {3840, 2160, 192, {820, 320, 2200, 1520}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::main_window_placement(c.sw, c.sh, c.dpi), c.want) << c.sw << "x" << c.sh;
}

// Three outcomes are kept apart: no value for text that names no document, an error for a
// well-formed name that cannot be looked up, and a document id. An impossible date such as
// February 30 belongs to the first.
TEST(StartDocument, OpenVariableNamesADocumentOrNothing) {
    EXPECT_FALSE(app::start_document_from(std::nullopt).has_value());
    for (const char* ignored : {"diary:2024-02-30", "DIARY:2024-02-03", "notes", ""}) {
        EXPECT_FALSE(app::start_document_from(ignored).has_value()) << ignored;
    }
    const auto day = app::start_document_from("diary:2024-02-03");
    ASSERT_TRUE(day && day->ok());
    EXPECT_EQ(day->value(), storage::DocId::diary({2024, 2, 3}));
    const auto topic = app::start_document_from("topic:工作/周报");
    ASSERT_TRUE(topic && topic->ok());
    EXPECT_EQ(topic->value(), storage::DocId::topic(storage::TopicPath{"工作", "周报"}));
    // Names that are not plain file names (empty, "..", a path) are documents
    // that do not exist: they give the lookup's error, never a path outside the section.
    for (const char* missing : {"memo:", "topic:a//b", "memo:..\\..\\settings", "topic:../x", "memo:c:x"}) {
        const auto named = app::start_document_from(missing);
        // Has to stop the test on failure, since the next line dereferences the optional.
        ASSERT_TRUE(named.has_value()) << missing;
        EXPECT_FALSE(named->ok()) << missing;
    }
}

TEST(StartupTexts, WindowCreationErrorIsChineseWithTheSystemText) {
    const std::string text = app::window_creation_error("Velloran", 5).text();
    EXPECT_TRUE(text.starts_with("CreateWindowExW(Velloran) 失败：")) << text;
    // The system's own wording varies, so only the fixed start and the error number are compared.
    EXPECT_NE(text.find("(os error 5)"), std::string::npos);
}

// Case and trailing spaces count, and an unset value behaves like an empty one.
TEST(StartAction, OnlyTheExactNamesOpenATool) {
    using app::StartAction;
    const struct {
        std::optional<std::string> value;
        StartAction want;
    } cases[] = {
        {"search", StartAction::FindReplace},
        {"gsearch", StartAction::SearchAll},
        {"history", StartAction::History},
        {"settings", StartAction::Settings},
        {"new_memo", StartAction::NewMemo},
        {"new_topic", StartAction::NewTopic},
        {"Search", StartAction::None},
        {"search ", StartAction::None},
        {"", StartAction::None},
        {std::nullopt, StartAction::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::parse_start_action(c.value), c.want) << c.value.value_or("(unset)");
}
