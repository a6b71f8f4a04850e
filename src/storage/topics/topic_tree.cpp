/*
 * Reads the topic tree from disk: finds the file and folder behind a topic path, and lists
 * containers with their open and closed topics. Lookups walk the path name by name with file tests
 * alone. Listings run in fixed steps: scan_container lists the folders, read_meta fills in the
 * metadata of everything found in one pass, and build_children turns that into sorted entries.
 * walk does the same for a whole subtree and hands each entry to a callback. Both ways must agree
 * on which file a name leads to, so resolve repeats the search order of locate_topic on the
 * listing.
 */
#include "storage/topics/topic_tree.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/diary.h"
#include "storage/memos.h"
#include "storage/meta/meta.h"
#include "storage/paths.h"
#include "storage/text_file.h"
#include "storage/topics/topic_folders.h"
#include "storage/topics/topic_path_ops.h"
#include "sys/walk.h"

namespace fs = std::filesystem;
using base::datetime::DateTime;

namespace storage {
namespace {

fs::path topic_file_name(const std::string& name) { return base::utf8::to_path(name + ".txt"); }

// A folder listed, with its metadata key, shared by the topic files in it.
struct ScannedFolder {
    fs::path path;
    std::string key;
};

// One topic file found while listing a container, with what the same
// listing showed of its subtopic folder.
struct Scanned {
    fs::path file;
    std::shared_ptr<const ScannedFolder> folder;
    std::string key;  // in meta.txt
    std::string name;
    // The stem with its letter case folded; it pairs a topic with its folder and stands for the
    // name in resolve.
    std::wstring folded;
    std::uint64_t write_time = 0;
    // Such a file shows in listings, but find_closed_topic looks only in "Closed" and the quarter
    // folders, so no path leads to it.
    bool locatable = true;  // false for a file lying directly in a year folder
    bool has_sub = false;
    bool sub_is_link = false;
    std::optional<meta::MetaEntry> meta;
};

struct ContainerScan {
    std::vector<Scanned> open;
    std::vector<Scanned> closed;
};

// The key of an entry is its folder's key, "/" and its name, as meta_key makes it.
std::string child_key(const std::string& key, const fs::path& name) {
    return key + '/' + base::utf8::from_path(name);
}

// Lists one folder: appends its topic files and gives its entries (those of
// the files without their paths, which the topics took).
std::vector<sys::DirEntry> scan_folder(const fs::path& path, std::string key, bool locatable,
                                       std::vector<Scanned>& out) {
    std::vector<sys::DirEntry> entries = sys::list(path);
    const auto folder = std::make_shared<const ScannedFolder>(ScannedFolder{path, std::move(key)});
    std::map<std::wstring, const sys::DirEntry*> subdirs;
    for (const sys::DirEntry& e : entries) {
        // Linked folders are kept too. The pointers stay good because `entries` does not grow.
        if (e.folder) subdirs.emplace(sys::fold_case(e.name.native()), &e);
    }
    for (sys::DirEntry& e : entries) {
        if (e.folder || e.link || !has_txt_extension(e.name.native())) continue;
        auto name = topic_name_of(e.name);
        if (!name) continue;
        Scanned s;
        // Only files give up their path; the callers still need those of the year and quarter
        // folders.
        s.file = std::move(e.path);
        s.folder = folder;
        s.key = child_key(folder->key, e.name);
        s.folded = sys::fold_case(e.name.stem().native());
        s.name = std::move(*name);
        s.write_time = e.write_time;
        s.locatable = locatable;
        // Pairs "Plan.txt" with a folder "plan", from the same listing instead of one more disk
        // access per topic.
        if (auto it = subdirs.find(s.folded); it != subdirs.end()) {
            s.has_sub = true;
            s.sub_is_link = it->second->link;
        }
        out.push_back(std::move(s));
    }
    return entries;
}

// The closed list is filled in the order find_closed_topic searches: "Closed" itself, then each
// year folder with its quarters. resolve relies on this to pick the same file.
ContainerScan scan_container(const fs::path& dir, const std::string& key) {
    ContainerScan scan;
    const std::vector<sys::DirEntry> entries = scan_folder(dir, key, true, scan.open);
    // Listing a folder costs far more than looking at the listing already made.
    const std::wstring closed_name = sys::fold_case(L"Closed");
    const bool has_closed = std::any_of(entries.begin(), entries.end(), [&](const sys::DirEntry& e) {
        return e.folder && sys::fold_case(e.name.native()) == closed_name;
    });
    if (!has_closed) return scan;
    const std::string closed_key = key + "/Closed";
    for (const sys::DirEntry& year : scan_folder(dir / L"Closed", closed_key, true, scan.closed)) {
        if (!year.folder || year.link || !is_year_dir_name(year.name)) continue;
        const std::string year_key = child_key(closed_key, year.name);
        for (const sys::DirEntry& quarter : scan_folder(year.path, year_key, false, scan.closed)) {
            if (quarter.folder && !quarter.link && is_quarter_dir_name(quarter.name)) {
                (void)scan_folder(quarter.path, child_key(year_key, quarter.name), true, scan.closed);
            }
        }
    }
    return scan;
}

// Where the lookup of a child name lands: the open file wins, then the
// first closed one the closed-topics lookup would find.
const Scanned* resolve(const ContainerScan& scan, const std::wstring& folded) {
    // An open and a closed topic may share a name, as may closed ones in different quarters; a
    // path leads to just one of them, the one given here.
    for (const Scanned& s : scan.open) {
        if (s.folded == folded) return &s;
    }
    for (const Scanned& s : scan.closed) {
        if (s.locatable && s.folded == folded) return &s;
    }
    return nullptr;
}

// The folders of a whole subtree, scanned before any metadata is read so
// that the metadata store is consulted once for all of them.
struct ContainerNode {
    // Must not grow or be reordered once `subs` is filled, whose keys are addresses of the
    // elements in these lists; sorting is done on Child values instead.
    ContainerScan scan;
    // The subtree of each topic the lookup lands on, by its Scanned.
    std::map<const Scanned*, std::unique_ptr<ContainerNode>> subs;
};

// Recurses container by container. Only linked folders are registered in `visits`, as a plain
// folder does not lead back up; `enter` giving false ends that branch.
std::unique_ptr<ContainerNode> scan_tree(const fs::path& dir, const std::string& key,
                                         sys::FolderVisits& visits) {
    auto node = std::make_unique<ContainerNode>();
    node->scan = scan_container(dir, key);
    for (const auto* list : {&node->scan.open, &node->scan.closed}) {
        for (const Scanned& s : *list) {
            // A topic without a folder, or hidden behind another of its name, gets no subtree: a
            // path below that name leads into the folder of the one resolve gives.
            if (!s.has_sub || resolve(node->scan, s.folded) != &s) continue;
            const fs::path name = base::utf8::to_path(s.name);
            // Built from the topic's name, as locate_topic builds it, not from the folder's
            // spelling on disk; the paths and metadata keys below follow from it.
            const fs::path sub = s.folder->path / name;
            // A linked subtopic folder may lead back up the tree.
            if (s.sub_is_link && !visits.enter(sub)) continue;
            node->subs.emplace(&s, scan_tree(sub, child_key(s.folder->key, name), visits));
        }
    }
    return node;
}

void gather(ContainerScan& scan, std::vector<Scanned*>& out) {
    for (auto* list : {&scan.open, &scan.closed}) {
        for (Scanned& s : *list) out.push_back(&s);
    }
}

void gather(ContainerNode& node, std::vector<Scanned*>& out) {
    gather(node.scan, out);
    for (auto& [s, sub] : node.subs) gather(*sub, out);
}

// One pass under the store's lock for every file listed.
void read_meta(const Storage& storage, const std::vector<Scanned*>& files) {
    (void)meta::meta_update(storage, [&](meta::MetaEntries& entries) {
        // The result of the update is dropped: files left without an entry keep `meta` empty, and
        // make_entry falls back on their write time.
        for (Scanned* s : files) {
            if (auto it = entries.find(s->key); it != entries.end()) s->meta = it->second;
        }
        return false;
    });
}

TopicEntry make_entry(const TopicPath& parent, const Scanned& s, bool closed) {
    TopicEntry e;
    e.path = child_topic_path(parent, s.name);
    e.file = s.file;
    e.closed = closed;
    if (s.meta) {
        e.scroll_line = s.meta->scroll_line;
        e.closed_at = s.meta->closed;
    }
    // The recorded change time wins over the file's write time, which was taken from the listing,
    // so no further disk access is needed. A closing time has no such fallback: without a record
    // `closed_at` stays empty.
    e.modified = (s.meta && s.meta->modified)
                     ? *s.meta->modified
                     : base::datetime::to_local(base::datetime::from_file_time(s.write_time));
    return e;
}

// Keeps the tie to the listing after sorting, for resolve and the metadata flags; `scanned` points
// into the scan, which must outlive it.
struct Child {
    TopicEntry entry;
    const Scanned* scanned;
};

bool name_before(const Child& a, const Child& b) { return a.entry.path.back() < b.entry.path.back(); }

void sort_open(std::vector<Child>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Child& a, const Child& b) {
        const auto ia = to_instant(a.entry.modified);
        const auto ib = to_instant(b.entry.modified);
        // Newest first; topics with the same instant fall back to the name, so their order does
        // not depend on the directory listing.
        if (ia != ib) return ia > ib;
        return name_before(a, b);
    });
}

