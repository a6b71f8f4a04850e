/*
 * Checks how text such as "memo:Ideas" is parsed into a document id. The result has two layers: an
 * empty optional means the text is no document reference at all, while a filled one holds either
 * the id or an error saying that the document does not exist. Each test covers one of these
 * outcomes and checks the outer layer before the inner one. The error tests fix the global UI
 * language first, since the wording follows it.
 */
#include "storage/doc_id.h"

#include <gtest/gtest.h>

#include "i18n/texts.h"

namespace {

using storage::DocId;

// Restores the previous language on destruction, also after a failed ASSERT, so the order of the
// tests does not matter.
struct LanguageScope {
    explicit LanguageScope(std::uint8_t language) : saved(i18n::UI_LANGUAGE.load()) {
        i18n::set_ui_language(language);
    }
    ~LanguageScope() { i18n::set_ui_language(saved); }
    std::uint8_t saved;
};

TEST(ParseDocId, ReadsTheThreeForms) {
    // A topic's rest is split at each slash into a list of names, outermost first. A dot inside a
    // memo name is allowed.
    const std::pair<const char*, DocId> cases[] = {
        {"diary:2024-05-01", DocId::diary({2024, 5, 1})},
        {"diary:2024-02-29", DocId::diary({2024, 2, 29})},
        {"memo:Ideas", DocId::memo("Ideas")},
        {"memo:\xE7\xAC\x94\xE8\xAE\xB0 \xF0\x9F\x98\x80",
         DocId::memo("\xE7\xAC\x94\xE8\xAE\xB0 \xF0\x9F\x98\x80")},
        {"memo:a.b", DocId::memo("a.b")},
        {"topic:Work", DocId::topic({"Work"})},
        {"topic:Work/Plan/2025", DocId::topic({"Work", "Plan", "2025"})},
        // "topic:" is tried first, so a memo-looking rest stays a topic name.
        {"topic:memo", DocId::topic({"memo"})},
    };
    for (const auto& [text, expected] : cases) {
        const auto parsed = storage::parse_doc_id(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        ASSERT_TRUE(parsed->ok()) << text << ": " << parsed->error().text();
        EXPECT_EQ(parsed->value(), expected) << text;
    }
}

TEST(ParseDocId, IgnoresWhatIsNoDocument) {
    // Prefixes are case-sensitive and need their colon, and a date must be exact, with no spaces
    // around it. The bytes FF and FE never occur in UTF-8, so that memo is ignored here and not
    // reported as missing.
    for (const char* text :
         {"", "diary:", "diary:2024-02-30", "diary:2024-5-1", "diary: 2024-05-01", "DIARY:2024-02-03",
          "Memo:x", "note:x", "memo", "topic", "diary:2024-05-01 ", "memo:\xFF\xFE"}) {
        EXPECT_FALSE(storage::parse_doc_id(text).has_value()) << text;
    }
}

// Names from outside are taken only when they are plain file names; any
// other name is a document that does not exist.
TEST(ParseDocId, NamesThatAreNotPlainAreMissingDocuments) {
    LanguageScope english(1);
    // Each part of a topic is checked, so the empty middle of "a//b" or a final "." rejects the
    // whole, and the message quotes everything after the prefix. Some literals are split because a
    // hex escape takes in every hex digit that follows: without the break, \x9C and the "a" or "C"
    // after it would be read as one number.
    const std::pair<const char*, const char*> cases[] = {
        {"memo:", "Memo \xE2\x80\x9C\xE2\x80\x9D does not exist"},
        {"memo:..", "Memo \xE2\x80\x9C..\xE2\x80\x9D does not exist"},
        {"memo:..\\..\\settings", "Memo \xE2\x80\x9C..\\..\\settings\xE2\x80\x9D does not exist"},
        {"memo:C:\\x",
         "Memo \xE2\x80\x9C"
         "C:\\x\xE2\x80\x9D does not exist"},
        {"memo: padded", "Memo \xE2\x80\x9C padded\xE2\x80\x9D does not exist"},
        {"topic:", "Topic \xE2\x80\x9C\xE2\x80\x9D does not exist"},
        {"topic:a//b",
         "Topic \xE2\x80\x9C"
         "a//b\xE2\x80\x9D does not exist"},
        {"topic:a/../b",
         "Topic \xE2\x80\x9C"
         "a/../b\xE2\x80\x9D does not exist"},
        {"topic:a/.",
         "Topic \xE2\x80\x9C"
         "a/.\xE2\x80\x9D does not exist"},
        {"topic:a\\b",
         "Topic \xE2\x80\x9C"
         "a\\b\xE2\x80\x9D does not exist"},
    };
    for (const auto& [text, message] : cases) {
        const auto parsed = storage::parse_doc_id(text);
        // An empty name still counts as a document reference, unlike "diary:", which is ignored.
        ASSERT_TRUE(parsed.has_value()) << text;
        ASSERT_FALSE(parsed->ok()) << text;
        EXPECT_EQ(parsed->error().text(), message) << text;
    }
}

TEST(ParseDocId, MissingMessagesInChinese) {
    LanguageScope chinese(0);
    const auto memo = storage::parse_doc_id("memo:");
    // The optional is tested first, so the inner result is not touched when there is none.
    ASSERT_TRUE(memo && !memo->ok());
    EXPECT_EQ(memo->error().text(),
              "\xE5\xA4\x87\xE5\xBF\x98\xE3\x80\x8C\xE3\x80\x8D\xE4\xB8\x8D\xE5\xAD\x98\xE5\x9C\xA8");
    // The last part alone, "..", makes the topic invalid, though "a" is a plain name.
    const auto topic = storage::parse_doc_id("topic:a/..");
    ASSERT_TRUE(topic && !topic->ok());
    EXPECT_EQ(topic->error().text(),
              "\xE4\xBA\x8B\xE5\x8A\xA1\xE3\x80\x8C"
              "a/..\xE3\x80\x8D\xE4\xB8\x8D\xE5\xAD\x98\xE5\x9C\xA8");
}

}  // namespace
