/*
 * Changes topics on disk by moving a text file, the folder of the same name that holds its
 * subtopics, and their metadata in one sequence. Paths are resolved with locate_topic and name
 * clashes looked for before anything moves. Moving, closing and reopening differ in the target
 * folder they work out, then share move_topic_files, which renames the file, rekeys the metadata,
 * moves the subtopic folder and prunes what was left empty. Open topics lie in their container;
 * closed ones are filed below its "Closed" folder by year and quarter.
 */
#include "storage/topics/topic_ops.h"

#include <system_error>

#include "base/datetime.h"
#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/assets/note_images.h"
#include "storage/assets/path_compare.h"
#include "storage/atomic_write.h"
#include "storage/meta/meta.h"
#include "storage/names.h"
#include "storage/topics/topic_folders.h"
#include "storage/topics/topic_path_ops.h"
#include "storage/topics/topic_tree.h"
#include "sys/fs.h"

namespace fs = std::filesystem;
using base::datetime::DateTime;
using i18n::i18n_format;
using i18n::pick;

namespace storage {
namespace {

fs::path topic_file(const fs::path& folder, const std::string& name) {
    // Appends the extension instead of using replace_extension, which would turn the name "v1.2"
    // into "v1.txt".
    return folder / base::utf8::to_path(name + ".txt");
}

fs::path sub_folder(const fs::path& folder, const std::string& name) {
    return folder / base::utf8::to_path(name);
}

bool equals_ascii_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

base::Error err_sibling_taken(const std::string& name) {
    return base::make_error(
        i18n_format(pick("A sibling topic named “{}” already exists (closed ones included); pick "
                         "another name",
                         "同级已存在事务「{}」（含已关闭），请换名称"),
                    {name}));
}

base::Error err_create_folder(const fs::path& folder, const std::error_code& ec) {
    return base::make_error(i18n_format(pick("Failed to create the folder: {}", "创建目录失败：{}"),
                                        {base::utf8::quoted_path(folder)}),
                            ec);
}

// Success is judged by what is at the path afterwards, not by the error code: a folder that
// already exists, or a link to one, counts as made and clears `ec`. On failure `ec` is always set,
// with not_a_directory filling in when creation reported no error.
[[nodiscard]] bool make_folders(const fs::path& folder, std::error_code& ec) {
    ec = sys::create_folders(folder);
    if (sys::is_folder_following_links(folder)) {
        ec.clear();
        return true;
    }
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    return false;
}

fs::path topics_root(const Storage& topics) { return topics.root / L"topics"; }

}  // namespace

base::Result<std::string> validate_topic_name(std::string_view text) {
    std::string name = sanitize_file_name(text);
    // The test runs on the cleaned name, so text that only becomes "closed" by cleaning is refused
    // too. A topic named "Closed" would keep its subtopics in the very folder that holds its
    // siblings' closed topics, and "assets" folders are passed over by pruning and counting.
    if (equals_ascii_ignoring_case(name, "Closed") || equals_ascii_ignoring_case(name, "assets")) {
        return base::make_error(
            i18n_format(pick("“{}” is a reserved name (it clashes with the storage layout); pick "
                             "another name",
                             "「{}」为保留名（与存储结构冲突），请换名称"),
                        {name}));
    }
    return name;
}

bool topic_name_taken(const fs::path& container, const std::string& name) {
    return is_topic_file(topic_file(container, name)) ||
           find_closed_topic(container / L"Closed", name).has_value();
}

base::Result<TopicPath> create_topic(const Storage& topics, const TopicPath& parent, std::string_view text) {
    auto validated = validate_topic_name(text);
    if (!validated) return std::move(validated).error();
    const std::string name = std::move(validated).value();
    if (!parent.empty() && !locate_topic(topics.root, parent)) {
        return base::make_error(i18n_format(pick("Parent topic “{}” does not exist", "父事务「{}」不存在"),
                                            {display_topic_path(parent)}));
    }
    const auto dir = topic_children_dir(topics.root, parent);
    if (!dir)
        return base::make_error(std::string(pick("Cannot locate the subtopic folder", "无法定位子事务容器")));
    // Whatever lies at the new file's path (another program's "X.TXT") is never overwritten.
    if (topic_name_taken(*dir, name) || sys::exists(topic_file(*dir, name))) return err_sibling_taken(name);
    std::error_code ec;
    if (!make_folders(*dir, ec)) return err_create_folder(*dir, ec);
    if (!make_folders(*dir / L"Closed", ec)) {
        return base::make_error(
            i18n_format(pick("Failed to create the closed-topics folder: {}", "创建「已关闭」目录失败：{}"),
                        {base::utf8::quoted_path(*dir)}),
            ec);
    }
    const fs::path file = topic_file(*dir, name);
    if (auto written = write_file_atomic(file, ""); !written) {
        return base::wrap_error(i18n_format(pick("Failed to create the topic: {}", "创建事务失败：{}"),
                                            {base::utf8::quoted_path(file)}),
                                written.error());
    }
    // The file is written before its metadata, so a failed write leaves no entry for a topic that
    // does not exist.
    if (auto put = meta::meta_put(topics, file, std::nullopt, base::datetime::now_local(), std::nullopt);
        !put) {
        return base::wrap_error(std::string(pick("Failed to write the topic metadata", "写入事务 meta 失败")),
                                put.error());
    }
    return child_topic_path(parent, name);
}

base::Result<TopicPath> rename_topic(const Storage& topics, const TopicPath& path, std::string_view text) {
    auto validated = validate_topic_name(text);
    if (!validated) return std::move(validated).error();
    const std::string name = std::move(validated).value();
    // back() needs a non-empty path; the empty one falls through to locate_topic, which gives
    // none, so the back() further down is not reached with it.
    if (!path.empty() && name == path.back()) {
        return base::make_error(
            std::string(pick("The new name is the same as the old one", "新名称与原名称相同")));
    }
    const auto loc = locate_topic(topics.root, path);
    if (!loc) return err_topic_missing(path);
    // Checked against the container rather than the folder of the file: a topic closed in Q2 must
    // not take the name of an open sibling or of one closed in Q4.
    if (topic_name_taken(loc->container, name)) return err_sibling_taken(name);
    const std::string& old_name = path.back();
    const fs::path new_file = topic_file(loc->folder, name);
    // A linked subtopic folder is never moved: the file system might move what it points to.
    const bool has_sub = sys::is_folder(sub_folder(loc->folder, old_name));
    const fs::path new_sub = sub_folder(loc->folder, name);
    // Nothing already there is ever replaced.
    if (sys::exists(new_file) || (has_sub && sys::exists(new_sub))) return err_sibling_taken(name);
    std::error_code ec;
    // The file goes first, so a failure here returns with the subtopic folder and the metadata
    // still under the old name.
    if ((ec = sys::rename_no_replace(loc->file, new_file))) {
        return base::make_error(
            i18n_format(pick("Rename failed: {} → {}", "重命名失败：{} → {}"),
                        {base::utf8::quoted_path(loc->file), base::utf8::quoted_path(new_file)}),
            ec);
    }
    meta::meta_rekey_moved_topic(topics, loc->folder, loc->folder, old_name, name);
    const fs::path old_sub = sub_folder(loc->folder, old_name);
    if (has_sub && (ec = sys::rename_no_replace(old_sub, new_sub))) {
        return base::make_error(
            std::string(pick("Failed to rename the subtopic folder", "重命名子事务容器失败")), ec);
    }
    return child_topic_path(parent_topic_path(path), name);
}

base::Result<TopicPath> move_topic(const Storage& topics, const TopicPath& source, const TopicPath& target) {
    if (source.empty())
        return base::make_error(
            std::string(pick("The top-level container cannot be moved", "不能移动顶层容器")));
    // A path starts with itself, so moving A into A is refused as well as A into A/B. Without this
    // the subtopic folder would have to move into itself.
    if (topic_path_starts_with(target, source)) {
        return base::make_error(
            i18n_format(pick("Cannot move the topic “{}” into itself or one of its subtopics",
                             "不能把事务「{}」移到它自己或它的子事务下"),
                        {display_topic_path(source)}));
    }
    const auto loc = locate_topic(topics.root, source);
    if (!loc) return err_topic_missing(source);
    // Already in place: ended here, or the clash test below would find the topic itself and call
    // the name taken.
    if (target == parent_topic_path(source)) return source;
    fs::path dest;
    if (target.empty()) {
        dest = topics_root(topics);
    } else {
        const auto target_loc = locate_topic(topics.root, target);
        if (!target_loc) return err_target_topic_missing(target);
        // The folder beside the target's file, wherever that lies: for a target closed in Q2 it is
        // inside that quarter folder. It need not exist, as move_topic_files creates it.
        dest = sub_folder(target_loc->folder, target.back());
    }
    const std::string& name = source.back();
    if (topic_name_taken(dest, name)) {
        if (target.empty()) {
            return base::make_error(
                i18n_format(pick("The top level already has a topic named “{}” (closed ones "
                                 "included); rename it first",
                                 "顶层已有同名事务「{}」（含已关闭），请先重命名"),
                            {name}));
        }
        return base::make_error(
            i18n_format(pick("“{}” already has a topic named “{}” (closed ones included); "
                             "rename it first",
                             "「{}」下已有同名事务「{}」（含已关闭），请先重命名"),
                        {display_topic_path(target), name}));
    }
    if (loc->closed) {
        // A moved closed topic stays closed and keeps its quarter: it is filed by its closing
        // time, else its last change, else the file's own time. One closed in May goes to Q2 even
        // when it is moved in November.
        DateTime date;
        if (const auto m = meta::doc_meta(topics, loc->file)) {
            date = m->closed ? *m->closed : (m->modified ? *m->modified : meta::file_time_local(loc->file));
        } else {
            date = meta::file_time_local(loc->file);
        }
        const fs::path to = closed_quarter_dir(dest / L"Closed", date);
        if (auto moved = move_topic_files(topics, source, loc->folder, to); !moved)
            return std::move(moved).error();
    } else {
        if (auto moved = move_topic_files(topics, source, loc->folder, dest); !moved)
            return std::move(moved).error();
        // Made after the move because move_topic_files prunes empty folders below the source
        // folder, and `dest` may lie there: moving A into its sibling B would lose an empty
        // "Closed" made earlier. A failure is ignored, since the topic has already moved.
        std::error_code ec;
        (void)make_folders(dest / L"Closed", ec);
    }
    return child_topic_path(target, name);
}

base::Status close_topic(const Storage& topics, const TopicPath& path) {
    const auto loc = locate_topic(topics.root, path);
    if (!loc) return err_topic_missing(path);
    if (loc->closed) {
        return base::make_error(i18n_format(pick("Topic “{}” is already closed", "事务「{}」已处于关闭状态"),
                                            {display_topic_path(path)}));
    }
    const fs::path to = closed_quarter_dir(loc->folder / L"Closed", base::datetime::now_local());
    return set_topic_closed(topics, path, loc->folder, to, true);
}

base::Status reopen_topic(const Storage& topics, const TopicPath& path) {
    const auto loc = locate_topic(topics.root, path);
    if (!loc) return err_topic_missing(path);
    if (!loc->closed) {
        return base::make_error(i18n_format(pick("Topic “{}” is already open", "事务「{}」本就处于进行中"),
                                            {display_topic_path(path)}));
    }
    // Back to the container, the folder that holds "Closed", and not just out of the quarter
    // folder.
    return set_topic_closed(topics, path, loc->folder, loc->container, false);
}

base::Status set_topic_closed(const Storage& topics, const TopicPath& path, const fs::path& from,
                              const fs::path& to, bool closing) {
    if (path.empty()) return err_topic_missing(path);
    // The files move first, because the entry is updated under the path the topic has afterwards;
    // a failed move leaves the recorded times untouched.
    if (auto moved = move_topic_files(topics, path, from, to); !moved) return moved;
    const fs::path file = topic_file(to, path.back());
    // One reading of the clock serves both fields, so a topic just closed has equal change and
    // closing times; reopening clears the closing time.
    const DateTime now = base::datetime::now_local();
    const std::optional<DateTime> closed = closing ? std::optional<DateTime>(now) : std::nullopt;
    const auto put = meta::update_entry(topics, file, [&](meta::MetaEntry& entry) {
        entry.modified = now;
        entry.closed = closed;
    });
    if (!put) {
        return base::wrap_error(
            std::string(pick("Failed to update the topic metadata", "更新事务 meta 失败")), put.error());
    }
    return {};
}

base::Status move_topic_files(const Storage& topics, const TopicPath& path, const fs::path& from,
                              const fs::path& to) {
    if (path.empty()) return err_topic_missing(path);
    const std::string& name = path.back();
    const fs::path old_file = topic_file(from, name);
    const fs::path new_file = topic_file(to, name);
    // When source and target are the same file there is nothing to rename, and the exists test
    // below would take the topic for its own clash; only the pruning is done.
    if (!same_path(old_file, new_file)) {
        const fs::path old_sub = sub_folder(from, name);
        const fs::path new_sub = sub_folder(to, name);
        // A linked subtopic folder is never moved: the file system might move what it points to.
        const bool has_sub = sys::is_folder(old_sub);
        // Nothing already there is ever replaced.
        if (sys::exists(new_file) || (has_sub && sys::exists(new_sub))) return err_sibling_taken(name);
        std::error_code ec;
        if (!make_folders(to, ec)) return err_create_folder(to, ec);
        // The image move is opened before the rename and ended after it: by finish_image_move once
        // the note is in place, by cancel_image_move when the rename fails. If starting fails, the
        // && stops before the rename and before *images, which holds no value then.
        const auto images = start_image_move(old_file, new_file);
        ec = images.error();
        if (!ec && (ec = sys::rename_no_replace(old_file, new_file))) cancel_image_move(*images);
        if (ec) {
            return base::make_error(
                i18n_format(pick("Failed to move the topic: {} → {}", "移动事务失败：{} → {}"),
                            {base::utf8::quoted_path(old_file), base::utf8::quoted_path(new_file)}),
                ec);
        }
        meta::meta_rekey_moved_topic(topics, from, to, name, name);
        finish_image_move(*images, new_file);
        if (has_sub && (ec = sys::rename_no_replace(old_sub, new_sub))) {
            return base::make_error(
                std::string(pick("Failed to move the subtopic folder", "移动子事务容器失败")), ec);
        }
    }
    // Runs last, when the source folder has lost its file: the last topic to leave Q2 takes the
    // quarter folder with it, then the year folder and "Closed" if they are empty too.
    prune_empty_dirs_up(from, topics_root(topics));
    return {};
}

bool dir_is_empty(const fs::path& dir) { return sys::list(dir).empty(); }

void remove_empty_subdirs(const fs::path& dir) {
    for (const sys::DirEntry& e : sys::list(dir)) {
        if (!e.folder || e.link || e.name.native() == L"assets") continue;
        // Deepest first: with an empty Q2 as the only content of a year folder, Q2 goes and then
        // the year folder is seen as empty. `dir` itself stays.
        remove_empty_subdirs(e.path);
        if (dir_is_empty(e.path)) (void)sys::remove_folder(e.path);
    }
}

void prune_empty_dirs_up(const fs::path& dir, const fs::path& stop) {
    remove_empty_subdirs(dir);
    fs::path current = dir;
    for (;;) {
        // Tested on every round before the folder at this level is removed, so the climb never
        // takes `stop` itself or anything outside it.
        if (same_path(current, stop) || !lies_inside(current, stop)) return;
        if (current.filename().native() == L"assets" || !dir_is_empty(current)) return;
        if (sys::remove_folder(current)) return;
        const fs::path parent = current.parent_path();
        if (parent.empty() || parent == current) return;
        current = parent;
    }
}

}  // namespace storage
