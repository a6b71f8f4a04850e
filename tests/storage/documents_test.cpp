/*
 * Exercises the calls that treat diary days, topics and memos alike, each addressed by a DocId:
 * finding the path, reading, saving, and keeping a scroll line. A test lays out files by hand in
 * the fixture's temporary folder, calls storage through the three handles, then checks both the
 * files on disk and the entries in meta.txt. Many tests loop over one sample of each kind, so a
 * rule that holds for one kind only shows up as a branch in the loop. Error texts are compared in
 * English, which the fixture selects for as long as a test runs.
 */
#include "storage/documents.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "base/datetime.h"
#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/meta/meta.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;
using storage::DocId;

// The UI language is one value for the whole process, so a test that changes it must put it back.
// The old value is read in the initializer, before the body sets the new one. Nested scopes have
// to end in reverse order, which block scope and member order give.
struct LanguageScope {
    explicit LanguageScope(std::uint8_t language) : saved(i18n::UI_LANGUAGE.load()) {
        i18n::set_ui_language(language);
    }
    ~LanguageScope() { i18n::set_ui_language(saved); }
    std::uint8_t saved;
};

// A mistyped literal fails the test but does not stop it: ASSERT needs a function returning void,
// so the caller goes on with a default DateTime.
base::datetime::DateTime at(const char* rfc3339) {
    auto t = base::datetime::parse_rfc3339(rfc3339);
    EXPECT_TRUE(t.has_value()) << rfc3339;
    return t.value_or(base::datetime::DateTime{});
}

// One document of each kind, with Chinese names, and where its file lies.
struct Kind {
    // Printed with a failed check, since the loops would otherwise not tell which kind failed.
    const char* label;
    DocId id;
    // Relative to the storage root and written with slashes, so the same string also serves as the
    // key of the document's entry in meta.txt.
    const char* file;
    const char* section;  // the folder that takes its new images
};

// The order counts: ReadingAMemoRecordsTheVisitAndKeepsItsLine picks the diary as kKinds[0] and
// the topic as kKinds[1]. The topic is a nested one on purpose, so its lookup involves a parent
// topic too.
const Kind kKinds[] = {
    {"diary", DocId::diary({2024, 5, 1}), "diary/2024/05/2024-05-01.txt", "diary"},
    {"topic", DocId::topic({"工作", "计划"}), "topics/工作/计划.txt", "topics"},
    {"memo", DocId::memo("想法"), "memos/想法.txt", "memos"},
};

class Documents : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on an unopened
    // storage.
    void SetUp() override {
        auto opened = storage::open_storage(dir.path());
        ASSERT_TRUE(opened.ok()) << opened.error().text();
        store = std::move(opened).value();
        // Three handles on one folder, as the application keeps them.
        diary = store;
        topics = store;
        memos = store;
    }
    // `store` is left out: the tests use it themselves to seed and inspect metadata, beside the
    // handles that the calls under test receive.
    storage::DocStores stores() const { return {diary, topics, memos}; }
    fs::path path(std::string_view relative) const { return dir / relative; }
    // The default empty text is enough where a topic or memo only has to exist.
    void file(std::string_view relative, std::string_view text = "") {
        testing_support::write_file(path(relative), text);
    }
    // A topic and a memo exist only as files; a diary day needs none.
    void create(const Kind& kind) {
        if (kind.id.as_diary() == nullptr) file(kind.file);
        // The sample topic lies below 工作, so the parent's file is made along with its own.
        if (kind.id.as_topic() != nullptr) file("topics/工作.txt");
    }
    // Reads through `store`, while the calls under test wrote through another handle, so an entry
    // found here has passed from one handle to the other.
    std::optional<storage::meta::MetaEntry> entry(std::string_view relative) const {
        return storage::meta::meta_get(store, relative);
    }

    // Members are destroyed in reverse order: the storages go before the folder they work in, and
    // the language is restored last. Keep `dir` above the storages.
    LanguageScope english{1};
    testing_support::TempDir dir;
    storage::Storage store, diary, topics, memos;
};

