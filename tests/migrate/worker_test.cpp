// The migration worker run on this thread, on folders made by each test:
// the messages it sends and both trees afterwards, for every outcome.

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "storage/meta/meta_store.h"
#include "storage/migrate/migrate.h"
#include "support/env_guard.h"
#include "support/fixture.h"
#include "sys/faults.h"
#include "sys/fs.h"
#include "sys/handle.h"

namespace fs = std::filesystem;
using storage::MigrationCopied;
using storage::MigrationFinished;
using storage::MigrationMsg;
using storage::MigrationProgress;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

// Relative path (with '/') to bytes.
using Tree = std::map<std::string, std::string>;

// The nine files cover what a move could get wrong: Chinese and spaced names, bytes that are not
// text, deep folders, a topic file beside a folder of the same name, and two files directly in the
// root. The map keeps its keys sorted, so comparing two trees does not depend on the order in
// which a folder is listed.
const Tree kNotes = {
    {"diary/2024/01/2024-01-02.txt", "第一天\n![](day.png)\n"},
    {"diary/2024/01/day.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, 'p')},
    {"topics/计划.txt", "# 计划\n"},
    {"topics/计划/子项.txt", "sub"},
    {"topics/Closed/2024/Q1/旧事.txt", "closed"},
    {"topics/assets/pic.png", "png"},
    {"memos/备忘 1.txt", "memo"},
    {"meta.txt", "\"topics/计划.txt\" = { modified = \"2024-01-02T10:00:00+08:00\" }\n"},
    {"nav.txt", "collapsed = []\n"},
};

void plant(const TempDir& dir, const std::string& base, const Tree& tree) {
    for (const auto& [relative, bytes] : tree) write_file(dir / (base + "/" + relative), bytes);
}

// Every file below `folder`, symbolic links included as what they show.
Tree read_tree(const fs::path& folder) {
    // Only regular files are entered, so empty folders do not show in a tree and the tests check
    // for those separately. Links to folders are not descended into. A folder that is missing sets
    // `ec`, which ends the loop and gives an empty tree instead of a throw.
    Tree out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            // The root is stripped and the separators become '/', so the keys have the same form
            // as those of kNotes and can be compared directly.
            out[base::utf8::from_path(it->path().lexically_relative(folder).generic_wstring())] =
                read_file(it->path());
        }
    }
    return out;
}

// The accessors rely on the last message being the Finished one, which migrate() checks. On an
// empty list `finished()` has no valid element to read.
struct Messages {
    std::vector<MigrationMsg> messages;

    [[nodiscard]] const MigrationFinished& finished() const {
        return std::get<MigrationFinished>(messages.back());
    }
    // A successful run gives a fixed text instead of an empty one, so a test can compare a single
    // string and a failed comparison prints the worker's real message.
    [[nodiscard]] std::string error() const {
        const auto* text = std::get_if<std::string>(&finished().result);
        return text ? *text : std::string("(no error)");
    }
    // Throws when the run failed, as the variant then holds the error text. Tests therefore assert
    // on `error()` first.
    [[nodiscard]] const MigrationCopied& copied() const {
        return std::get<MigrationCopied>(finished().result);
    }
    [[nodiscard]] std::vector<std::uint64_t> progress_done() const {
        std::vector<std::uint64_t> out;
        for (const MigrationMsg& m : messages) {
            if (const auto* p = std::get_if<MigrationProgress>(&m)) out.push_back(p->done);
        }
        return out;
    }
};