void sort_closed(std::vector<Child>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Child& a, const Child& b) {
        const auto& ca = a.entry.closed_at;
        const auto& cb = b.entry.closed_at;
        // Topics with a closing time come before those without. Past this line both have one or
        // neither has, so testing `ca` also covers `*cb`.
        if (ca.has_value() != cb.has_value()) return ca.has_value();
        if (ca) {
            const auto ia = to_instant(*ca);
            const auto ib = to_instant(*cb);
            if (ia != ib) return ia > ib;
        }
        return name_before(a, b);
    });
}

struct SortedChildren {
    std::vector<Child> open;
    std::vector<Child> closed;
};

SortedChildren build_children(const TopicPath& path, const ContainerScan& scan) {
    SortedChildren out;
    out.open.reserve(scan.open.size());
    for (const Scanned& s : scan.open) out.open.push_back({make_entry(path, s, false), &s});
    out.closed.reserve(scan.closed.size());
    for (const Scanned& s : scan.closed) out.closed.push_back({make_entry(path, s, true), &s});
    sort_open(out.open);
    sort_closed(out.closed);
    return out;
}

using Visit = std::function<void(TopicEntry&& entry, bool locatable)>;

// Each topic right before its own subtree, open children before closed ones.
void emit(const ContainerNode& node, const TopicPath& path, const Visit& visit) {
    SortedChildren children = build_children(path, node.scan);
    for (auto* list : {&children.open, &children.closed}) {
        for (Child& child : *list) {
            // Looked up by name, not taken from the child itself: when an open and a closed "Plan"
            // stand side by side, both are followed by the subtree of the open one, where the path
            // of either leads.
            const Scanned* at = resolve(node.scan, child.scanned->folded);
            const auto sub = at == nullptr ? node.subs.end() : node.subs.find(at);
            if (sub == node.subs.end()) {
                // A null `at` means the name occurs only directly in a year folder.
                visit(std::move(child.entry), at != nullptr);
                continue;
            }
            TopicPath child_path = child.entry.path;
            visit(std::move(child.entry), true);
            emit(*sub->second, child_path, visit);
        }
    }
}