TEST_F(Documents, PathAndSectionOfEveryKind) {
    for (const Kind& kind : kKinds) {
        // Built by hand because section() has to work from the document alone, before its file
        // exists.
        const storage::OpenDoc open{path(kind.file), kind.id, std::nullopt};
        EXPECT_EQ(storage::section_dir(dir.path(), open.section()), path(kind.section)) << kind.label;
        // A topic may lie in the open folder or in a closed quarter, so its path comes from
        // finding the file, and without one there is no path. Diary and memo paths follow from the
        // id alone. This check must come before create().
        if (kind.id.as_topic() != nullptr) {
            EXPECT_FALSE(storage::doc_path(stores(), kind.id).has_value()) << "a topic without its file";
        } else {
            EXPECT_EQ(storage::doc_path(stores(), kind.id), path(kind.file)) << kind.label;
        }
        create(kind);
        EXPECT_EQ(storage::doc_path(stores(), kind.id), path(kind.file)) << kind.label;
    }
}

TEST_F(Documents, ClosedTopicPathAndSubtopicsBelowTheOpenOne) {
    file("topics/A.txt");
    file("topics/Closed/2024/Q1/A.txt");
    file("topics/Closed/2024/Q1/A/B.txt");
    file("topics/Closed/2024/Q3/C.txt");
    // An open and a closed topic share the name A; the open one wins.
    EXPECT_EQ(storage::doc_path(stores(), DocId::topic({"A"})), path("topics/A.txt"));
    // No open C exists, so the search goes on into the quarter folders under Closed.
    EXPECT_EQ(storage::doc_path(stores(), DocId::topic({"C"})), path("topics/Closed/2024/Q3/C.txt"));
    // A/B is looked up below the open A, not the closed one.
    EXPECT_FALSE(storage::doc_path(stores(), DocId::topic({"A", "B"})).has_value());
}

TEST_F(Documents, SavedTextReadsBackFromTheKindsFile) {
    // Mixes LF with CRLF and holds a character beyond the 16-bit range, so a newline conversion or
    // a lossy recoding would change the bytes.
    const std::string text = "# 标题\n第一行 😀\r\n";
    for (const Kind& kind : kKinds) {
        create(kind);
        ASSERT_TRUE(storage::save_doc(stores(), kind.id, text).ok()) << kind.label;
        // The raw file is compared before read_doc, because a change made in saving and undone in
        // reading would otherwise go unseen.
        EXPECT_EQ(testing_support::read_file(path(kind.file)), text) << kind.label;
        auto read = storage::read_doc(stores(), kind.id);
        ASSERT_TRUE(read.ok()) << kind.label << ": " << read.error().text();
        EXPECT_EQ(read->path, path(kind.file)) << kind.label;
        EXPECT_EQ(read->text, text) << kind.label;
    }
}

TEST_F(Documents, MissingDocuments) {
    struct Case {
        DocId id;
        const char* read_error;  // none: reads as the empty text
        const char* save_error;  // none: the save succeeds and writes the file
    } cases[] = {
        {DocId::diary({2024, 5, 1}), nullptr, nullptr},
        {DocId::topic({"工作"}), "Topic “工作” does not exist", "Topic “工作” does not exist"},
        {DocId::topic({"工作", "计划"}), "Topic “工作/计划” does not exist",
         "Topic “工作/计划” does not exist"},
        {DocId::memo("想法"), "Memo “想法” does not exist", "Memo “想法” does not exist"},
    };
    for (const Case& c : cases) {
        // Reading comes before saving, so the diary day is still without a file here and has to
        // read as empty text rather than as an error.
        const auto read = storage::read_doc(stores(), c.id);
        if (c.read_error == nullptr) {
            ASSERT_TRUE(read.ok()) << read.error().text();
            EXPECT_EQ(read->text, "");
        } else {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.error().text(), c.read_error);
        }
        // Only the diary save may create a file. For a topic or memo a missing file means the
        // document is gone, and a save must not bring it back.
        const auto saved = storage::save_doc(stores(), c.id, "x");
        if (c.save_error == nullptr) {
            EXPECT_TRUE(saved.ok()) << saved.error().text();
        } else {
            ASSERT_FALSE(saved.ok());
            EXPECT_EQ(saved.error().text(), c.save_error);
        }
    }
    // Nothing was made for the documents that do not exist.
    EXPECT_FALSE(testing_support::exists(path("memos/想法.txt")));
    EXPECT_FALSE(testing_support::exists(path("topics/工作.txt")));
    // The diary save that succeeded writes no entry either; the entry with a modification time
    // belongs to saving a topic.
    EXPECT_FALSE(testing_support::exists(path("meta.txt")));
}