// The worker runs to its end before the first receive, so the channel has to hold all messages of
// a run. The sender is moved in, leaving this function none of its own: once the queue is drained,
// the receiver must report closed.
Messages migrate(const storage::Storage& from, const fs::path& to) {
    auto channel = base::make_channel<MigrationMsg>();
    storage::migrate_storage_worker({std::move(channel.sender), from, to});
    Messages run;
    for (;;) {
        auto got = channel.receiver.try_receive();
        if (got.status != base::ReceiveStatus::message) {
            EXPECT_EQ(got.status, base::ReceiveStatus::closed) << "the worker's sender outlived it";
            break;
        }
        run.messages.push_back(std::move(*got.message));
    }
    // EXPECT and the `if` stand in for ASSERT, which cannot be used in a function that returns a
    // value. The `if` keeps `back()` off an empty list.
    EXPECT_FALSE(run.messages.empty());
    if (!run.messages.empty()) {
        EXPECT_TRUE(std::holds_alternative<MigrationFinished>(run.messages.back())) << "Finished comes last";
        EXPECT_EQ(
            std::count_if(run.messages.begin(), run.messages.end(),
                          [](const MigrationMsg& m) { return std::holds_alternative<MigrationFinished>(m); }),
            1);
    }
    return run;
}

Messages migrate(const fs::path& from, const fs::path& to) { return migrate(storage::Storage{from}, to); }

// Whatever happened, no note is lost or cut short: each is whole in one of
// the two folders.
void expect_every_note_whole(const Tree& notes, const fs::path& old_root, const fs::path& new_root) {
    const Tree old_now = read_tree(old_root);
    const Tree new_now = read_tree(new_root);
    for (const auto& [relative, bytes] : notes) {
        const auto in_old = old_now.find(relative);
        const auto in_new = new_now.find(relative);
        // The bytes must match in full. A half-written copy in the new folder is accepted only
        // while the old file is still whole, and a note that is whole in both folders passes too.
        const bool whole = (in_old != old_now.end() && in_old->second == bytes) ||
                           (in_new != new_now.end() && in_new->second == bytes);
        EXPECT_TRUE(whole) << relative << " is missing or cut short";
    }
}

std::string quoted(const fs::path& path) { return base::utf8::quoted_path(path); }

// A failed ASSERT leaves the test early; the destructor still disarms, so a planned fault cannot
// reach the next test.
struct FaultGuard {
    ~FaultGuard() { sys::faults::disarm(); }
};

// The members are built in the order written, so `dir` must stay above the two roots made from it.
// Only the old root is filled; the new one does not exist yet, and the worker has to create it.
// Each test gets a fresh fixture, so no run sees the files of another.
class Migration : public ::testing::Test {
protected:
    testing_support::LanguageGuard english{1};
    TempDir dir;
    fs::path old_root = dir / "old";
    fs::path new_root = dir / "新目录";
    void SetUp() override { plant(dir, "old", kNotes); }
};

}  // namespace

TEST_F(Migration, MovesEveryFileWithItsTimesAndLeavesTheRestOfTheOldRoot) {
    write_file(old_root / "stray.txt", "not ours");
    // Folders without any file are not reached by copying or removing files. They must still go,
    // or `diary` would remain and fail the section check below.
    fs::create_directories(old_root / "diary/empty/deeper");
    const auto day = old_root / "diary/2024/01/2024-01-02.txt";
    // Taken before the run, because the old file is gone afterwards.
    const auto day_time = sys::write_time(day);
    ASSERT_TRUE(day_time.ok());
    // The cache is filled as if the old folder's metadata had been read, with one entry that
    // matches no note. After the move it must be empty and marked not loaded, or the storage would
    // go on using what it read from the old folder.
    auto store = std::make_shared<storage::meta::MetaStore>();
    store->cache.state = storage::meta::CacheState::loaded_with_time;
    store->cache.entries["x"] = {};

    const Messages run = migrate(storage::Storage{old_root, store}, new_root);

    ASSERT_EQ(run.error(), "(no error)");
    const std::uint64_t n = kNotes.size();
    EXPECT_EQ(run.copied().files, n);
    EXPECT_TRUE(run.copied().left.empty());
    EXPECT_FALSE(run.copied().delete_error);
    std::vector<std::uint64_t> expected(n);
    // For nine files the expected counts are 1 to 9, each once and in order, with no repeated
    // value.
    for (std::uint64_t i = 0; i < n; ++i) expected[i] = i + 1;
    EXPECT_EQ(run.progress_done(), expected);
    for (const MigrationMsg& m : run.messages) {
        if (const auto* p = std::get_if<MigrationProgress>(&m)) {
            EXPECT_EQ(p->total, n);
        }
    }

    EXPECT_EQ(read_tree(new_root), kNotes);
    EXPECT_EQ(sys::write_time(new_root / "diary/2024/01/2024-01-02.txt").value(), day_time.value());
    // The old sections are gone, the old root's other files stay.
    EXPECT_EQ(read_tree(old_root), (Tree{{"stray.txt", "not ours"}}));
    for (const char* section : {"diary", "topics", "memos"}) EXPECT_FALSE(sys::exists(old_root / section));
    EXPECT_EQ(store->cache.state, storage::meta::CacheState::not_loaded);
    EXPECT_TRUE(store->cache.entries.empty());
}