// The scan of the whole subtree comes first, then one metadata read, then the visits; `files`
// points into `tree`, so the tree must keep its lists unchanged until emit is done.
void walk(const Storage& storage, const TopicPath& path, const fs::path& dir, const Visit& visit) {
    sys::FolderVisits visits;
    const std::unique_ptr<ContainerNode> tree = scan_tree(dir, meta::meta_key(storage.root, dir), visits);
    std::vector<Scanned*> files;
    gather(*tree, files);
    read_meta(storage, files);
    emit(*tree, path, visit);
}

fs::path topics_dir(const fs::path& root) { return root / L"topics"; }

}  // namespace

bool is_addressable_topic_name(const std::string& name) {
    // A path with "." would lead back into the container itself, one with ".." above it.
    return !name.empty() && name != "." && name != "..";
}

// Gives the folder that holds the file, not the file. The first match in listing order wins, and
// files directly in a year folder are not considered.
std::optional<fs::path> find_closed_topic(const fs::path& closed_dir, const std::string& name) {
    const fs::path file_name = topic_file_name(name);
    if (is_topic_file(closed_dir / file_name)) return closed_dir;
    for (const fs::path& year : list_subdirs(closed_dir)) {
        if (!is_year_dir_name(year.filename())) continue;
        for (const fs::path& quarter : list_subdirs(year)) {
            if (is_quarter_dir_name(quarter) && is_topic_file(quarter / file_name)) return quarter;
        }
    }
    return std::nullopt;
}

