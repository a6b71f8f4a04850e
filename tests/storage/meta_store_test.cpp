/*
 * Checks how entries about the files of a storage folder are kept in meta.txt at its root. The
 * fixture gives each test a fresh folder and an opened storage; the test changes entries through
 * the meta functions, then compares the exact text on disk, what a later read returns, or both.
 * Keys are paths relative to the root with forward slashes. The store behind a handle also holds
 * entries in memory, so many cases set memory and file at odds, through an outside edit, a held
 * handle or an armed fault, and check which side wins and what the next write contains.
 */
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/meta/meta.h"
#include "storage/storage.h"
#include "support/fixture.h"
#include "sys/faults.h"

namespace {

namespace fs = std::filesystem;
namespace meta = storage::meta;
using base::datetime::DateTime;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Gives expected times the +08:00 offset that the texts in meta.txt carry: 1'714'528'800 is 02:00
// UTC on 2024-05-01 and appears there as 10:00:00+08:00.
DateTime at(std::int64_t seconds) { return base::datetime::at_offset({seconds, 0}, 8 * 3600); }

// Returns void because ASSERT_NE leaves the function with a bare return.
void set_write_time(const fs::path& file, std::int64_t seconds) {
    const std::uint64_t ticks = base::datetime::to_file_time({seconds, 0});
    // FILE_WRITE_ATTRIBUTES is the right that SetFileTime needs, and the backup flag lets a folder
    // be opened like a file.
    HANDLE h = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // FILETIME takes the 64-bit tick count in two halves: the first cast keeps the low 32 bits,
    // the shift brings down the high ones.
    FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
    CloseHandle(h);
}

// Holds a file open the way another program might.
class HeldOpen {
public:
    // The share flags decide what others may do while the object lives: 0 refuses other opens for
    // reading, writing or deleting, FILE_SHARE_READ lets others read but neither write nor replace
    // the file.
    HeldOpen(const fs::path& file, DWORD access, DWORD share)
        : h_(CreateFileW(file.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~HeldOpen() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    [[nodiscard]] bool ok() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

class MetaStore : public ::testing::Test {
protected:
    void SetUp() override {
        // Error texts are compared in English below, so the language is set before anything can
        // fail.
        i18n::set_ui_language(1);
        auto opened = storage::open_storage(dir.path());
        ASSERT_TRUE(opened.ok());
        store = std::move(opened).value();
    }
    void TearDown() override {
        // An assertion can end a test while a fault is armed; clearing it here keeps it away from
        // the removal of the folder and from the next test.
        sys::faults::disarm();
        i18n::set_ui_language(0);
    }
    fs::path file(std::string_view relative) { return dir / relative; }
    std::string meta_text() { return read_file(dir / "meta.txt"); }

    // Declared before store, so the handle is destroyed first and the folder after it.
    TempDir dir;
    storage::Storage store;
};

TEST_F(MetaStore, NoFileNoEntriesAndTheFirstWriteCreatesIt) {
    EXPECT_FALSE(meta::meta_get(store, "topics/A.txt"));
    EXPECT_FALSE(meta::doc_meta(store, file("topics/A.txt")));
    EXPECT_FALSE(meta::memo_meta(store, file("memos/m.txt")));
    // Three lookups have run by now, and none of them may leave a file behind.
    EXPECT_FALSE(testing_support::exists(dir / "meta.txt"));
    // The arguments after the path are scroll_line, modified and closed; the unset closed gets no
    // line in the file.
    ASSERT_TRUE(meta::meta_put(store, file("topics/A.txt"), 3, at(1'714'528'800), std::nullopt).ok());
    EXPECT_EQ(
        meta_text(),
        "schema = 2\n\n[\"topics/A.txt\"]\nmodified = \"2024-05-01T10:00:00+08:00\"\nscroll_line = 3\n");
    EXPECT_FALSE(testing_support::exists(dir / "meta.tmp"));
}

TEST_F(MetaStore, PutsChangeOnlyTheirOwnFields) {
    const fs::path memo = file("memos/m.txt");
    ASSERT_TRUE(meta::memo_meta_put(store, memo, 5, at(100)).ok());
    // An unset argument clears its field rather than leaving it alone: the 5 stored by
    // memo_meta_put goes, while last_viewed, for which meta_put has no argument, stays at 100.
    ASSERT_TRUE(meta::meta_put(store, memo, std::nullopt, std::nullopt, at(200)).ok());
    auto entry = meta::meta_get(store, "memos/m.txt");
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry, (meta::MetaEntry{std::nullopt, std::nullopt, at(200), at(100)}));

    // All three unset keeps last_viewed…
    ASSERT_TRUE(meta::meta_put(store, memo, std::nullopt, std::nullopt, std::nullopt).ok());
    EXPECT_EQ(meta::meta_get(store, "memos/m.txt"),
              (meta::MetaEntry{std::nullopt, std::nullopt, std::nullopt, at(100)}));
    // …and without it the entry is gone from the file.
    const fs::path topic = file("topics/T.txt");
    ASSERT_TRUE(meta::meta_put(store, topic, 1, std::nullopt, std::nullopt).ok());
    ASSERT_TRUE(meta::meta_put(store, topic, std::nullopt, std::nullopt, std::nullopt).ok());
    EXPECT_FALSE(meta::meta_get(store, "topics/T.txt"));
    EXPECT_EQ(meta_text().find("topics/T.txt"), std::string::npos);
}

TEST_F(MetaStore, DocAndMemoViewsFillInTheFileTime) {
    write_file(file("topics/A.txt"), "a");
    // The two write times differ from each other and from the stored times 50 to 80, so each
    // expected value shows where it came from.
    set_write_time(file("topics/A.txt"), 1'600'000'000);
    write_file(file("memos/m.txt"), "m");
    set_write_time(file("memos/m.txt"), 1'500'000'000);

    // There is no entry yet; this variant still answers, with the file's write time as modified.
    EXPECT_EQ(meta::doc_meta_or_default(store, file("topics/A.txt")),
              (meta::MetaEntry{std::nullopt, at(1'600'000'000), std::nullopt, std::nullopt}));

    ASSERT_TRUE(meta::meta_put(store, file("topics/A.txt"), 4, std::nullopt, at(50)).ok());
    ASSERT_TRUE(meta::memo_meta_put(store, file("topics/A.txt"), 4, at(60)).ok());
    // doc_meta leaves last_viewed unset and takes the file time for modified.
    EXPECT_EQ(meta::doc_meta(store, file("topics/A.txt")),
              (meta::MetaEntry{4, at(1'600'000'000), at(50), std::nullopt}));

    // The stored modified time 70 must not show in the memo view: without last_viewed its time is
    // the file's own, 1'500'000'000.
    ASSERT_TRUE(meta::meta_put(store, file("memos/m.txt"), 2, at(70), std::nullopt).ok());
    auto memo = meta::memo_meta(store, file("memos/m.txt"));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->scroll_line, 2u);
    EXPECT_EQ(memo->time, at(1'500'000'000));
    // Once last_viewed is set it wins over the file time, and the unset scroll_line clears the 2.
    ASSERT_TRUE(meta::memo_meta_put(store, file("memos/m.txt"), std::nullopt, at(80)).ok());
    memo = meta::memo_meta(store, file("memos/m.txt"));
    ASSERT_TRUE(memo);
    EXPECT_FALSE(memo->scroll_line);
    EXPECT_EQ(memo->time, at(80));
}

TEST_F(MetaStore, AnOutsideEditIsSeenAtTheNextAccess) {
    ASSERT_TRUE(meta::meta_put(store, file("topics/A.txt"), 1, std::nullopt, std::nullopt).ok());
    EXPECT_EQ(meta::meta_get(store, "topics/A.txt")->scroll_line, 1u);
    // Bare keys in the brackets and no schema line: the reader takes this form too, although
    // writes quote the keys.
    write_file(dir / "meta.txt", "[topics/A.txt]\nscroll_line = 9\n[topics/B.txt]\nscroll_line = 2\n");
    // Older than the time the store last saw, so the edit has to be noticed even though the file
    // does not look newer.
    set_write_time(dir / "meta.txt", 1'000'000'000);
    EXPECT_EQ(meta::meta_get(store, "topics/A.txt")->scroll_line, 9u);
    EXPECT_EQ(meta::meta_get(store, "topics/B.txt")->scroll_line, 2u);
    // Another change of the file: seen again without any write of ours.
    write_file(dir / "meta.txt", "[topics/B.txt]\nscroll_line = 3\n");
    set_write_time(dir / "meta.txt", 1'000'000'100);
    EXPECT_FALSE(meta::meta_get(store, "topics/A.txt"));
    EXPECT_EQ(meta::meta_get(store, "topics/B.txt")->scroll_line, 3u);
}

TEST_F(MetaStore, AFailedWriteKeepsTheChangeInMemory) {
    write_file(dir / "meta.txt", "[topics/A.txt]\nscroll_line = 1\n");
    set_write_time(dir / "meta.txt", 1'000'000'000);
    std::string error;
    {
        // Readable, but it can be neither replaced nor written.
        HeldOpen held(dir / "meta.txt", GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(held.ok());
        auto put = meta::meta_put(store, file("topics/B.txt"), 2, std::nullopt, std::nullopt);
        ASSERT_FALSE(put.ok());
        error = put.error().text();
        meta::meta_forget(store, file("topics/A.txt"));  // its error is dropped
    }
    // rfind at position 0 tests for a prefix; the system's cause after the last colon is left
    // open.
    EXPECT_EQ(error.rfind("Failed to write file: " + base::utf8::quoted_path(dir / "meta.txt") + ": ", 0), 0u)
        << error;
    EXPECT_EQ(read_file(dir / "meta.txt"), "[topics/A.txt]\nscroll_line = 1\n");
    // An equal text could also come from a rewrite; the unchanged write time shows that the file
    // was left alone.
    EXPECT_EQ(storage::file_write_time(dir / "meta.txt"), base::datetime::to_file_time({1'000'000'000, 0}));
    // Memory wins here: A is gone and B is present, the reverse of what the file still says.
    EXPECT_FALSE(meta::meta_get(store, "topics/A.txt"));
    EXPECT_EQ(meta::meta_get(store, "topics/B.txt")->scroll_line, 2u);
    // The next successful write carries both changes.
    ASSERT_TRUE(meta::meta_put(store, file("topics/C.txt"), 3, std::nullopt, std::nullopt).ok());
    EXPECT_EQ(meta_text(),
              "schema = 2\n\n[\"topics/B.txt\"]\nscroll_line = 2\n\n[\"topics/C.txt\"]\nscroll_line = 3\n");
}

TEST_F(MetaStore, ForgetAndRenameWriteOnlyWhenThereWasAnEntry) {
    meta::meta_forget(store, file("topics/none.txt"));
    meta::meta_rename_key(store, file("topics/none.txt"), file("topics/other.txt"));
    EXPECT_FALSE(testing_support::exists(dir / "meta.txt"));

    ASSERT_TRUE(meta::meta_put(store, file("topics/old.txt"), 1, std::nullopt, std::nullopt).ok());
    ASSERT_TRUE(meta::meta_put(store, file("topics/new.txt"), 2, at(5), std::nullopt).ok());
    // The moved entry replaces the one under the new name as a whole: both the scroll_line 2 and
    // the modified time of new.txt go, and nothing is merged.
    meta::meta_rename_key(store, file("topics/old.txt"), file("topics/new.txt"));
    EXPECT_EQ(meta_text(), "schema = 2\n\n[\"topics/new.txt\"]\nscroll_line = 1\n");
    // Renaming to the same name must not drop the entry, as storing it and then erasing the old
    // key would.
    meta::meta_rename_key(store, file("topics/new.txt"), file("topics/new.txt"));
    EXPECT_EQ(meta::meta_get(store, "topics/new.txt")->scroll_line, 1u);
    meta::meta_forget(store, file("topics/new.txt"));
    // Forgetting the last entry leaves a file with just the schema line instead of deleting it.
    EXPECT_EQ(meta_text(), "schema = 2\n");
}

TEST_F(MetaStore, UpdateWritesOnceOrNotAtAll) {
    // The callback's result says whether it changed something; false skips the write, so no file
    // appears.
    auto unchanged = meta::meta_update(store, [](meta::MetaEntries&) { return false; });
    EXPECT_TRUE(unchanged.ok());
    EXPECT_FALSE(testing_support::exists(dir / "meta.txt"));
    auto changed = meta::meta_update(store, [](meta::MetaEntries& entries) {
        entries["diary/2024/05/2024-05-01.txt"].scroll_line = 1;
        entries["memos/x.txt"].last_viewed = at(0);
        return true;
    });
    ASSERT_TRUE(changed.ok());
    EXPECT_EQ(meta_text(),
              "schema = 2\n\n[\"diary/2024/05/2024-05-01.txt\"]\nscroll_line = 1\n\n[\"memos/x.txt\"]\n"
              "last_viewed = \"1970-01-01T08:00:00+08:00\"\n");
}

// A change of one entry keeps its other fields and writes only when it
// changed something; the hand-written file shows whether it was rewritten.
TEST_F(MetaStore, UpdateEntryWritesOnlyAChangedEntry) {
    // Lacks the schema line that a write puts on top, so a needless rewrite would show even if the
    // entries were equal.
    const std::string by_hand =
        "[\"topics/工作.txt\"]\nclosed = \"1970-01-01T08:00:50+08:00\"\nscroll_line = 4\n";
    write_file(dir / "meta.txt", by_hand);
    const fs::path topic = file("topics/工作.txt");
    struct Case {
        const char* what;
        fs::path file;
        std::function<void(meta::MetaEntry&)> change;
    };
    const Case unchanged[] = {
        {"the stored value again", topic, [](meta::MetaEntry& e) { e.scroll_line = 4; }},
        {"nothing set on a file without an entry", file("memos/m.txt"), [](meta::MetaEntry&) {}},
        {"a field cleared that was not there", file("memos/m.txt"),
         [](meta::MetaEntry& e) { e.last_viewed.reset(); }},
    };
    for (const Case& c : unchanged) {
        ASSERT_TRUE(meta::update_entry(store, c.file, c.change).ok()) << c.what;
        EXPECT_EQ(meta_text(), by_hand) << c.what;
    }
    // The callback was handed an empty entry for a path that had none; leaving it empty must not
    // create one.
    EXPECT_FALSE(meta::meta_get(store, "memos/m.txt"));

    // 100 seconds after the epoch is 08:01:40 at +08:00. The two other fields survive, and the
    // schema line shows that a write took place.
    ASSERT_TRUE(meta::update_entry(store, topic, [](meta::MetaEntry& e) { e.modified = at(100); }).ok());
    EXPECT_EQ(meta_text(),
              "schema = 2\n\n[\"topics/工作.txt\"]\nmodified = \"1970-01-01T08:01:40+08:00\"\n"
              "closed = \"1970-01-01T08:00:50+08:00\"\nscroll_line = 4\n");
    ASSERT_TRUE(
        meta::update_entry(store, file("memos/m.txt"), [](meta::MetaEntry& e) { e.scroll_line = 0; }).ok());
    // Zero is a line number and not the unset value, so the entry has a field and is kept.
    EXPECT_EQ(meta::meta_get(store, "memos/m.txt")->scroll_line, 0u);
}

TEST_F(MetaStore, RekeysAMovedTopicAndItsSubtree) {
    // The files still lie at the old place while the keys are changed. No file is made for
    // topics/A.txt itself, yet its key has to move.
    write_file(file("topics/A/B.txt"), "");
    write_file(file("topics/A/Closed/2024/Q1/C.txt"), "");
    write_file(file("topics/A/B/assets/x.txt"), "");
    ASSERT_TRUE(meta::meta_update(store, [](meta::MetaEntries& e) {
                    e["topics/A.txt"].scroll_line = 1;
                    e["topics/A/B.txt"].scroll_line = 2;
                    e["topics/A/Closed/2024/Q1/C.txt"].scroll_line = 3;
                    e["topics/A/B/assets/x.txt"].scroll_line = 4;
                    e["topics/X/N.txt"].scroll_line = 5;  // replaced by the moved A
                    e["topics/Other.txt"].scroll_line = 6;
                    return true;
                }).ok());
    // The prefix topics/A becomes topics/X/N, so topics/A/B.txt turns into topics/X/N/B.txt, and
    // deeper keys follow in the same way. The key below assets keeps its old name.
    meta::meta_rekey_moved_topic(store, dir / "topics", dir / "topics/X", "A", "N");
    EXPECT_EQ(meta_text(),
              "schema = 2\n\n[\"topics/A/B/assets/x.txt\"]\nscroll_line = "
              "4\n\n[\"topics/Other.txt\"]\nscroll_line = 6\n"
              "\n[\"topics/X/N.txt\"]\nscroll_line = 1\n\n[\"topics/X/N/B.txt\"]\nscroll_line = 2\n\n"
              "[\"topics/X/N/Closed/2024/Q1/C.txt\"]\nscroll_line = 3\n");
}

TEST_F(MetaStore, ResetMakesTheNextAccessReadTheFile) {
    ASSERT_TRUE(meta::meta_put(store, file("a.txt"), 1, std::nullopt, std::nullopt).ok());
    EXPECT_TRUE(meta::meta_get(store, "a.txt"));  // loaded again after the write
    std::error_code ec;
    fs::remove(dir / "meta.txt", ec);
    meta::reset_cache(*store.meta);
    EXPECT_FALSE(meta::meta_get(store, "a.txt"));
}

TEST_F(MetaStore, CopiesOfAHandleShareTheStore) {
    storage::Storage copy = store;
    ASSERT_TRUE(meta::meta_put(store, file("a.txt"), 1, std::nullopt, std::nullopt).ok());
    EXPECT_EQ(meta::meta_get(copy, "a.txt")->scroll_line, 1u);
    auto reopened = storage::open_storage(dir.path());
    ASSERT_TRUE(reopened.ok());
    // A second open of the same folder makes a separate store, and the two agree through the file:
    // the new one loads what the first has written.
    EXPECT_NE(reopened->meta, store.meta);
    EXPECT_EQ(meta::meta_get(*reopened, "a.txt")->scroll_line, 1u);
}

// The migration worker empties the cache from its own thread; every access
// of the UI thread then reads the file again and sees what it holds.
TEST_F(MetaStore, ResetFromAnotherThreadMakesReadsGoToTheFile) {
    // Each scroll_line equals the number in its key, so the reading loop can tell a wrong entry
    // from the right one.
    ASSERT_TRUE(meta::meta_update(store, [](meta::MetaEntries& entries) {
                    for (std::uint32_t i = 0; i < 200; ++i)
                        entries["t/" + std::to_string(i) + ".txt"].scroll_line = i;
                    return true;
                }).ok());
    std::atomic<bool> done{false};
    std::thread resetter([&] {
        while (!done.load()) meta::reset_cache(*store.meta);
    });
    // Counted instead of asserted: a fatal assertion would return while the thread is still
    // joinable, and the destructor of std::thread would then end the program.
    int missing = 0;
    for (std::uint32_t round = 0; round < 5; ++round) {
        for (std::uint32_t i = 0; i < 200; ++i) {
            const auto entry = meta::meta_get(store, "t/" + std::to_string(i) + ".txt");
            if (!entry || entry->scroll_line != i) ++missing;
        }
    }
    // Has to come before join, because the thread loops until it sees the flag.
    done.store(true);
    resetter.join();
    EXPECT_EQ(missing, 0);
}

TEST_F(MetaStore, AHandleMadeByHandHasAStoreOfItsOwn) {
    // A default-made handle already brings a store and needs just a root; its write reaches the
    // fixture's store by way of the file.
    storage::Storage by_hand;
    by_hand.root = dir.path();
    ASSERT_NE(by_hand.meta, nullptr);
    EXPECT_NE(by_hand.meta, store.meta);
    ASSERT_TRUE(meta::meta_put(by_hand, file("a.txt"), 1, std::nullopt, std::nullopt).ok());
    EXPECT_EQ(meta::meta_get(store, "a.txt")->scroll_line, 1u);
}

// An unreadable meta.txt is never written over: it is moved to a free name
// beside it and the store starts empty.
TEST_F(MetaStore, AnUnreadableFileIsMovedAsideBeforeTheNextWrite) {
    // In UTF-8 0xE9 opens a three-byte sequence, but a newline follows, so the text cannot be
    // decoded. The well-formed entry before it is not used either.
    const std::string garbage = "[a.txt]\nscroll_line = 1\ncaf\xE9\n";
    write_file(dir / "meta.txt", garbage);
    write_file(dir / "meta.unreadable.txt", "older");
    EXPECT_FALSE(meta::meta_get(store, "a.txt"));
    EXPECT_EQ(read_file(dir / "meta.txt"), garbage);  // reading alone moves nothing
    ASSERT_TRUE(meta::meta_put(store, file("b.txt"), 2, std::nullopt, std::nullopt).ok());
    EXPECT_EQ(read_file(dir / "meta.unreadable.txt"), "older");
    EXPECT_EQ(read_file(dir / "meta.unreadable-2.txt"), garbage);
    EXPECT_EQ(meta_text(), "schema = 2\n\n[\"b.txt\"]\nscroll_line = 2\n");

    // A folder in its place goes aside the same way, with what it holds.
    fs::remove(dir / "meta.txt");
    write_file(dir / "meta.txt/inside.txt", "kept");
    meta::reset_cache(*store.meta);
    ASSERT_TRUE(meta::meta_put(store, file("c.txt"), 3, std::nullopt, std::nullopt).ok());
    // The plain name and -2 are taken by now, hence -3.
    EXPECT_EQ(read_file(dir / "meta.unreadable-3.txt/inside.txt"), "kept");
    EXPECT_EQ(meta_text(), "schema = 2\n\n[\"c.txt\"]\nscroll_line = 3\n");
}

// A meta.txt that is there but cannot be opened or read just now (another
// program holds it without sharing, a passing fault) is not unreadable:
// nothing is set aside or written over it, and once it reads, its entries
// are all there.
TEST_F(MetaStore, AFileThatCannotBeReadNowIsReadOnceItCan) {
    const std::string text = "[a.txt]\nscroll_line = 1\n";
    // Runs one kind of obstacle: hold starts it, release ends it, and cause is the system code
    // that the failed put must report. A read, a put and a forget are tried in between.
    const auto expect_tried_again = [&](const char* how, DWORD cause, const std::function<void()>& hold,
                                        const std::function<void()>& release) {
        SCOPED_TRACE(how);
        write_file(dir / "meta.txt", text);
        // Without the reset, entries loaded in the round before could answer and the obstacle
        // would not be met.
        meta::reset_cache(*store.meta);
        hold();
        EXPECT_FALSE(meta::meta_get(store, "a.txt"));
        auto put = meta::meta_put(store, file("b.txt"), 2, std::nullopt, std::nullopt);
        ASSERT_FALSE(put.ok());
        EXPECT_EQ(put.error().text(), "Failed to write file: " + base::utf8::quoted_path(dir / "meta.txt") +
                                          ": " + base::os_error_text(cause));
        // Gives no result to check; that it had no effect shows after release, when a.txt is still
        // there.
        meta::meta_forget(store, file("a.txt"));
        release();
        EXPECT_EQ(read_file(dir / "meta.txt"), text);
        EXPECT_FALSE(testing_support::exists(dir / "meta.unreadable.txt"));
        ASSERT_TRUE(meta::meta_get(store, "a.txt"));
        EXPECT_EQ(meta::meta_get(store, "a.txt")->scroll_line, 1u);
        // Unlike a put whose write fails after the entries were loaded, this one is not remembered
        // once the file can be read.
        EXPECT_FALSE(meta::meta_get(store, "b.txt"));
        ASSERT_TRUE(meta::meta_put(store, file("b.txt"), 2, std::nullopt, std::nullopt).ok());
        EXPECT_EQ(meta_text(),
                  "schema = 2\n\n[\"a.txt\"]\nscroll_line = 1\n\n[\"b.txt\"]\nscroll_line = 2\n");
    };

    // Lives outside the lambdas because one opens the handle and another closes it.
    std::unique_ptr<HeldOpen> held;
    expect_tried_again(
        "held by another handle", ERROR_SHARING_VIOLATION,
        [&] {
            held = std::make_unique<HeldOpen>(dir / "meta.txt", GENERIC_READ | GENERIC_WRITE, 0);
            ASSERT_TRUE(held->ok());
        },
        [&] { held.reset(); });
    struct Fault {
        const char* how;
        sys::faults::Op op;
        DWORD code;
    };
    const Fault faults[] = {
        {"every open fails with a sharing violation", sys::faults::Op::open, ERROR_SHARING_VIOLATION},
        {"every open is refused", sys::faults::Op::open, ERROR_ACCESS_DENIED},
        {"every open says there is no such file", sys::faults::Op::open, ERROR_FILE_NOT_FOUND},
        {"every read fails", sys::faults::Op::read, ERROR_CRC},
    };
    for (const Fault& f : faults) {
        expect_tried_again(
            f.how, f.code,
            [&] {
                // From the first matching call on, each one fails until disarm, so trying again
                // inside the store cannot get past the fault.
                sys::faults::arm({{.op = f.op,
                                   .fail_call = 1,
                                   .and_later = true,
                                   .error = {static_cast<int>(f.code), std::system_category()}}});
            },
            [] { sys::faults::disarm(); });
    }
}

// A read that says the file is not there, while it is, must not make the
// next write replace it: that write fails, and the next one reads the file.
TEST_F(MetaStore, AFileThatReadsAsMissingWhileThereIsNotWrittenOver) {
    const std::string text = "[a.txt]\nscroll_line = 1\n";
    write_file(dir / "meta.txt", text);
    // Without and_later a single open fails and the next one works, so a store that believed the
    // answer would be able to write over the file.
    sys::faults::arm({{.op = sys::faults::Op::open,
                       .fail_call = 1,
                       .error = {ERROR_PATH_NOT_FOUND, std::system_category()}}});
    EXPECT_FALSE(meta::meta_put(store, file("b.txt"), 2, std::nullopt, std::nullopt).ok());
    EXPECT_EQ(read_file(dir / "meta.txt"), text);
    // The fault is spent, so this put loads a.txt from the file and adds b.txt to it.
    ASSERT_TRUE(meta::meta_put(store, file("b.txt"), 2, std::nullopt, std::nullopt).ok());
    sys::faults::disarm();
    EXPECT_FALSE(testing_support::exists(dir / "meta.unreadable.txt"));
    EXPECT_EQ(meta_text(), "schema = 2\n\n[\"a.txt\"]\nscroll_line = 1\n\n[\"b.txt\"]\nscroll_line = 2\n");
}

TEST_F(MetaStore, FileTimeLocal) {
    write_file(file("x.txt"), "x");
    set_write_time(file("x.txt"), 1'714'528'800);
    EXPECT_EQ(meta::file_time_local(file("x.txt")), at(1'714'528'800));
    // A missing file gives the current time instead of an error. The exact value cannot be known,
    // so it is checked against a moment taken just before.
    const auto before = base::datetime::now();
    const auto missing = meta::file_time_local(file("missing.txt"));
    EXPECT_GE(base::datetime::to_instant(missing).seconds, before.seconds);
    EXPECT_EQ(missing.offset_seconds, 8 * 3600);
}

}  // namespace