TEST_F(Migration, AnEmptyStorageFolderFinishesWithNoFilesAndTheSectionsMade) {
    TempDir empty;
    for (const char* section : {"diary", "topics", "memos"}) fs::create_directories(empty.path() / section);
    TempDir elsewhere;
    // Two levels are missing, so the worker must create parent folders as well.
    const fs::path target = elsewhere.path() / "not" / "there";
    const Messages run = migrate(empty.path(), target);
    ASSERT_EQ(run.error(), "(no error)");
    // The single message is Finished: with no files there is no progress to send. The new sections
    // cannot be a by-product of copying either, so the worker makes them itself.
    EXPECT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.copied().files, 0u);
    for (const char* section : {"diary", "topics", "memos"}) {
        EXPECT_FALSE(sys::exists(empty.path() / section));
        EXPECT_TRUE(sys::is_folder(target / section));
    }
}

TEST_F(Migration, RefusesTheSameFolderOneInsideItAndItsParentsHoweverSpelled) {
    const std::wstring root = old_root.native();
    // CharUpperBuffW changes the buffer in place, hence the copy. It gives a spelling that differs
    // from the root in case only, which names the same folder on Windows.
    std::wstring upper = root;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    std::wstring slashes = root;
    std::replace(slashes.begin(), slashes.end(), L'\\', L'/');
    const std::string same = "The new folder is the same as the current one; nothing to migrate";
    const std::string inside = "The new folder cannot be inside the current storage folder";
    const std::string parent = "The new folder cannot be a parent of the current storage folder";
    // Each target is judged by the folder it names and not by its letters: `root\.\diary\..` leads
    // back to the root and counts as the same, not as inside. The last entry cuts the final
    // component off the upper-case root and leaves its parent with a trailing backslash. `error`
    // is a reference, so the three texts must outlive the array.
    const struct {
        fs::path target;
        const std::string& error;
    } cases[] = {
        {root, same},
        {upper, same},
        {root + L"\\", same},
        {root + L"\\\\", same},
        {L"\\\\?\\" + root, same},
        {slashes, same},
        {root + L"\\.\\diary\\..", same},
        {root + L"\\diary", inside},
        {upper + L"\\not\\yet\\there", inside},
        {L"\\\\?\\" + root + L"\\new", inside},
        {dir.path(), parent},
        {upper.substr(0, upper.rfind(L'\\')) + L"\\", parent},
    };
    for (const auto& c : cases) {
        const Messages run = migrate(old_root, c.target);
        EXPECT_EQ(run.error(), c.error) << base::utf8::from_path(c.target);
        EXPECT_EQ(run.messages.size(), 1u);
    }
    EXPECT_EQ(read_tree(old_root), kNotes);
    // A tree lists files only, so folders made before the refusal would not show in the comparison
    // above. These two are the ones such a run would have left.
    EXPECT_FALSE(sys::exists(old_root / "new"));
    EXPECT_FALSE(sys::exists(old_root / "not"));
}

TEST_F(Migration, ARefusedFolderIsToldInChinese) {
    // Laid over the fixture's English guard and destroyed before it, so the languages are restored
    // in reverse order.
    testing_support::LanguageGuard chinese{0};
    EXPECT_EQ(migrate(old_root, old_root).error(), "新目录与当前目录相同，无需迁移");
}