// Goes down one name per round, trying the open file first and then the closed ones. With A closed
// in Q2, A/B is looked for in the folder A inside that quarter folder.
std::optional<TopicLocation> locate_topic(const fs::path& root, const TopicPath& path) {
    if (path.empty()) return std::nullopt;
    fs::path dir = topics_dir(root);
    for (std::size_t i = 0; i < path.size(); ++i) {
        const std::string& name = path[i];
        if (!is_addressable_topic_name(name)) return std::nullopt;
        // Fresh for each name, so `closed` tells about the last topic alone: an open B below a
        // closed A is reported as open.
        TopicLocation loc;
        loc.container = dir;
        if (is_topic_file(dir / topic_file_name(name))) {
            loc.folder = dir;
        } else {
            auto found = find_closed_topic(dir / L"Closed", name);
            if (!found) return std::nullopt;
            loc.folder = std::move(*found);
            loc.closed = true;
        }
        if (i + 1 == path.size()) {
            loc.file = loc.folder / topic_file_name(name);
            return loc;
        }
        dir = loc.folder / base::utf8::to_path(name);
    }
    return std::nullopt;
}

// Only the topics on the way are checked; the folder itself may not exist, and listing it then
// gives nothing.
std::optional<fs::path> topic_children_dir(const fs::path& root, const TopicPath& path) {
    if (path.empty()) return topics_dir(root);
    auto loc = locate_topic(root, path);
    if (!loc) return std::nullopt;
    return loc->folder / base::utf8::to_path(path.back());
}

TopicChildren list_topic_children(const Storage& storage, const TopicPath& path) {
    TopicChildren out;
    const auto dir = topic_children_dir(storage.root, path);
    if (!dir) return out;
    ContainerScan scan = scan_container(*dir, meta::meta_key(storage.root, *dir));
    std::vector<Scanned*> files;
    gather(scan, files);
    read_meta(storage, files);
    SortedChildren children = build_children(path, scan);
    for (Child& c : children.open) out.open.push_back(std::move(c.entry));
    for (Child& c : children.closed) out.closed.push_back(std::move(c.entry));
    return out;
}

// Takes `dir` as given, without locating `path`, which only prefixes the entries.
// `recorded_modified` and `lookups` run in step with the children, the open ones first and the
// closed ones after: with 3 open topics, index 3 is the first closed one.
ListedChildren list_topic_children_in(const Storage& storage, const TopicPath& path, const fs::path& dir) {
    ListedChildren out;
    ContainerScan scan = scan_container(dir, meta::meta_key(storage.root, dir));
    std::vector<Scanned*> files;
    gather(scan, files);
    read_meta(storage, files);
    SortedChildren children = build_children(path, scan);
    for (auto* list : {&children.open, &children.closed}) {
        for (const Child& c : *list) {
            out.recorded_modified.push_back(c.scanned->meta && c.scanned->meta->modified.has_value());
            ChildLookup lookup;
            if (const Scanned* at = resolve(scan, c.scanned->folded)) {
                // Named as the path names it: the lookup matches names without case.
                lookup.dir = at->folder->path / base::utf8::to_path(c.scanned->name);
                lookup.exists = at->has_sub;
            }
            // Pushed even when nothing was found, to keep the indexes in step.
            out.lookups.push_back(std::move(lookup));
        }
    }
    for (Child& c : children.open) out.children.open.push_back(std::move(c.entry));
    for (Child& c : children.closed) out.children.closed.push_back(std::move(c.entry));
    return out;
}

void list_all_topics(const Storage& storage, const TopicPath& path,
                     std::vector<std::pair<TopicPath, fs::path>>& out) {
    const auto dir = topic_children_dir(storage.root, path);
    if (!dir) return;
    walk(storage, path, *dir,
         [&](TopicEntry&& e, bool) { out.emplace_back(std::move(e.path), std::move(e.file)); });
}

void list_all_topic_entries(const Storage& storage, const TopicPath& path, std::vector<TopicEntry>& out) {
    const auto dir = topic_children_dir(storage.root, path);
    if (!dir) return;
    walk(storage, path, *dir, [&](TopicEntry&& e, bool) { out.push_back(std::move(e)); });
}

