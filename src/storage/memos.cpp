/*
 * Lists, reads, saves, creates and renames memos, each a text file in one folder, with its scroll
 * line and last visit kept in the metadata store. The file decides whether a memo exists; metadata
 * only adds to it, and the file's time stands in where no visit is recorded. Functions taking a
 * `Storage` use both, while `read_memo` and `save_memo` take the root and touch the file alone.
 * Creating and renaming change the file first and its metadata second.
 */
#include "storage/memos.h"

#include <algorithm>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/atomic_write.h"
#include "storage/meta/meta.h"
#include "storage/names.h"
#include "storage/paths.h"
#include "storage/text_file.h"
#include "sys/fs.h"

namespace fs = std::filesystem;
using base::utf8::quoted_path;
using i18n::i18n_format;
using i18n::pick;

namespace storage {

namespace {

base::Error err_memo_exists(std::string_view name) {
    return base::make_error(i18n_format(
        pick("A memo named “{}” already exists; pick another name", "备忘「{}」已存在，请换名称"), {name}));
}

// Looks up one memo under the key of its present path. `memo_meta` takes the store's lock by
// itself, so `list_memos`, which holds that lock, reads the entries directly instead.
MemoEntry entry_of(const Storage& storage, std::string name, const fs::path& file) {
    if (auto meta = meta::memo_meta(storage, file))
        return MemoEntry{std::move(name), meta->scroll_line, meta->time};
    return MemoEntry{std::move(name), std::nullopt, meta::file_time_local(file)};
}

}  // namespace

// The extension is appended, not replaced, so a name with a dot stays whole: "v1.2" becomes
// "v1.2.txt".
fs::path memo_path(const fs::path& root, std::string_view name) {
    return root / "memos" / base::utf8::to_path(std::string(name) + ".txt");
}

// A folder that cannot be listed gives an empty list, not an error. Metadata without a matching
// file adds no memo, since the loop runs over the files found.
std::vector<MemoEntry> list_memos(const Storage& storage) {
    const fs::path folder = storage.root / "memos";
    auto listed = sys::list_folder(folder);
    if (!listed) return {};
    const std::vector<sys::DirEntry>& found = *listed;
    std::vector<MemoEntry> memos;
    memos.reserve(found.size());
    {
        // One lock and one look at meta.txt for the whole listing; the file
        // times come with the folder listing.
        std::lock_guard lock(storage.meta->mutex);
        meta::ensure_loaded(storage.meta->cache, meta::meta_file_path(storage.root));
        const meta::MetaEntries& entries = storage.meta->cache.entries;
        // Each key is the folder's and the file's name: meta_key costs a
        // split of both paths, once for the folder is enough.
        const std::string folder_key = meta::meta_key(storage.root, folder) + '/';
        for (const sys::DirEntry& entry : found) {
            const std::wstring& file_name = entry.name.native();
            if (!has_txt_extension(file_name)) continue;
            auto name =
                base::utf8::narrow_strict(std::wstring_view(file_name).substr(0, file_name.size() - 4));
            if (!name) continue;
            MemoEntry memo{std::move(*name), std::nullopt, {}};
            const auto it = entries.find(folder_key + base::utf8::from_path(entry.name));
            if (it != entries.end()) memo.scroll_line = it->second.scroll_line;
            // An entry may hold a scroll line and no visit, so the two are taken separately and
            // the time can still come from the file.
            if (it != entries.end() && it->second.last_viewed) {
                memo.time = *it->second.last_viewed;
            } else {
                memo.time = base::datetime::to_local(base::datetime::from_file_time(entry.write_time));
            }
            memos.push_back(std::move(memo));
        }
    }
    // Runs after the lock is released, as it works on copies. Times are compared as instants, not
    // by their clock fields.
    std::stable_sort(memos.begin(), memos.end(), [](const MemoEntry& a, const MemoEntry& b) {
        const auto ta = base::datetime::to_instant(a.time);
        const auto tb = base::datetime::to_instant(b.time);
        if (ta != tb) return ta > tb;
        return a.name < b.name;
    });
    return memos;
}

// Leaves the metadata alone, so reading here records no visit. A missing file gets its own
// message; other failures name the path and carry the cause.
base::Result<std::string> read_memo(const fs::path& root, std::string_view name) {
    const fs::path path = memo_path(root, name);
    FileRead text = read_text_file(path);
    if (text.missing()) return err_memo_missing(name);
    if (!text.ok()) {
        return base::make_error(
            i18n_format(pick("Failed to read the memo: {}", "读取备忘失败：{}"), {quoted_path(path)}),
            text.error);
    }
    // The move is spelled out because a member of a local is not moved by a plain return.
    return std::move(text.bytes);
}

base::Status save_memo(const fs::path& root, std::string_view name, std::string_view text,
                       const BeforeDirectWrite& before_direct) {
    const fs::path path = memo_path(root, name);
    // `write_file_atomic` also creates files, as `create_memo` relies on, so without this test
    // saving would bring back a memo that was deleted or renamed in the meantime.
    if (!sys::exists(path)) return err_memo_missing(name);
    auto written = write_file_atomic(path, text, before_direct);
    if (!written) {
        return base::wrap_error(
            i18n_format(pick("Failed to save the memo: {}", "保存备忘失败：{}"), {quoted_path(path)}),
            written.error());
    }
    return {};
}

// The returned name is the sanitized one and may differ from what was typed, so callers should go
// on with that. If the metadata cannot be written, the error is returned but the empty file stays.
base::Result<MemoEntry> create_memo(const Storage& storage, std::string_view typed_name) {
    std::string name = sanitize_file_name(typed_name);
    const fs::path path = memo_path(storage.root, name);
    if (sys::exists(path)) return err_memo_exists(name);
    if (auto written = write_file_atomic(path, ""); !written) {
        return base::wrap_error(
            i18n_format(pick("Failed to create the memo: {}", "创建备忘失败：{}"), {quoted_path(path)}),
            written.error());
    }
    // One reading of the clock serves both the stored entry and the returned one, so they agree.
    const auto now = base::datetime::now_local();
    if (auto put = meta::memo_meta_put(storage, path, std::nullopt, now); !put) {
        return base::wrap_error(std::string(pick("Failed to write the memo metadata", "写入备忘 meta 失败")),
                                put.error());
    }
    return MemoEntry{std::move(name), std::nullopt, now};
}

base::Result<MemoEntry> rename_memo(const Storage& storage, std::string_view old_name,
                                    std::string_view typed_new_name) {
    std::string new_name = sanitize_file_name(typed_new_name);
    // Compared after sanitizing, so typed text that cleans up to the old name is refused here
    // rather than reported as already existing.
    if (new_name == old_name) {
        return base::make_error(
            std::string(pick("The new name is the same as the old one", "新名称与原名称相同")));
    }
    const fs::path old_path = memo_path(storage.root, old_name);
    const fs::path new_path = memo_path(storage.root, new_name);
    if (!sys::exists(old_path)) return err_memo_missing(old_name);
    if (sys::exists(new_path)) return err_memo_exists(new_name);
    // The test above gives the clear message; the rename itself refuses to replace, which covers a
    // name taken between the two steps.
    if (const auto ec = sys::rename_no_replace(old_path, new_path)) {
        return base::make_error(i18n_format(pick("Rename failed: {} → {}", "重命名失败：{} → {}"),
                                            {quoted_path(old_path), quoted_path(new_path)}),
                                ec);
    }
    // The entry has to move before `entry_of` looks under the new path, or the scroll line and
    // last visit would not be found. A failure to write it does not undo the rename.
    meta::meta_rename_key(storage, old_path, new_path);
    return entry_of(storage, std::move(new_name), new_path);
}

base::Error err_memo_missing(std::string_view name) {
    return base::make_error(i18n_format(pick("Memo “{}” does not exist", "备忘「{}」不存在"), {name}));
}

base::Error err_delete_memo(const fs::path& file) {
    return base::make_error(
        i18n_format(pick("Failed to delete the memo: {}", "删除备忘失败：{}"), {quoted_path(file)}));
}

}  // namespace storage