TEST_F(Migration, AFolderBesideTheRootWithTheSameStartIsNotInsideIt) {
    // "old" and "old-2" share their first letters, not a component.
    const Messages run = migrate(old_root, dir / "old-2");
    EXPECT_EQ(run.error(), "(no error)");
    EXPECT_EQ(read_tree(dir / "old-2"), kNotes);
}

TEST_F(Migration, AFileAlreadyInTheTargetStopsTheRunBeforeAnyCopy) {
    // The copy starts with the diary, so a conflict found only on reaching this memo would leave
    // diary files behind. The new tree holding nothing but "theirs" shows that all targets are
    // checked before the first copy.
    write_file(dir / "新目录/memos/备忘 1.txt", "theirs");
    const Messages run = migrate(old_root, new_root);
    EXPECT_EQ(run.error(), "A file with the same name already exists in the destination: " +
                               quoted(new_root / L"memos" / L"备忘 1.txt") +
                               "\nMigration aborted; resolve the conflict first");
    EXPECT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(read_tree(new_root), (Tree{{"memos/备忘 1.txt", "theirs"}}));
    EXPECT_EQ(read_tree(old_root), kNotes);
}

TEST_F(Migration, FailuresBeforeEveryFileIsCopiedLeaveTheOldFolderComplete) {
    FaultGuard guard;
    const std::error_code full{ERROR_DISK_FULL, std::system_category()};
    const std::string disk_full = base::error_code_text(full);
    // `copies_before` is the number of files that get through before the fault. Failing the third
    // copy leaves 2 and failing the fourth leaves 3, while the folder and listing faults strike
    // before any copy and leave 0.
    const struct {
        const char* name;
        sys::faults::Plan plan;
        std::uint64_t copies_before;
        std::string error_start;
    } cases[] = {
        {"copy", {sys::faults::Op::copy, 3}, 2, "Copy failed: "},
        {"disk fills", {sys::faults::Op::copy, 4, true, UINT64_MAX, full}, 3, "Copy failed: "},
        {"folder", {sys::faults::Op::create_folder, 1}, 0, "Failed to create the destination folder: "},
        {"listing", {sys::faults::Op::list, 3}, 0, "Failed to read the folder: "},
    };
    for (const auto& c : cases) {
        // A new target for each case, so the files counted in it come from this run alone.
        TempDir target;
        sys::faults::arm({c.plan});
        const Messages run = migrate(old_root, target.path());
        sys::faults::disarm();
        SCOPED_TRACE(c.name);
        std::string start = c.error_start;
        // The first file's folder, the first one the copy makes.
        if (c.plan.op == sys::faults::Op::create_folder)
            start += quoted(target.path() / L"diary" / L"2024" / L"01");
        EXPECT_EQ(run.error().rfind(start, 0), 0u) << run.error();
        // One message after each copy made.
        EXPECT_LE(run.progress_done().size(), c.copies_before);
        EXPECT_EQ(read_tree(old_root), kNotes);
        // The count is exact: the file whose copy failed may not leave a partial file under its
        // name.
        EXPECT_EQ(read_tree(target.path()).size(), c.copies_before);
        expect_every_note_whole(kNotes, old_root, target.path());
    }
    TempDir target;
    // The very first copy fails with a chosen code, to check that the message carries both paths,
    // joined by the arrow, and the system's text for that code.
    sys::faults::arm({{sys::faults::Op::copy, 1, true, UINT64_MAX, full}});
    const Messages run = migrate(old_root, target.path());
    EXPECT_NE(run.error().find(" → "), std::string::npos);
    EXPECT_NE(run.error().find(disk_full), std::string::npos) << run.error();
}