TEST_F(Documents, UnreadableAndUnwritableFilesNameTheirFile) {
    // Not UTF-8, and a folder where the file would be written.
    file("diary/2024/05/2024-05-01.txt", "\xff\xfe");
    // A lead byte whose continuation byte is missing. The memo below has the opposite, a
    // continuation byte with no lead.
    file("topics/工作.txt", "\xc3");
    file("memos/想法.txt", "\x80");
    const struct {
        DocId id;
        const char* file;
        const char* read_error;
    } cases[] = {
        {DocId::diary({2024, 5, 1}), "diary/2024/05/2024-05-01.txt", "Failed to read the diary file: "},
        {DocId::topic({"工作"}), "topics/工作.txt", "Failed to read the topic: "},
        {DocId::memo("想法"), "memos/想法.txt", "Failed to read the memo: "},
    };
    for (const auto& c : cases) {
        const auto read = storage::read_doc(stores(), c.id);
        ASSERT_FALSE(read.ok()) << c.file;
        // `message` is the headline alone, compared exactly; the underlying reason is in `causes`,
        // whose wording is left open.
        EXPECT_EQ(read.error().message, c.read_error + base::utf8::quoted_path(path(c.file))) << c.file;
        EXPECT_FALSE(read.error().causes.empty()) << c.file;
    }
    // A folder bearing the file's name lets the path resolve but makes the write fail.
    fs::create_directories(path("diary/2024/05/2024-05-02.txt"));
    const auto saved = storage::save_doc(stores(), DocId::diary({2024, 5, 2}), "x");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message, "Failed to save the diary file: " +
                                         base::utf8::quoted_path(path("diary/2024/05/2024-05-02.txt")));
}

TEST_F(Documents, EmptiedDiaryDayLosesItsFileEntryAndEmptyDateFoldersOnly) {
    file("diary/2024/05/2024-05-01.txt", "text");
    // April keeps 2024 from becoming empty, so the cleanup has to stop after removing the 05
    // folder.
    file("diary/2024/04/2024-04-30.txt", "keeps the year folder");
    // Creates the meta.txt entry whose removal is checked below; without it that check would pass
    // trivially.
    storage::store_scroll_line(stores(), DocId::diary({2024, 5, 1}), 3);
    ASSERT_TRUE(entry("diary/2024/05/2024-05-01.txt").has_value());
    ASSERT_TRUE(storage::save_doc(stores(), DocId::diary({2024, 5, 1}), "").ok());
    EXPECT_FALSE(testing_support::exists(path("diary/2024/05")));
    EXPECT_TRUE(testing_support::exists(path("diary/2024/04/2024-04-30.txt")));
    EXPECT_FALSE(entry("diary/2024/05/2024-05-01.txt").has_value());
    // Again, with no file left: nothing to do.
    EXPECT_TRUE(storage::save_doc(stores(), DocId::diary({2024, 5, 1}), "").ok());
    EXPECT_FALSE(testing_support::exists(path("diary/2024/05")));
}

TEST_F(Documents, EmptyTextKeepsAnEmptyTopicOrMemoFile) {
    for (const Kind& kind : kKinds) {
        // An emptied diary day is deleted instead, which the test above covers.
        if (kind.id.as_diary() != nullptr) continue;
        file(kind.file, "old");
        if (kind.id.as_topic() != nullptr) file("topics/工作.txt");
        ASSERT_TRUE(storage::save_doc(stores(), kind.id, "").ok()) << kind.label;
        ASSERT_TRUE(testing_support::exists(path(kind.file))) << kind.label;
        EXPECT_EQ(testing_support::read_file(path(kind.file)), "") << kind.label;
    }
}

