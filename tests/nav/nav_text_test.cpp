/*
 * Checks the rules behind the navigation state without touching the disk: which diary years and
 * months start folded, how stored text is merged into a state, and how a state is written as text.
 * Reading and writing are tested separately against tables of exact text and keys, then together
 * in a round trip. Diary keys are left out in both directions, since their folding comes from the
 * default rule.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/nav/nav_state.h"
#include "support/fixture.h"

namespace storage {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

std::set<std::string> sorted(const std::unordered_set<std::string>& keys) {
    return {keys.begin(), keys.end()};
}

// Builds a year whose months have no days. The order given is kept, and the cases below list years
// and months newest first.
DiaryYear year(std::int32_t y, std::vector<std::int32_t> months) {
    DiaryYear out{y, {}};
    for (const std::int32_t m : months) out.months.push_back(DiaryMonth{m, {}});
    return out;
}

TEST(NavDefaultRule, FoldsAllButNewestYearAndNewestMonth) {
    struct Case {
        const char* what;
        std::vector<DiaryYear> years;
        std::set<std::string> want;
    };
    // In the last case 2026 is the newest year and November its newest month, so only October and
    // February fold inside it. 2025 and 999 fold as whole years and add no month keys. Months are
    // padded to two digits, as in 2026-02, but the year 999 is not padded.
    const Case cases[] = {
        {"no diary days", {}, {}},
        {"one month", {year(2025, {3})}, {}},
        {"March and January 2025, December 2024",
         {year(2025, {3, 1}), year(2024, {12})},
         {"diary::2024", "diary::2025-01"}},
        {"older years keep their months unfolded",
         {year(2026, {11, 10, 2}), year(2025, {12, 1}), year(999, {5})},
         {"diary::2026-10", "diary::2026-02", "diary::2025", "diary::999"}},
    };
    for (const Case& c : cases) {
        NavState nav;
        // A key that is already there must survive, since the rule adds to the set and does not
        // clear it.
        nav.collapsed.insert("Work");
        apply_default_collapse(nav, c.years);
        std::set<std::string> want = c.want;
        want.insert("Work");
        EXPECT_EQ(sorted(nav.collapsed), want) << c.what;
        EXPECT_TRUE(nav.expanded.empty()) << c.what;
    }
}

TEST(NavText, ReadsStoredKeysAndSkipsTheRest) {
    struct Case {
        const char* what;
        std::string text;
        std::set<std::string> collapsed;
        std::set<std::string> expanded;
    };
    // The count limits which indices are accepted: with a count of 3, indices 0 to 2 are read and
    // a gap at 1 is skipped. Counts are read leniently, so "+002" means 2 and lets index 1 in, but
    // an index must be spelled as the writer spells it, so collapsed_01 is dropped. A count of
    // 4294967295 still allows index 4294967294, and a reader that stepped through every index
    // would need over four billion steps for one key.
    const Case cases[] = {
        {"both groups",
         "schema = 1\ncollapsed_count = 2\ncollapsed_0 = \"Work\"\ncollapsed_1 = \"::topics_root\"\n"
         "expanded_count = 1\nexpanded_0 = \"Work::closed\"\n",
         {"Work", "::topics_root"},
         {"Work::closed"}},
        {"missing index is skipped",
         "collapsed_count = 3\ncollapsed_0 = \"a\"\ncollapsed_2 = \"c\"\n",
         {"a", "c"},
         {}},
        {"diary keys are ignored",
         "collapsed_count = 2\ncollapsed_0 = \"diary::2024\"\ncollapsed_1 = \"diary::\"\n"
         "expanded_count = 1\nexpanded_0 = \"diary::2025-01\"\n",
         {},
         {}},
        {"'diary:' alone is not a diary key",
         "collapsed_count = 1\ncollapsed_0 = \"diary:x\"\n",
         {"diary:x"},
         {}},
        {"indices at or past the count are ignored",
         "collapsed_count = 1\ncollapsed_0 = \"a\"\ncollapsed_1 = \"b\"\ncollapsed_99 = \"c\"\n",
         {"a"},
         {}},
        {"no count, no keys", "collapsed_0 = \"a\"\nexpanded_0 = \"b\"\n", {}, {}},
        {"count zero", "collapsed_count = 0\ncollapsed_0 = \"a\"\n", {}, {}},
        {"count that does not read",
         "collapsed_count = -1\ncollapsed_0 = \"a\"\nexpanded_count = two\nexpanded_0 = \"b\"\n",
         {},
         {}},
        {"quoted count, '+' and leading zeros",
         "collapsed_count = \"+002\"\ncollapsed_1 = \"b\"\nexpanded_count = 01\nexpanded_0 = x y\n",
         {"b"},
         {"x y"}},
        {"index with a leading zero is not the writer's",
         "collapsed_count = 5\ncollapsed_01 = \"a\"\n",
         {},
         {}},
        {"unknown and malformed lines",
         "# comment\n[section]\nno equals sign\n= no key\nwhatever = 3\ncollapsed_count = 1\ncollapsed_0 = "
         "\"a\"\n",
         {"a"},
         {}},
        {"later line wins", "collapsed_count = 1\ncollapsed_0 = \"a\"\ncollapsed_0 = \"b\"\n", {"b"}, {}},
        {"CR LF lines", "collapsed_count = 1\r\ncollapsed_0 = \"中文/子题\"\r\n", {"中文/子题"}, {}},
        {"same key twice in one set",
         "collapsed_count = 2\ncollapsed_0 = \"a\"\ncollapsed_1 = a\n",
         {"a"},
         {}},
        {"huge count reads only what is there",
         "collapsed_count = 4294967295\ncollapsed_4294967294 = \"last\"\n",
         {"last"},
         {}},
        {"empty text", "", {}, {}},
    };
    for (const Case& c : cases) {
        NavState nav;
        // Merged into an empty state with no default rule applied, so the sets hold exactly what
        // the text supplied.
        merge_nav_text(nav, c.text);
        EXPECT_EQ(sorted(nav.collapsed), c.collapsed) << c.what;
        EXPECT_EQ(sorted(nav.expanded), c.expanded) << c.what;
    }
}

TEST(NavText, WritesSortedKeysWithoutDiaryKeys) {
    NavState nav;
    // Eight keys go in and six come out, as the two diary keys are dropped. The order is by byte
    // value: the colon comes before capitals, capitals before small letters, and the UTF-8 bytes
    // of the Chinese key last. Work comes before Work/Plan because it is a prefix of it.
    nav.collapsed = {"Work/Plan",      "diary::2024", "::topics_root", "Work",
                     "diary::2025-01", "中文",        "Zeta",          "alpha"};
    nav.expanded = {"Work::closed"};
    EXPECT_EQ(serialize_nav(nav),
              "schema = 1\n"
              "collapsed_count = 6\n"
              "collapsed_0 = \"::topics_root\"\n"
              "collapsed_1 = \"Work\"\n"
              "collapsed_2 = \"Work/Plan\"\n"
              "collapsed_3 = \"Zeta\"\n"
              "collapsed_4 = \"alpha\"\n"
              "collapsed_5 = \"中文\"\n"
              "expanded_count = 1\n"
              "expanded_0 = \"Work::closed\"\n");
    // An empty state still writes the schema line and both counts.
    EXPECT_EQ(serialize_nav(NavState{}), "schema = 1\ncollapsed_count = 0\nexpanded_count = 0\n");
}

TEST(NavText, AwkwardKeysSurviveAWriteAndARead) {
    NavState nav;
    // Each of these would break a plain line-based format: quotes, backslashes and line breaks
    // need escaping, outer spaces must not be trimmed, and an equals sign or hash inside a key
    // must not be read as syntax.
    nav.collapsed = {"say \"hi\"", "back\\slash", "two\nlines", "tab\there", "cr\rend",
                     "",           " spaced ",    "😀/子题",     "=equals=",  "# not a comment"};
    // Control bytes have to come back unchanged as well.
    nav.expanded = {"a::closed", "\x01\x7f"};
    NavState back;
    merge_nav_text(back, serialize_nav(nav));
    EXPECT_EQ(sorted(back.collapsed), sorted(nav.collapsed));
    EXPECT_EQ(sorted(back.expanded), sorted(nav.expanded));
}

}  // namespace
}  // namespace storage
