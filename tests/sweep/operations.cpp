/*
 * Builds the list of storage operations for the sweep, each with a setup and a run. The setup
 * writes the old files into a World and records there what may be found afterwards: the wants pair
 * old and new text with the places a note may be at, and the checks are functions that look into
 * the storage later. The run makes the call under test and turns its outcome into an optional
 * error text, empty when nothing was reported. Setup has to come before run on the same World,
 * since the run works on the files the setup left.
 */
#include "sweep/operations.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <unordered_set>

#include "app/current_doc.h"
#include "app/nav.h"
#include "base/datetime.h"
#include "base/utf8.h"
#include "export_html/export_file.h"
#include "history/restore.h"
#include "history/snapshot_log.h"
#include "storage/memos.h"
#include "storage/meta/meta.h"
#include "storage/nav/nav_state.h"
#include "storage/settings.h"
#include "storage/tidy/tidy.h"
#include "storage/topics/topic_ops.h"
#include "storage/topics/topic_tree.h"
#include "sweep/export_page.h"
#include "sys/recycle_bin.h"
#include "ui/menus/doc_commands.h"

namespace sweep {

namespace fs = std::filesystem;
using storage::DocId;

namespace {

constexpr std::int64_t kLongAgo = 1'000'000;  // Unix seconds: older snapshots than any save's

const base::datetime::Date kDay{2024, 5, 1};
// A folder that cannot be listed hides the topics in it.
constexpr const char* kTopicMissing = "Topic “";
// Relative to the storage folder, because this text also serves as the key in meta.txt and in the
// snapshot log; notes() puts the folder in front where a place is needed.
constexpr const char* kDayFile = "diary/2024/05/2024-05-01.txt";
constexpr const char* kSettingsFile = "appdata/settings.toml";

// settings.toml as an older run wrote it, and the settings the write stores.
storage::Settings old_settings() {
    // Fields not set here keep their defaults. The result has to equal what the old text in the
    // settings case loads as: language 1 goes with "en", and the 15.0 for the font size has to be
    // the default.
    storage::Settings s;
    s.storage_dir = base::utf8::to_path("D:\\Notes 笔记\\old");
    s.language = 1;
    return s;
}
// The counterpart of the new text in the settings case: language 0 goes with "zh" and render_mode
// 1 with "cpu". The two have to change together, as a check compares the loaded file with this
// value.
storage::Settings new_settings() {
    storage::Settings s;
    s.storage_dir = base::utf8::to_path("D:\\Notes 笔记\\new");
    // 16.5 is exact in binary, so writing it as text and reading it back can give an equal float
    // for the comparison with ==.
    s.font_size = 16.5f;
    s.font_family = "Microsoft YaHei UI";
    s.wrap = true;
    s.line_numbers = false;
    s.topics_closed_expanded = true;
    s.language = 0;
    s.render_mode = 1;
    return s;
}

// The export pages that lack a topic the export could not read or list.
constexpr WorkPageParts kPagesWithoutATopic[] = {
    {.work_read = false},
    {.plan_read = false},
    {.work_read = false, .plan_read = false},
    {.plan_listed = false},
    {.work_read = false, .plan_listed = false},
};

std::optional<std::string> error_of(const base::Status& st) {
    if (st.ok()) return std::nullopt;
    return st.error().text();
}
template <class T>
std::optional<std::string> error_of(const base::Result<T>& r) {
    if (r.ok()) return std::nullopt;
    return r.error().text();
}

// The editor holds `text` unsaved for the document, as the autosave finds it.
std::optional<std::string> save(World& w, const DocId& id, const std::string& relative,
                                const std::string& text) {
    const fs::path path = w.at("notes/" + relative);
    // The write time is taken from the file at this moment, so the open document matches what is
    // on disk; the setup must have written the file before.
    w.notes.open_doc = storage::OpenDoc{path, id, storage::file_write_time(path)};
    w.editor.text = text;
    w.editor.dirty = true;
    // Cleared first, so that the text returned below comes from this save and not from an earlier
    // one.
    w.errors.pending_error.reset();
    app::save_document(w.notes, w.editor, w.errors);
    return w.errors.pending_error;
}

// meta.txt as an older run left it.
void meta(World& w, const std::string& sections) { w.note("meta.txt", "schema = 2\n" + sections); }

// An entry is kept under its old or its new key with the field it had.
std::function<std::string(World&)> keeps_scroll_line(std::vector<std::string> keys, std::uint32_t line) {
    // Keys and line are captured by value because the returned function is kept in the World and
    // runs after this call has ended.
    return [keys, line](World& w) -> std::string {
        for (const std::string& key : keys) {
            const auto entry = storage::meta::meta_get(w.notes.storage, key);
            if (entry && entry->scroll_line == line) return {};
        }
        return "the metadata of " + keys.front() + " is lost";
    };
}

// A memo's entry is kept under its old or its new key, its last-viewed time
// and scroll line with it.
std::function<std::string(World&)> keeps_memo_entry(std::vector<std::string> keys, std::uint32_t line) {
    return [keys, line](World& w) -> std::string {
        const auto viewed = storage::meta::parse_meta_time("2024-05-01T10:00:00+00:00");
        for (const std::string& key : keys) {
            const auto entry = storage::meta::meta_get(w.notes.storage, key);
            // Two times are equal here when they are the same instant, so a file that stores 12:00
            // at +02:00 for 10:00 at +00:00 still passes.
            if (entry && entry->scroll_line == line && entry->last_viewed &&
                base::datetime::to_instant(*entry->last_viewed) == base::datetime::to_instant(*viewed))
                return {};
        }
        return "the metadata of " + keys.front() + " is lost";
    };
}

// The memo list, as the navigation panel reads it, holds one of these name sets.
std::function<std::string(World&)> lists_memos(std::vector<std::set<std::string>> allowed) {
    return [allowed](World& w) -> std::string {
        std::set<std::string> names;
        for (const storage::MemoEntry& memo : storage::list_memos(w.notes.memos_store))
            names.insert(memo.name);
        // The whole set has to match, so a memo too many fails just as a missing one does. The
        // rename case allows {Ideas, Other} and {Other, Plans 计划}, which rules out a list with
        // both the old and the new name.
        if (std::find(allowed.begin(), allowed.end(), names) != allowed.end()) return {};
        return "the memo list holds " + std::to_string(names.size()) +
               " memos, none of the lists it may hold";
    };
}

// The commands as the main window runs them once the user confirmed, with
// the error box they would show kept as the result.
struct Command {
    ui::menus::CommandHooks hooks;
    std::optional<std::string> shown;
};
// On the heap because show_error keeps the address of shown: a Command moved as a value would
// leave that pointer aimed at the old object. The caller has to hold the pointer until it has read
// shown.
std::unique_ptr<Command> command(World& w) {
    auto c = std::make_unique<Command>();
    ui::menus::CommandHooks& h = c->hooks;
    h.confirm = [](std::string_view, std::string_view, std::string_view) { return true; };
    h.input = [](std::string_view, std::string_view, std::string_view) {
        return std::optional<std::string>();
    };
    // A box overwrites the text of the one before, so after two errors the last is what the run
    // returns.
    h.show_error = [shown = &c->shown](std::string_view text) { *shown = std::string(text); };
    h.save_and_recycle = [] { return true; };
    h.save = [] { return true; };
    h.snapshot = [&w](const fs::path& file) { history::snapshot_file(w.notes.history, w.root(), file); };
    h.recycle = [](const fs::path& path) { return !sys::move_to_recycle_bin(path); };
    h.open = [](const DocId&) {};
    h.drop_and_open = [](const DocId&) {};
    h.drop_and_open_start = [] {};
    h.refresh_open_topic = [] {};
    h.repaint = [] {};
    return c;
}

// Some file that reached the Recycle Bin (Wine's trash of the test home)
// since the case began holds the text.
bool in_recycle_bin(const World& w, const std::string& text) {
    const char* trash = std::getenv("VELLORAN_TEST_TRASH");
    if (trash == nullptr) return false;
    std::error_code ec;
    // If the folder cannot be opened the iterator starts at its end, so the loop is skipped and
    // the text counts as not found, where the overload without ec would throw.
    for (const auto& top : fs::directory_iterator(fs::path(trash), ec)) {
        // What lay there before the case began is passed over by its name, so a text left by an
        // earlier case cannot stand in for this one's.
        if (w.trash_before.contains(top.path().filename().native())) continue;
        if (top.is_regular_file(ec) && testing_support::read_file(top.path()) == text) return true;
        if (!top.is_directory(ec)) continue;
        // Written out instead of a range for, whose ++ throws on an error; increment(ec) reports
        // it, the loop ends, and the search goes on with the next top entry.
        for (auto it = fs::recursive_directory_iterator(top.path(), ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file(ec) && testing_support::read_file(it->path()) == text) return true;
        }
    }
    return false;
}

// A deleted note's text is in the Recycle Bin or the history, and a note
// still there keeps its metadata.
std::function<std::string(World&)> deleted_with_care(std::string relative, std::string text,
                                                     std::uint32_t line) {
    return [relative, text, line](World& w) -> std::string {
        if (testing_support::exists(w.at("notes/" + relative))) return keeps_scroll_line({relative}, line)(w);
        // Key and text must both match. The diary case also has "an older text" under the same
        // key, and that one does not make up for the text that was deleted.
        for (const Snap& s : read_history(w.history_dir())) {
            if (s.key == relative && s.body == text) return {};
        }
        if (in_recycle_bin(w, text)) return {};
        return relative + " is deleted, its text neither in the Recycle Bin nor in the history";
    };
}

// A text no other case has, so that the Recycle Bin tells whose it holds.
std::string own_text(const World& w, std::string_view text) {
    // The name of the base folder makes the text differ between cases run in folders of different
    // names. In a folder called w7, "memo\n" becomes "memo\n w7\n"; a setup has to use this one
    // string for the note, the want and the check alike.
    return std::string(text) + " " + base::utf8::from_path(w.base().filename()) + "\n";
}

// For a note whose text must not change: old and new text are equal, and the places say where it
// may be. In this file's lists the old place comes first and the new one last, with "" for no file
// at all.
NoteWant same(std::vector<std::string> places, std::string text) { return {std::move(places), text, text}; }
std::string notes(const std::string& relative) { return "notes/" + relative; }

// Three cases share this. An empty new_text changes what is expected: the file may then be gone,
// and its metadata is no longer asked for.
Operation save_diary_day(std::string name, std::string new_text) {
    Operation op;
    op.name = std::move(name);
    op.setup = [new_text](World& w) {
        const std::string old_text = "old day 旧\n![](d1.png)\n";
        w.note(kDayFile, old_text);
        w.image("diary/2024/05/d1.png");
        meta(w, "\n[diary/2024/05/2024-05-01.txt]\nscroll_line = 3\n");
        w.snapshot(kDayFile, old_text, kLongAgo);
        w.wants.push_back({{notes(kDayFile)}, old_text, new_text});
        if (new_text.empty()) {
            w.wants.back().places.push_back("");
        } else {
            w.checks.push_back(keeps_scroll_line({kDayFile}, 3));
        }
    };
    op.run = [new_text](World& w) { return save(w, DocId::diary(kDay), kDayFile, new_text); };
    op.errors = {"Failed to save: "};
    return op;
}

// A block makes one Operation and moves it into the list, so the order of the blocks is the order
// of the list. Setups and runs get the World as an argument and keep no reference to op, which is
// gone by the time they run.
std::vector<Operation> build() {
    std::vector<Operation> ops;
    ops.push_back(save_diary_day("save a diary day", "new day 新 😀\n![](d1.png)\nmore\n"));
    ops.push_back(save_diary_day("empty a diary day", ""));
    {
        // A file system that cannot replace a file: the save writes it directly.
        Operation op =
            save_diary_day("save a diary day that cannot be replaced", "new day 新\n![](d1.png)\n");
        // and_later keeps the fault in place from the first replace on, so trying again fails as
        // well and the save has to find a way without it.
        op.plans = {{.op = sys::faults::Op::replace,
                     .fail_call = 1,
                     .and_later = true,
                     .error = {ERROR_NOT_SUPPORTED, std::system_category()}}};
        // The setup is copied out before op.setup is given a new function that calls it; the copy
        // lives inside the new function, so it goes along when op is moved into the list.
        const auto setup = op.setup;
        op.setup = [setup](World& w) {
            setup(w);
            w.direct_write = true;
        };
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "save a topic";
        op.setup = [](World& w) {
            w.note("topics/Work.txt", "work");
            w.note("topics/Work/Plan.txt", "old plan\n![](p1.png)\n");
            w.image("topics/Work/p1.png");
            meta(w, "\n[topics/Work/Plan.txt]\nmodified = \"2024-01-02T03:04:05+00:00\"\nscroll_line = 2\n");
            w.wants.push_back(
                {{notes("topics/Work/Plan.txt")}, "old plan\n![](p1.png)\n", "new plan 计划\n![](p1.png)\n"});
            w.wants.push_back(same({notes("topics/Work.txt")}, "work"));
            w.checks.push_back(keeps_scroll_line({"topics/Work/Plan.txt"}, 2));
        };
        op.run = [](World& w) {
            return save(w, DocId::topic({"Work", "Plan"}), "topics/Work/Plan.txt",
                        "new plan 计划\n![](p1.png)\n");
        };
        op.errors = {"Failed to save: "};
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "save a memo";
        op.setup = [](World& w) {
            w.note("memos/Ideas.txt", "old idea");
            meta(w, "\n[memos/Ideas.txt]\nscroll_line = 1\n");
            w.wants.push_back({{notes("memos/Ideas.txt")}, "old idea", "new idea 想法"});
            w.checks.push_back(keeps_scroll_line({"memos/Ideas.txt"}, 1));
        };
        op.run = [](World& w) { return save(w, DocId::memo("Ideas"), "memos/Ideas.txt", "new idea 想法"); };
        op.errors = {"Failed to save: "};
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "create a memo";
        op.setup = [](World& w) {
            w.note("memos/Ideas.txt", "idea 想法\n![](m1.png)\n");
            w.image("memos/m1.png");
            meta(w, "\n[memos/Ideas.txt]\nlast_viewed = \"2024-05-01T10:00:00+00:00\"\nscroll_line = 5\n");
            w.wants.push_back(same({notes("memos/Ideas.txt")}, "idea 想法\n![](m1.png)\n"));
            // The new memo is an empty file, so the want accepts two states: no file, or a file
            // with nothing in it.
            w.wants.push_back({{"", notes("memos/New 新.txt")}, "", ""});
            w.checks.push_back(keeps_memo_entry({"memos/Ideas.txt"}, 5));
            w.checks.push_back(lists_memos({{"Ideas"}, {"Ideas", "New 新"}}));
        };
        op.run = [](World& w) { return error_of(storage::create_memo(w.notes.memos_store, "New 新")); };
        op.errors = {"Failed to create the memo: ", "Failed to write the memo metadata"};
        // The empty file stays, so the same name is taken by then.
        op.partial_errors = {"Failed to write the memo metadata"};
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "rename a memo";
        op.setup = [](World& w) {
            w.note("memos/Ideas.txt", "idea 想法\n![](m1.png)\n");
            w.image("memos/m1.png");
            meta(w,
                 "\n[memos/Ideas.txt]\nlast_viewed = \"2024-05-01T10:00:00+00:00\"\nscroll_line = 4\n"
                 "\n[memos/Other.txt]\nscroll_line = 2\n");
            w.note("memos/Other.txt", "other");
            w.wants.push_back(
                same({notes("memos/Ideas.txt"), notes("memos/Plans 计划.txt")}, "idea 想法\n![](m1.png)\n"));
            w.wants.push_back(same({notes("memos/Other.txt")}, "other"));
            w.checks.push_back(keeps_memo_entry({"memos/Ideas.txt", "memos/Plans 计划.txt"}, 4));
            w.checks.push_back(keeps_scroll_line({"memos/Other.txt"}, 2));
            w.checks.push_back(lists_memos({{"Ideas", "Other"}, {"Other", "Plans 计划"}}));
        };
        op.run = [](World& w) {
            return error_of(storage::rename_memo(w.notes.memos_store, "Ideas", "Plans 计划"));
        };
        op.errors = {"Rename failed: "};
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "append a snapshot";
        op.setup = [](World& w) {
            w.snapshot("memos/a.txt", "a1", kLongAgo);
            w.snapshot("memos/b.txt", "b1 第一", kLongAgo + 1);
            w.note("memos/b.txt", "b2");
            // The log may hold the two old snapshots, or those and the new one at the end. A log
            // that gained b2 but lost the snapshot of a.txt matches neither state.
            w.history_states = {{{"memos/a.txt", "a1"}, {"memos/b.txt", "b1 第一"}},
                                {{"memos/a.txt", "a1"}, {"memos/b.txt", "b1 第一"}, {"memos/b.txt", "b2"}}};
        };
        op.run = [](World& w) -> std::optional<std::string> {
            history::snapshot_file(w.notes.history, w.root(), w.root() / "memos" / "b.txt");
            return std::nullopt;
        };
        // The run has no error to hand back, so a fault may pass without a text; silent says that
        // this is expected.
        op.silent = true;
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "compact the snapshot log";
        op.setup = [](World& w) {
            // The one snapshot of b.txt comes first and must survive: thinning out a.txt must not
            // touch another file's history.
            std::vector<Snap> before{{"memos/b.txt", "b"}};
            // Adds a0 to a29, which makes 30 snapshots of a.txt and 31 in the log.
            for (int i = 0; i < 30; ++i)
                before.push_back({"memos/a.txt", std::string(1, 'a').append(std::to_string(i))});
            w.write_log(before, kLongAgo);
            // Appending a30 makes 32 in all, 31 of them a.txt's. The compaction then drops one,
            // which leaves 30 of a.txt and 31 in the log.
            std::vector<Snap> appended = before;
            appended.push_back({"memos/a.txt", "a30"});
            std::vector<Snap> compacted = appended;
            // Index 0 is b.txt's snapshot, so index 1 is a0.
            compacted.erase(compacted.begin() + 1);  // the oldest of memos/a.txt
            // Three states are allowed, because a stop can come before the append, between the
            // append and the compaction, or after both.
            w.history_states = {before, appended, compacted};
        };
        op.run = [](World& w) -> std::optional<std::string> {
            history::record_snapshot(w.notes.history, w.root(), w.root() / "memos" / "a.txt", "a30", true);
            return std::nullopt;
        };
        op.silent = true;
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "write meta.txt";
        op.setup = [](World& w) {
            w.note("topics/Work.txt", "work");
            w.note("memos/Ideas.txt", "idea");
            meta(w,
                 "\n[memos/Ideas.txt]\nscroll_line = 5\n"
                 "\n[topics/Work.txt]\nmodified = \"2024-01-02T03:04:05+00:00\"\nscroll_line = 1\n");
            w.wants.push_back(same({notes("topics/Work.txt")}, "work"));
            w.checks.push_back(keeps_scroll_line({"memos/Ideas.txt"}, 5));
            w.checks.push_back([](World& w) -> std::string {
                const auto entry = storage::meta::meta_get(w.notes.storage, "topics/Work.txt");
                if (entry && (entry->scroll_line == 1u || entry->scroll_line == 7u)) return {};
                return "the entry of topics/Work.txt holds neither its old nor its new scroll line";
            });
        };
        op.run = [](World& w) {
            return error_of(storage::meta::meta_put(w.notes.topics_store, w.root() / "topics" / "Work.txt", 7,
                                                    base::datetime::now_local(), std::nullopt));
        };
        op.errors = {"Failed to write file: ", "Failed to create the folder: "};
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "store a closed topic's scroll line";
        op.setup = [](World& w) {
            w.note("topics/Closed/2024/Q2/Old.txt", "old");
            meta(w,
                 "\n[topics/Closed/2024/Q2/Old.txt]\nmodified = \"2024-05-01T10:00:00+00:00\"\n"
                 "closed = \"2024-05-10T10:00:00+00:00\"\nscroll_line = 1\n");
            w.wants.push_back(same({notes("topics/Closed/2024/Q2/Old.txt")}, "old"));
            // The closing time and the scroll line are judged apart. The closing time must be
            // there before and after the write, while the line may be 1 or 9; an entry rebuilt
            // with the new line alone would fail.
            w.checks.push_back([](World& w) -> std::string {
                const auto entry = storage::meta::meta_get(w.notes.storage, "topics/Closed/2024/Q2/Old.txt");
                const auto closed = storage::meta::parse_meta_time("2024-05-10T10:00:00+00:00");
                if (!entry || !entry->closed ||
                    base::datetime::to_instant(*entry->closed) != base::datetime::to_instant(*closed))
                    return "the closing time of topics/Closed/2024/Q2/Old.txt is lost";
                if (entry->scroll_line != 1u && entry->scroll_line != 9u)
                    return "the scroll line is neither the old nor the new one";
                return {};
            });
        };
        op.run = [](World& w) -> std::optional<std::string> {
            // The id names the topic without its quarter folder, while the entry expected to
            // change is the one under topics/Closed/2024/Q2.
            storage::store_scroll_line(app::doc_stores(w.notes), DocId::topic({"Old"}), 9);
            return std::nullopt;
        };
        op.silent = true;
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "restore a snapshot";
        op.setup = [](World& w) {
            w.note("memos/Ideas.txt", "current idea 现在");
            w.snapshot("memos/Ideas.txt", "older idea 以前", kLongAgo);
            w.wants.push_back({{notes("memos/Ideas.txt")}, "current idea 现在", "older idea 以前"});
            // What the restore replaced is in the history before the file changes.
            w.checks.push_back([](World& w) -> std::string {
                // While the file does not hold the older text there is nothing to prove here; once
                // it does, the replaced text must be in the log under the same key.
                if (testing_support::read_file(w.at("notes/memos/Ideas.txt")) != "older idea 以前") return {};
                for (const Snap& s : read_history(w.history_dir())) {
                    if (s.key == "memos/Ideas.txt" && s.body == "current idea 现在") return {};
                }
                return "the restore replaced a text that is not in the history";
            });
        };
        op.run = [](World& w) {
            return error_of(history::restore_snapshot_file(w.notes.history, w.root(),
                                                           w.root() / "memos" / "Ideas.txt",
                                                           "older idea 以前", kLongAgo + 100));
        };
        // A restore can fail in the snapshot log or in the file, so both kinds of message are
        // listed. The Chinese ones say that creating the snapshot folder, opening the log, writing
        // its header or writing the snapshot failed.
        op.errors = {"Failed to read file: ", "Failed to write file: ", "Failed to create the folder: ",
                     "创建快照目录失败",      "打开快照库失败",         "写入快照库文件头失败",
                     "写入快照失败"};
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "write nav.txt";
        op.setup = [](World& w) {
            w.note("topics/Work.txt", "work");
            const std::string old_nav =
                "schema = 1\ncollapsed_count = 1\ncollapsed_0 = \"Work\"\nexpanded_count = 0\n";
            // The keys sorted by bytes, each quoted; the diary key is never stored.
            const std::string new_nav =
                "schema = 1\ncollapsed_count = 2\ncollapsed_0 = \"Home 家\"\ncollapsed_1 = \"Work\"\n"
                "expanded_count = 1\nexpanded_0 = \"Work::closed\"\n";
            w.note("nav.txt", old_nav);
            w.wants.push_back({{notes("nav.txt")}, old_nav, new_nav});
            // Looks at the tree state in memory after loading, and so also covers a nav.txt whose
            // text is as expected but which does not load as the sets it stands for.
            w.checks.push_back([](World& w) -> std::string {
                using Keys = std::unordered_set<std::string>;
                const storage::NavState& nav = w.notes.nav;
                if (nav.collapsed == Keys{"Work"} && nav.expanded.empty()) return {};
                if (nav.collapsed == Keys{"Home 家", "Work"} && nav.expanded == Keys{"Work::closed"})
                    return {};
                return "the tree state loads as neither the old nor the new one";
            });
        };
        op.run = [](World& w) -> std::optional<std::string> {
            // The new text lists "Work" as well, which is not inserted here: it has to be in the
            // state already, loaded from the old nav.txt.
            w.notes.nav.collapsed.insert("Home 家");
            w.notes.nav.collapsed.insert("diary::2024");
            w.notes.nav.expanded.insert("Work::closed");
            app::save_nav(w.notes);
            return std::nullopt;
        };
        op.silent = true;
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "write settings.toml";
        op.setup = [](World& w) {
            const std::string old_text =
                "storage_dir = \"D:\\\\Notes 笔记\\\\old\"\nfont_size = 15.0\nfont_family = \"\"\n"
                "wrap = false\nline_numbers = true\ndiary_visible = true\nenter_prefix = true\n"
                "topics_closed_expanded = false\nlanguage = \"en\"\nrender_mode = \"auto\"\n";
            const std::string new_text =
                "storage_dir = \"D:\\\\Notes 笔记\\\\new\"\nfont_size = 16.5\nfont_family = \"Microsoft "
                "YaHei UI\"\n"
                "wrap = true\nline_numbers = false\ndiary_visible = true\nenter_prefix = true\n"
                "topics_closed_expanded = true\nlanguage = \"zh\"\nrender_mode = \"cpu\"\n";
            testing_support::write_file(w.at(kSettingsFile), old_text);
            w.wants.push_back({{kSettingsFile}, old_text, new_text});
            // The want compares the text of the file; this check compares what it loads as. A file
            // that did not read is told apart first, as its settings would not come from the file.
            w.checks.push_back([](World& w) -> std::string {
                const storage::LoadedSettings loaded = storage::load_settings_from(w.at(kSettingsFile));
                if (!loaded.file_read) return "settings.toml does not read";
                if (loaded.settings == old_settings() || loaded.settings == new_settings()) return {};
                return "settings.toml reads as neither the old nor the new settings";
            });
        };
        op.run = [](World& w) -> std::optional<std::string> {
            const base::Status saved = storage::save_settings_to(w.at(kSettingsFile), new_settings());
            if (saved.ok()) return std::nullopt;
            return storage::settings_save_error_text(saved.error());
        };
        op.errors = {"Failed to save the settings: "};
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "tidy the storage folder";
        op.untidied = true;
        op.setup = [](World& w) {
            // Four old layouts in one folder: a diary day outside its year and month folders, a
            // closed topic outside its quarter, a closed folder under its Chinese name, and
            // metadata in a file of its own beside the memo.
            w.note("diary/2024-05-01.txt", "flat day\n![](d1.png)\n");
            w.image("diary/d1.png");
            w.note("topics/Closed/A.txt", "closed A\n![](a1.png)\n");
            w.image("topics/Closed/a1.png");
            // B has no closing time of its own, so it has to follow A into the folder that A's
            // time picks: 10 May 2024 gives 2024/Q2.
            w.note("topics/Closed/A/B.txt", "B under A");
            w.note("topics/X.txt", "X");
            w.note("topics/X/已关闭/Y.txt", "Y");
            w.note("memos/M.txt", "memo");
            w.note("memos/M.txt.meta", "scroll_line = 6\n");
            meta(w,
                 "\n[diary/2024-05-01.txt]\nscroll_line = 4\n"
                 "\n[topics/Closed/A.txt]\nclosed = \"2024-05-10T10:00:00+00:00\"\nscroll_line = 8\n"
                 "\n[topics/Closed/A/B.txt]\nscroll_line = 9\n");
            // A note may be at its old or its new place whatever the others do, because a stop can
            // come between two moves. The .meta file has no new place: its end is to be gone.
            w.wants = {
                same({notes("diary/2024-05-01.txt"), notes(kDayFile)}, "flat day\n![](d1.png)\n"),
                same({notes("topics/Closed/A.txt"), notes("topics/Closed/2024/Q2/A.txt")},
                     "closed A\n![](a1.png)\n"),
                same({notes("topics/Closed/A/B.txt"), notes("topics/Closed/2024/Q2/A/B.txt")}, "B under A"),
                same({notes("topics/X/已关闭/Y.txt"), notes("topics/X/Closed/Y.txt")}, "Y"),
                {{notes("memos/M.txt.meta"), ""}, "scroll_line = 6\n", ""},
            };
            w.whole_state = true;
            w.checks.push_back(keeps_scroll_line({"diary/2024-05-01.txt", kDayFile}, 4));
            w.checks.push_back(keeps_scroll_line({"topics/Closed/A.txt", "topics/Closed/2024/Q2/A.txt"}, 8));
            w.checks.push_back(
                keeps_scroll_line({"topics/Closed/A/B.txt", "topics/Closed/2024/Q2/A/B.txt"}, 9));
            w.checks.push_back(keeps_scroll_line({"memos/M.txt"}, 6));
        };
        op.run = [](World& w) -> std::optional<std::string> {
            (void)storage::tidy_storage(w.notes.storage);
            return std::nullopt;
        };
        op.silent = true;
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "create a topic";
        op.setup = [](World& w) {
            w.note("topics/Work.txt", "work");
            w.wants.push_back(same({notes("topics/Work.txt")}, "work"));
            w.wants.push_back({{"", notes("topics/Work/New 新.txt")}, "", ""});
        };
        op.run = [](World& w) {
            return error_of(storage::create_topic(w.notes.topics_store, {"Work"}, "New 新"));
        };
        op.errors = {"Failed to create the folder: ", "Failed to create the closed-topics folder: ",
                     "Failed to create the topic: ", "Failed to write the topic metadata", "Parent topic “"};
        op.partial_errors = {"Failed to write the topic metadata"};
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "rename a topic";
        op.setup = [](World& w) {
            w.note("topics/Work.txt", "work\n![](w1.png)\n");
            w.image("topics/w1.png");
            w.note("topics/Work/Plan.txt", "plan");
            meta(w, "\n[topics/Work.txt]\nscroll_line = 1\n\n[topics/Work/Plan.txt]\nscroll_line = 2\n");
            // The topic's file and its subtopic folder are renamed in separate steps, so Job.txt
            // beside Work/Plan.txt is an accepted state. Each want looks at its own note.
            w.wants.push_back(
                same({notes("topics/Work.txt"), notes("topics/Job.txt")}, "work\n![](w1.png)\n"));
            w.wants.push_back(same({notes("topics/Work/Plan.txt"), notes("topics/Job/Plan.txt")}, "plan"));
            w.checks.push_back(keeps_scroll_line({"topics/Work.txt", "topics/Job.txt"}, 1));
            w.checks.push_back(keeps_scroll_line({"topics/Work/Plan.txt", "topics/Job/Plan.txt"}, 2));
        };
        op.run = [](World& w) {
            return error_of(storage::rename_topic(w.notes.topics_store, {"Work"}, "Job"));
        };
        op.errors = {"Rename failed: ", "Failed to rename the subtopic folder", kTopicMissing};
        // This message tells of the second step, the folder, when the topic's own file may already
        // have its new name, so it is listed as partial too.
        op.partial_errors = {"Failed to rename the subtopic folder"};
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "move a topic";
        op.setup = [](World& w) {
            w.note("topics/Work.txt", "work");
            w.note("topics/Home.txt", "home");
            // Unlike a rename, a move takes the note out of its image's folder: p1.png lies in
            // topics/Work and the note is to end in topics/Home, so its link needs the image
            // there.
            w.note("topics/Work/Plan.txt", "plan\n![](p1.png)\n");
            w.image("topics/Work/p1.png");
            w.note("topics/Work/Plan/Step.txt", "step");
            meta(w,
                 "\n[topics/Work/Plan.txt]\nscroll_line = 1\n\n[topics/Work/Plan/Step.txt]\nscroll_line = "
                 "2\n");
            w.wants.push_back(
                same({notes("topics/Work/Plan.txt"), notes("topics/Home/Plan.txt")}, "plan\n![](p1.png)\n"));
            w.wants.push_back(
                same({notes("topics/Work/Plan/Step.txt"), notes("topics/Home/Plan/Step.txt")}, "step"));
            w.checks.push_back(keeps_scroll_line({"topics/Work/Plan.txt", "topics/Home/Plan.txt"}, 1));
            w.checks.push_back(
                keeps_scroll_line({"topics/Work/Plan/Step.txt", "topics/Home/Plan/Step.txt"}, 2));
        };
        op.run = [](World& w) {
            return error_of(storage::move_topic(w.notes.topics_store, {"Work", "Plan"}, {"Home"}));
        };
        op.errors = {"Failed to create the folder: ", "Failed to move the topic: ",
                     "Failed to move the subtopic folder", kTopicMissing, "Target topic “"};
        op.partial_errors = {"Failed to move the subtopic folder"};
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "close a topic";
        op.setup = [](World& w) {
            // The folder depends on today's date, so it is worked out with the storage code's own
            // function instead of being written down as in the other cases.
            const fs::path quarter =
                storage::closed_quarter_dir(w.root() / "topics" / "Closed", base::datetime::now_local());
            const std::string to = base::utf8::from_path(quarter.lexically_relative(w.base()));
            std::string closed = to;
            // On Windows the path has backslashes, while places and keys use /. In May 2024
            // notes\topics\Closed\2024\Q2 becomes notes/topics/Closed/2024/Q2.
            std::replace(closed.begin(), closed.end(), '\\', '/');
            w.note("topics/Work.txt", "work\n![](w1.png)\n");
            w.image("topics/w1.png");
            w.note("topics/Work/Plan.txt", "plan");
            meta(w, "\n[topics/Work.txt]\nscroll_line = 1\n\n[topics/Work/Plan.txt]\nscroll_line = 2\n");
            w.wants.push_back(same({notes("topics/Work.txt"), closed + "/Work.txt"}, "work\n![](w1.png)\n"));
            w.wants.push_back(same({notes("topics/Work/Plan.txt"), closed + "/Work/Plan.txt"}, "plan"));
            // Metadata keys start below the storage folder, so the six characters of "notes/" are
            // cut off and topics/Closed/2024/Q2 is left.
            const std::string key = closed.substr(std::string("notes/").size());
            w.checks.push_back(keeps_scroll_line({"topics/Work.txt", key + "/Work.txt"}, 1));
            w.checks.push_back(keeps_scroll_line({"topics/Work/Plan.txt", key + "/Work/Plan.txt"}, 2));
        };
        op.run = [](World& w) { return error_of(storage::close_topic(w.notes.topics_store, {"Work"})); };
        op.errors = {"Failed to create the folder: ", "Failed to move the topic: ",
                     "Failed to move the subtopic folder", "Failed to update the topic metadata",
                     kTopicMissing};
        // Two further steps can fail apart from moving the topic's file, the subtopic folder and
        // the metadata, and both count as partial.
        op.partial_errors = {"Failed to move the subtopic folder", "Failed to update the topic metadata"};
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "reopen a topic";
        op.setup = [](World& w) {
            w.note("topics/Closed/2024/Q2/Old.txt", "old\n![](o1.png)\n");
            w.image("topics/Closed/2024/Q2/o1.png");
            w.note("topics/Closed/2024/Q2/Old/Sub.txt", "sub");
            meta(
                w,
                "\n[topics/Closed/2024/Q2/Old.txt]\nclosed = \"2024-05-10T10:00:00+00:00\"\nscroll_line = 1\n"
                "\n[topics/Closed/2024/Q2/Old/Sub.txt]\nscroll_line = 2\n");
            w.wants.push_back(same({notes("topics/Closed/2024/Q2/Old.txt"), notes("topics/Old.txt")},
                                   "old\n![](o1.png)\n"));
            w.wants.push_back(
                same({notes("topics/Closed/2024/Q2/Old/Sub.txt"), notes("topics/Old/Sub.txt")}, "sub"));
            w.checks.push_back(keeps_scroll_line({"topics/Closed/2024/Q2/Old.txt", "topics/Old.txt"}, 1));
            w.checks.push_back(
                keeps_scroll_line({"topics/Closed/2024/Q2/Old/Sub.txt", "topics/Old/Sub.txt"}, 2));
        };
        op.run = [](World& w) { return error_of(storage::reopen_topic(w.notes.topics_store, {"Old"})); };
        op.errors = {"Failed to create the folder: ", "Failed to move the topic: ",
                     "Failed to move the subtopic folder", "Failed to update the topic metadata",
                     kTopicMissing};
        op.partial_errors = {"Failed to move the subtopic folder", "Failed to update the topic metadata"};
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "export a topic";
        op.setup = [](World& w) {
            // These two texts are written out again as HTML in work_page(), so a change here needs
            // one there.
            w.note("topics/Work.txt", "# Work\n工作");
            w.note("topics/Work/Plan.txt", "plan");
            testing_support::write_file(w.at("out/Work.html"), "old page");
            // The last member accepts pages that are neither the old text nor the full new one. A
            // page cut off halfway matches none of them.
            w.wants.push_back({{"out/Work.html"}, "old page", work_page(), [](const std::string& page) {
                                   // Work can be read or not, and Plan read, unread or unlisted,
                                   // which makes six pages; the list has the five that are not the
                                   // full one.
                                   for (const WorkPageParts& parts : kPagesWithoutATopic) {
                                       if (page == work_page(parts)) return true;
                                   }
                                   return false;
                               }});
            w.wants.push_back(same({notes("topics/Work.txt")}, "# Work\n工作"));
        };
        op.run = [](World& w) {
            return error_of(
                export_html::write_topic_html(w.notes.storage, {"Work"}, true, w.at("out/Work.html")));
        };
        op.errors = {"Failed to write file: ", "Failed to create the folder: "};
        // A topic that cannot be read is exported empty, without a word.
        op.silent = true;
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "delete a diary day";
        op.setup = [](World& w) {
            const std::string text = own_text(w, "day 日\n![](d1.png)\n");
            w.note(kDayFile, text);
            w.image("diary/2024/05/d1.png");
            meta(w, "\n[diary/2024/05/2024-05-01.txt]\nscroll_line = 3\n");
            w.snapshot(kDayFile, "an older text", kLongAgo);
            w.wants.push_back({{notes(kDayFile), ""}, text, ""});
            w.checks.push_back(deleted_with_care(kDayFile, text, 3));
        };
        op.run = [](World& w) {
            auto c = command(w);
            ui::menus::delete_diary_day(c->hooks, app::doc_stores(w.notes), std::nullopt, kDay);
            return c->shown;
        };
        op.errors = {"Failed to delete the diary file: ", "Diary entry “"};
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "delete a memo";
        // The setup writes no snapshot of this memo, so a match in the history has to come from
        // the delete itself.
        op.setup = [](World& w) {
            const std::string text = own_text(w, "memo\n![](m1.png)\n");
            w.note("memos/Ideas.txt", text);
            w.image("memos/m1.png");
            meta(w, "\n[memos/Ideas.txt]\nscroll_line = 1\n");
            w.wants.push_back({{notes("memos/Ideas.txt"), ""}, text, ""});
            w.checks.push_back(deleted_with_care("memos/Ideas.txt", text, 1));
        };
        op.run = [](World& w) {
            auto c = command(w);
            ui::menus::delete_memo(c->hooks, app::doc_stores(w.notes), std::nullopt, "Ideas");
            return c->shown;
        };
        op.errors = {"Failed to delete the memo: ", "Memo “"};
        ops.push_back(std::move(op));
    }
    {
        Operation op;
        op.name = "delete a topic";
        op.setup = [](World& w) {
            const std::string work = own_text(w, "work\n![](w1.png)\n");
            const std::string plan = own_text(w, "plan\n![](p1.png)\n");
            w.note("topics/Work.txt", work);
            w.image("topics/w1.png");
            w.note("topics/Work/Plan.txt", plan);
            w.image("topics/Work/p1.png");
            w.note("topics/Home.txt", "home");
            meta(w, "\n[topics/Work.txt]\nscroll_line = 1\n\n[topics/Work/Plan.txt]\nscroll_line = 2\n");
            // The topic and its subtopic may go one at a time: either can be deleted while the
            // other is still there, as long as that one keeps its metadata. Home.txt must stay in
            // any case.
            w.wants.push_back({{notes("topics/Work.txt"), ""}, work, ""});
            w.wants.push_back({{notes("topics/Work/Plan.txt"), ""}, plan, ""});
            w.wants.push_back(same({notes("topics/Home.txt")}, "home"));
            w.checks.push_back(deleted_with_care("topics/Work.txt", work, 1));
            w.checks.push_back(deleted_with_care("topics/Work/Plan.txt", plan, 2));
        };
        op.run = [](World& w) {
            auto c = command(w);
            ui::menus::delete_topic(c->hooks, w.notes.topics_store, std::nullopt, {"Work"});
            return c->shown;
        };
        op.errors = {"Failed to delete the topic: ", "Failed to delete the subtopics: ", kTopicMissing};
        // Deleting the subtopics has an error of its own, so the operation can end with one note
        // deleted and the other in place.
        op.partial_errors = {"Failed to delete the subtopics: "};
        ops.push_back(std::move(op));
    }
    return ops;
}

}  // namespace

// The list is built at the first call and then shared, so the reference stays good until the
// program ends. It is const, and a setup writes to the World it is given, so one run does not
// change the list for the next.
const std::vector<Operation>& operations() {
    static const std::vector<Operation> ops = build();
    return ops;
}

}  // namespace sweep
