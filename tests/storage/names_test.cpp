/*
 * Checks how typed text is turned into a file name and how a name is judged to be plain. Tables
 * pair inputs with expected results; a scope object fixes the interface language, because the name
 * used when nothing is left of the input depends on it.
 */
#include "storage/names.h"

#include <gtest/gtest.h>

#include "i18n/texts.h"
#include "storage/doc_id.h"

namespace {

// The old language is read in the initializer, before the body changes it, and comes back when the
// scope ends, also after an early return.
struct LanguageScope {
    explicit LanguageScope(std::uint8_t language) : saved(i18n::UI_LANGUAGE.load()) {
        i18n::set_ui_language(language);
    }
    ~LanguageScope() { i18n::set_ui_language(saved); }
    std::uint8_t saved;
};

struct SanitizeCase {
    const char* typed;
    const char* english;
};

TEST(SanitizeFileName, CleansTypedNames) {
    LanguageScope english(1);
    // Forbidden characters go first and the ends are trimmed after that: "  a/b:c.  " loses / and
    // :, then the outer spaces and the dot, which leaves "abc". Some literals are split because a
    // hex escape would otherwise swallow a following letter such as c, e or b.
    const SanitizeCase cases[] = {
        {"Ideas", "Ideas"},
        {"  a/b:c.  ", "abc"},
        {"a<b>c|d?e*f\"g\\h", "abcdefgh"},
        {"tab\there\nline", "tabhereline"},
        {"del\x7F"
         "c1\xC2\x85\xC2\x9F"
         "end",
         "delc1end"},
        // Trailing dots and white space go until neither is left.
        {"a. .", "a"},
        {"a . \xE3\x80\x80.", "a"},
        {"a.b.", "a.b"},
        {"...", "Untitled"},
        {" \xC2\xA0\xE3\x80\x80 ", "Untitled"},
        {"", "Untitled"},
        {"::", "Untitled"},
        // Inner white space and leading dots stay.
        {"a  b", "a  b"},
        {".hidden", ".hidden"},
        {"\xE5\xB7\xA5\xE4\xBD\x9C\xE8\xAE\xA1\xE5\x88\x92\xE3\x80\x82",
         "\xE5\xB7\xA5\xE4\xBD\x9C\xE8\xAE\xA1\xE5\x88\x92\xE3\x80\x82"},
        {"\xF0\x9F\x98\x80 \xE7\xAC\x94\xE8\xAE\xB0/", "\xF0\x9F\x98\x80 \xE7\xAC\x94\xE8\xAE\xB0"},
        // Malformed bytes become U+FFFD rather than passing through raw.
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(storage::sanitize_file_name(c.typed), c.english) << c.typed;
}

TEST(SanitizeFileName, EmptyNameFollowsTheLanguage) {
    {
        // The inner block ends this scope before the English one starts, so the two do not
        // overlap.
        LanguageScope chinese(0);
        EXPECT_EQ(storage::sanitize_file_name(" . "), "\xE6\x9C\xAA\xE5\x91\xBD\xE5\x90\x8D");
    }
    LanguageScope english(1);
    EXPECT_EQ(storage::sanitize_file_name(" . "), "Untitled");
}

TEST(SanitizeFileName, IsStableOnItsOwnOutput) {
    LanguageScope english(1);
    for (const char* typed : {"a. .", " x\t.y. ", "\xE7\xAC\x94\xE8\xAE\xB0 . ", "..", "a/../b"}) {
        // Cleaning twice must equal cleaning once: "a/../b" gives "a..b", which has nothing more
        // to remove and counts as plain.
        const std::string once = storage::sanitize_file_name(typed);
        EXPECT_EQ(storage::sanitize_file_name(once), once) << typed;
        EXPECT_TRUE(storage::is_plain_name(once)) << typed;
    }
}

TEST(IsPlainName, RefusesAnythingThatCouldLeaveItsFolder) {
    LanguageScope english(1);
    // The refused names are ones that sanitize_file_name would alter, such as " a" or "C:x"; dots
    // inside a name are fine.
    const std::pair<const char*, bool> cases[] = {
        {"Ideas", true},    {"a.b", true},    {"\xE7\xAC\x94\xE8\xAE\xB0", true},
        {"Untitled", true}, {".", false},     {"..", false},
        {"", false},        {"../x", false},  {"..\\x", false},
        {"C:x", false},     {"a/b", false},   {" a", false},
        {"a.", false},      {"a\x01", false},
    };
    for (const auto& [name, plain] : cases) EXPECT_EQ(storage::is_plain_name(name), plain) << name;
}

}  // namespace