void collect_subtree_topics(const Storage& storage, const TopicPath& path, std::vector<TopicPath>& out) {
    std::optional<fs::path> dir;
    if (path.empty()) {
        dir = topics_dir(storage.root);
    } else {
        const auto loc = locate_topic(storage.root, path);
        if (!loc) return;
        out.push_back(path);
        dir = loc->folder / base::utf8::to_path(path.back());
    }
    walk(storage, path, *dir, [&](TopicEntry&& e, bool locatable) {
        // Only names that locate_topic can find are passed on.
        if (locatable) out.push_back(std::move(e.path));
    });
}

// Looks where scan_container lists, year folders included, and stops at the first folder with a
// hit, without reading metadata. The empty path gives false.
bool topic_has_children(const fs::path& root, const TopicPath& path) {
    const auto loc = locate_topic(root, path);
    if (!loc) return false;
    const fs::path sub = loc->folder / base::utf8::to_path(path.back());
    if (has_txt_file(sub)) return true;
    const fs::path closed = sub / L"Closed";
    if (has_txt_file(closed)) return true;
    for (const fs::path& year : list_subdirs(closed)) {
        if (!is_year_dir_name(year.filename())) continue;
        if (has_txt_file(year)) return true;
        for (const fs::path& quarter : list_subdirs(year)) {
            if (is_quarter_dir_name(quarter) && has_txt_file(quarter)) return true;
        }
    }
    return false;
}

std::uint64_t count_subtree_topics(const fs::path& root, const TopicPath& path) {
    const auto loc = locate_topic(root, path);
    if (!loc) return 0;
    // The 1 is the topic's own file; two subtopics, one of them with a subtopic of its own, give
    // 4. Files are counted by extension at every depth, without pairing folders with topics.
    return 1 + count_txt_files(loc->folder / base::utf8::to_path(path.back()));
}

base::Result<std::string> read_topic(const fs::path& root, const TopicPath& path) {
    const auto loc = locate_topic(root, path);
    if (!loc) return err_topic_missing(path);
    FileRead read = read_text_file(loc->file);
    if (!read.ok()) {
        return base::make_error(
            i18n::i18n_format(i18n::pick("Failed to read the topic: {}", "读取事务失败：{}"),
                              {base::utf8::quoted_path(loc->file)}),
            read.error);
    }
    return std::move(read.bytes);
}

base::Result<TopicEntry> topic_info(const Storage& storage, const TopicPath& path) {
    const auto loc = locate_topic(storage.root, path);
    if (!loc) return err_topic_missing(path);
    TopicEntry e;
    e.path = path;
    e.file = loc->file;
    e.closed = loc->closed;
    if (const auto m = meta::doc_meta(storage, loc->file)) {
        e.scroll_line = m->scroll_line;
        e.closed_at = m->closed;
        e.modified = m->modified ? *m->modified : meta::file_time_local(loc->file);  // set by doc_meta
    } else {
        e.modified = meta::file_time_local(loc->file);
    }
    return e;
}

fs::path closed_quarter_dir(const fs::path& closed_dir, const DateTime& time) {
    const std::string year = base::datetime::format(time, "%Y");
    // Integer division groups the months by three: month 3 gives 2 / 3 + 1 = 1, month 4 gives 3 /
    // 3 + 1 = 2, month 12 gives 11 / 3 + 1 = 4.
    const int quarter = (time.date.month - 1) / 3 + 1;
    fs::path out = closed_dir / base::utf8::to_path(i18n::i18n_format("{}/Q{}", {year, quarter}));
    return out.make_preferred();
}

base::Error err_topic_missing(const TopicPath& path) {
    return base::make_error(i18n::i18n_format(i18n::pick("Topic “{}” does not exist", "事务「{}」不存在"),
                                              {display_topic_path(path)}));
}

base::Error err_target_topic_missing(const TopicPath& path) {
    return base::make_error(i18n::i18n_format(
        i18n::pick("Target topic “{}” does not exist", "目标事务「{}」不存在"), {display_topic_path(path)}));
}

base::Error err_delete_topic(const fs::path& file) {
    return base::make_error(i18n::i18n_format(
        i18n::pick("Failed to delete the topic: {}", "删除事务失败：{}"), {base::utf8::quoted_path(file)}));
}

}  // namespace storage