TEST_F(Documents, SavingATopicMakesItTheMostRecentlyModifiedAndKeepsTheRest) {
    file("topics/工作.txt");
    file("topics/Closed/2023/Q4/旧事.txt");
    const fs::path closed = path("topics/Closed/2023/Q4/旧事.txt");
    ASSERT_TRUE(storage::meta::meta_put(store, closed, 9, at("2020-01-01T00:00:00+08:00"),
                                        at("2023-11-02T09:00:00+08:00"))
                    .ok());
    // Taken before the save, so the new modification time can be equal or later but not earlier.
    // Both are compared as instants, independent of their offsets.
    const auto before = base::datetime::to_instant(base::datetime::now_local());
    // The id names only 旧事; the save has to find it in the closed quarter and write there, not
    // start an open topic.
    ASSERT_TRUE(storage::save_doc(stores(), DocId::topic({"旧事"}), "新").ok());
    const auto saved = entry("topics/Closed/2023/Q4/旧事.txt");
    // Stops the test before the optionals are dereferenced below.
    ASSERT_TRUE(saved && saved->modified && saved->closed);
    EXPECT_GE(base::datetime::to_instant(*saved->modified), before);
    EXPECT_EQ(saved->closed, at("2023-11-02T09:00:00+08:00"));
    EXPECT_EQ(saved->scroll_line, 9u);
    EXPECT_EQ(testing_support::read_file(closed), "新");
    // The other topic had no entry, and saving its neighbour must not give it one.
    EXPECT_FALSE(entry("topics/工作.txt").has_value());
}

TEST_F(Documents, ReadingAMemoRecordsTheVisitAndKeepsItsLine) {
    file("memos/想法.txt", "x");
    const fs::path memo = path("memos/想法.txt");
    // The visit from 2020 is stale on purpose, so today's date below can only come from the read.
    ASSERT_TRUE(storage::meta::memo_meta_put(store, memo, 4, at("2020-01-01T00:00:00+08:00")).ok());
    ASSERT_TRUE(storage::read_doc(stores(), DocId::memo("想法")).ok());
    const auto visited = entry("memos/想法.txt");
    ASSERT_TRUE(visited && visited->last_viewed);
    EXPECT_EQ(visited->last_viewed->date, base::datetime::now_local().date);
    EXPECT_EQ(visited->scroll_line, 4u);
    // Reading the other kinds leaves meta.txt alone.
    create(kKinds[1]);
    // A snapshot of the whole file: comparing it after both reads catches a rewrite of any entry.
    // The diary day has no file here and still reads without error.
    const std::string meta = testing_support::read_file(path("meta.txt"));
    ASSERT_TRUE(storage::read_doc(stores(), kKinds[0].id).ok());
    ASSERT_TRUE(storage::read_doc(stores(), kKinds[1].id).ok());
    EXPECT_EQ(testing_support::read_file(path("meta.txt")), meta);
}

TEST_F(Documents, ScrollLineIsStoredAndReadBackForEveryKind) {
    // This loop must finish before any document file is made. meta.txt is shared by all kinds, so
    // one stored line would spoil the check for the kinds after it.
    for (const Kind& kind : kKinds) {
        EXPECT_FALSE(storage::doc_scroll_line(stores(), kind.id).has_value()) << kind.label;
        // Without its file a document keeps no line.
        storage::store_scroll_line(stores(), kind.id, 5);
        EXPECT_FALSE(testing_support::exists(path("meta.txt"))) << kind.label;
    }
    for (const Kind& kind : kKinds) {
        // create() leaves the diary out, but a line is kept only for a day whose file exists.
        if (kind.id.as_diary() != nullptr) file(kind.file, "text");
        create(kind);
        storage::store_scroll_line(stores(), kind.id, 7);
        EXPECT_EQ(storage::doc_scroll_line(stores(), kind.id), 7u) << kind.label;
        ASSERT_TRUE(entry(kind.file).has_value()) << kind.label;
        EXPECT_EQ(entry(kind.file)->scroll_line, 7u) << kind.label;
    }
}