TEST_F(Migration, AFileThatCannotBeReadIsACopyFailure) {
    const fs::path memo = old_root / L"memos" / L"备忘 1.txt";
    // Share mode 0 keeps others from opening the memo even for reading, so its copy fails while
    // the files before it may already have been copied.
    sys::UniqueKernelHandle held(
        CreateFileW(memo.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    const Messages run = migrate(old_root, new_root);
    EXPECT_EQ(run.error().rfind(
                  "Copy failed: " + quoted(memo) + " → " + quoted(new_root / L"memos" / L"备忘 1.txt"), 0),
              0u)
        << run.error();
    // The handle must be closed before the trees are read, or `read_file` would be shut out of the
    // memo just as the worker was.
    held.reset();
    EXPECT_EQ(read_tree(old_root), kNotes);
    expect_every_note_whole(kNotes, old_root, new_root);
}

TEST_F(Migration, AFailedRemovalStillMovesAndNamesWhatWasLeft) {
    FaultGuard guard;
    // The second file of the order: the day's image.
    sys::faults::arm({{sys::faults::Op::remove, 2}});
    const Messages run = migrate(old_root, new_root);
    sys::faults::disarm();
    ASSERT_EQ(run.error(), "(no error)");
    const MigrationCopied& copied = run.copied();
    EXPECT_EQ(copied.files, kNotes.size());
    EXPECT_EQ(read_tree(new_root), kNotes);
    const Tree old_now = read_tree(old_root);
    // An ASSERT, because the lines below take the first entry of this tree and need it to exist.
    ASSERT_EQ(old_now.size(), 1u);
    // The tree's key uses '/', while the worker reports native paths; `make_preferred` turns the
    // separators into backslashes so the two can be compared.
    const fs::path left = old_root / fs::path(base::utf8::to_path(old_now.begin()->first)).make_preferred();
    ASSERT_TRUE(copied.delete_error);
    // The plan names no error code of its own, and the fault then shows up as access denied.
    EXPECT_EQ(*copied.delete_error, "Failed to delete the old file: " + quoted(left) + ": " +
                                        base::error_code_text({ERROR_ACCESS_DENIED, std::system_category()}));
    EXPECT_EQ(copied.left, std::vector<fs::path>{left});
    // Only the folders that hold it stay; the other sections are gone.
    for (const char* section : {"diary", "topics", "memos"}) {
        // The '/' is part of the prefix, so a section matches only as a whole first component of
        // the path.
        const bool holds = old_now.begin()->first.rfind(std::string(section) + "/", 0) == 0;
        EXPECT_EQ(sys::exists(old_root / section), holds) << section;
    }
    expect_every_note_whole(kNotes, old_root, new_root);
}

TEST_F(Migration, AFileHeldOpenIsLeftInTheOldFolderAndNamed) {
    const fs::path topic = old_root / L"topics" / L"计划.txt";
    // Readable, so it copies; not shared for deletion, so it stays.
    sys::UniqueKernelHandle held(
        CreateFileW(topic.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    const Messages run = migrate(old_root, new_root);
    held.reset();
    ASSERT_EQ(run.error(), "(no error)");
    EXPECT_EQ(read_tree(new_root), kNotes);
    ASSERT_TRUE(run.copied().delete_error);
    // Only the start is compared; the system's own reason follows the path.
    EXPECT_EQ(run.copied().delete_error->rfind("Failed to delete the old file: " + quoted(topic), 0), 0u);
    EXPECT_EQ(run.copied().left, std::vector<fs::path>{topic});
    EXPECT_EQ(read_tree(old_root), (Tree{{"topics/计划.txt", "# 计划\n"}}));
}

TEST(MigrationLinks, CopiesWhatLinksShowAndRemovesOnlyTheLinks) {
    // The links are prepared outside the test, which fails when the variable is absent or is not
    // an absolute Unix path.
    const char* value = std::getenv("VELLORAN_TEST_LINKS");
    ASSERT_TRUE(value != nullptr && *value == '/') << "VELLORAN_TEST_LINKS names the link fixtures";
    // Wine maps drive Z: to the Unix root, so a value like `/tmp/links` becomes `Z:\tmp\links`.
    std::string text = std::string("Z:") + value;
    std::replace(text.begin(), text.end(), '/', '\\');
    const fs::path base = base::utf8::to_path(text);
    TempDir target;
    const Messages run = migrate(base / L"old", target.path());
    ASSERT_EQ(run.error(), "(no error)");
    // The loop is entered once; the linked days are copied as files.
    EXPECT_EQ(read_tree(target.path()),
              (Tree{{"topics/A.txt", "a"}, {"topics/A/B.txt", "b"}, {"diary/linked/2024-01-01.txt", "far"}}));
    // What the link pointed to is untouched. Windows removes the link
    // itself; Wine refuses to, and then it is named as left.
    EXPECT_EQ(read_tree(base / L"outside"), (Tree{{"days/2024-01-01.txt", "far"}}));
    const fs::path linked = base / L"old" / L"diary" / L"linked";
    const fs::path loop = base / L"old" / L"topics" / L"A" / L"B";
    // The loop's link is expected in every case, the linked days only if the system refused to
    // remove them. They are inserted in front because the diary is handled before the topics, and
    // the lists are compared in order.
    std::vector<fs::path> left{loop};
    if (sys::exists(linked)) left.insert(left.begin(), linked);
    EXPECT_EQ(sys::exists(base / L"old" / L"diary"), sys::exists(linked));
    // The loop's link was never entered, so it stays, named.
    EXPECT_EQ(run.copied().left, left);
    // One entry at each level: `A.txt` and `B.txt` are gone, and just the folders leading to the
    // remaining link still stand.
    EXPECT_EQ(sys::list(base / L"old" / L"topics").size(), 1u);
    EXPECT_EQ(sys::list(base / L"old" / L"topics" / L"A").size(), 1u);
}

TEST(MigrationCrash, AStopAfterAnyCallAndAPowerCutLoseNoNote) {
    const testing_support::LanguageGuard english{1};
    struct Stopped {
        std::vector<sys::faults::Op> ops;  // every call made, in order
        bool crashed = false;
        Tree old_after, new_after;
    };
    // Each call starts from a fresh folder and the same notes, so the runs are comparable call by
    // call. The stop is set after planting, which keeps the preparation out of the run under test.
    const auto run_to = [](std::uint64_t k) {
        TempDir dir;
        plant(dir, "old", kNotes);
        sys::faults::crash_after(k);
        (void)migrate(dir / "old", dir / "new");
        Stopped out;
        for (const sys::faults::Call& call : sys::faults::trace()) out.ops.push_back(call.op);
        out.crashed = sys::faults::crashed();
        // Bytes the system had not written yet become zeros.
        sys::faults::power_cut(sys::faults::Loss::zeros);
        // This check comes after the power cut on purpose. A copy still unwritten at that moment
        // turns into zeros, and if its old file were already removed the note would be lost. So a
        // copy has to be on the disk before its original is deleted.
        expect_every_note_whole(kNotes, dir / "old", dir / "new");
        out.old_after = read_tree(dir / "old");
        out.new_after = read_tree(dir / "new");
        return out;
    };
    // A limit no run reaches, so this one goes to its end. Its list of calls is the reference for
    // the stopped runs and gives the number of stops to try.
    const Stopped whole = run_to(UINT64_MAX - 1);
    ASSERT_FALSE(whole.crashed);
    ASSERT_EQ(whole.new_after, kNotes);
    const std::uint64_t total = whole.ops.size();
    // There must be more calls than files; a trace that recorded little or nothing would let the
    // loop below pass without testing much.
    ASSERT_GT(total, kNotes.size());
    // k = 0 lets no call through, and k = total - 1 stops the run at its last call.
    for (std::uint64_t k = 0; k < total; ++k) {
        SCOPED_TRACE("stopped after call " + std::to_string(k) + " of " + std::to_string(total));
        const Stopped stopped = run_to(k);
        // The run went the same way up to call k and was stopped by call k + 1,
        // so every call of the whole run is a stop that was tried.
        ASSERT_TRUE(stopped.crashed);
        // The stopped call is in the trace too, so it holds at least k + 1 entries. The ASSERT
        // also keeps `std::equal` from reading past the end of the shorter list.
        ASSERT_GT(stopped.ops.size(), k);
        EXPECT_TRUE(std::equal(whole.ops.begin(), whole.ops.begin() + static_cast<std::ptrdiff_t>(k + 1),
                               stopped.ops.begin()));
    }
}