// Marks meta.txt with an old last-write time, so that a rewrite shows.
void age(const fs::path& file) {
    // FILE_WRITE_ATTRIBUTES is all that SetFileTime needs, so the content is not opened for
    // writing.
    HANDLE h = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    // Leaves only this helper; the calling test goes on with the file's time unchanged.
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The low half comes first. Together they are 0x01BF53EB256D4000, or 125911584000000000 steps
    // of 100 ns since 1601, which is midnight UTC.
    const FILETIME old{0x256D4000, 0x01BF53EB};  // 2000-01-01
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &old));
    CloseHandle(h);
}

TEST_F(Documents, AnUnchangedScrollLineIsNotWrittenAgain) {
    const fs::path meta = path("meta.txt");
    for (const Kind& kind : kKinds) {
        if (kind.id.as_diary() != nullptr) file(kind.file, "text");
        create(kind);
        storage::store_scroll_line(stores(), kind.id, 7);
        age(meta);
        // Read back through the same function as the later comparisons, so both sides have the
        // same form and precision.
        const auto aged = storage::file_write_time(meta);
        storage::store_scroll_line(stores(), kind.id, 7);
        EXPECT_EQ(storage::file_write_time(meta), aged) << kind.label;
        // The counterpart to the check above: a changed line must move the time, which also proves
        // that the aged time can reveal a write.
        storage::store_scroll_line(stores(), kind.id, 8);
        EXPECT_NE(storage::file_write_time(meta), aged) << kind.label;
        EXPECT_EQ(storage::doc_scroll_line(stores(), kind.id), 8u) << kind.label;
    }
    // A memo's line kept without its visit still gets the visit written.
    const fs::path memo = path("memos/想法.txt");
    ASSERT_TRUE(storage::meta::memo_meta_put(store, memo, 8, std::nullopt).ok());
    age(meta);
    const auto aged = storage::file_write_time(meta);
    storage::store_scroll_line(stores(), DocId::memo("想法"), 8);
    EXPECT_NE(storage::file_write_time(meta), aged);
    ASSERT_TRUE(entry("memos/想法.txt").has_value());
    // The visit is filled in from the memo file's own time, not from the clock.
    EXPECT_EQ(entry("memos/想法.txt")->last_viewed, storage::meta::file_time_local(memo));
}

TEST_F(Documents, ScrollLineGivesATopicItsFileTimeAndKeepsItsClosingTime) {
    file("topics/工作.txt");
    const fs::path topic = path("topics/工作.txt");
    const auto closed = at("2024-02-03T04:05:06+08:00");
    // An entry with a closing time but no modification time.
    ASSERT_TRUE(storage::meta::meta_put(store, topic, std::nullopt, std::nullopt, closed).ok());
    // The entry exists but has no modification time, so storing the line has to add one field and
    // carry over another.
    storage::store_scroll_line(stores(), DocId::topic({"工作"}), 2);
    const auto stored = entry("topics/工作.txt");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->scroll_line, 2u);
    EXPECT_EQ(stored->modified, storage::meta::file_time_local(topic));
    EXPECT_EQ(stored->closed, closed);
}

TEST_F(Documents, ADiaryDaysLineKeepsItsOtherFields) {
    file("diary/2024/05/2024-05-01.txt", "text");
    const fs::path day = path("diary/2024/05/2024-05-01.txt");
    const auto modified = at("2024-05-01T10:00:00+08:00");
    ASSERT_TRUE(storage::meta::meta_put(store, day, 1, modified, std::nullopt).ok());
    storage::store_scroll_line(stores(), DocId::diary({2024, 5, 1}), 8);
    const auto stored = entry("diary/2024/05/2024-05-01.txt");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->scroll_line, 8u);
    EXPECT_EQ(stored->modified, modified);
}

}  // namespace
