#include "storage/migrate/migrate.h"

#include <atomic>
#include <exception>
#include <map>
#include <set>
#include <thread>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/meta/meta_store.h"
#include "storage/migrate/cleanup.h"
#include "storage/migrate/listing.h"
#include "storage/migrate/path_overlap.h"
#include "sys/fs.h"

namespace fs = std::filesystem;
using base::utf8::quoted_path;
using i18n::i18n_format;
using i18n::pick;

namespace storage {
namespace {

std::optional<std::string> check_folders(const fs::path& root, const fs::path& new_dir) {
    auto canonical = sys::canonical_path(root);
    const fs::path old = canonical ? std::move(canonical).value() : root;
    switch (folder_relation(old, migration_path_form(new_dir))) {
        case FolderRelation::same:
            return std::string(pick("The new folder is the same as the current one; nothing to migrate",
                                    "新目录与当前目录相同，无需迁移"));
        case FolderRelation::inside:
            return std::string(pick("The new folder cannot be inside the current storage folder",
                                    "新目录不能位于当前存储目录内部"));
        case FolderRelation::parent:
            return std::string(pick("The new folder cannot be a parent of the current storage folder",
                                    "新目录不能是当前存储目录的上级目录"));
        case FolderRelation::apart:
            break;
    }
    return std::nullopt;
}

// Nothing can be at a destination whose folder is missing, nor in a folder
// whose parent is: a new or empty target costs a look or two, not one per
// folder or file. Paths are kept as text: comparing them as paths costs
// more than the looks under Wine.
bool folder_there(const fs::path& folder, const fs::path& new_dir, std::map<std::wstring, bool>& known) {
    if (const auto it = known.find(folder.native()); it != known.end()) return it->second;
    const fs::path parent = folder.parent_path();
    const bool below = folder != new_dir && parent != folder && !parent.empty();
    const bool there = (!below || folder_there(parent, new_dir, known)) && sys::exists(folder);
    known.emplace(folder.native(), there);
    return there;
}

std::optional<std::string> find_conflict(const MigrationListing& listing, const fs::path& new_dir) {
    if (!sys::exists(new_dir)) return std::nullopt;
    std::map<std::wstring, bool> known;
    for (const ListedFile& file : listing.files) {
        const fs::path dst = new_dir / file.relative;
        if (!folder_there(dst.parent_path(), new_dir, known) || !sys::exists(dst)) continue;
        return i18n_format(pick("A file with the same name already exists in the destination: {}\nMigration "
                                "aborted; resolve the conflict first",
                                "目标目录已存在同名文件：{}\n迁移已中止，请先处理冲突文件"),
                           {quoted_path(dst)});
    }
    return std::nullopt;
}

std::string copy_error(const fs::path& source, const fs::path& dst, const std::error_code& error) {
    return base::make_error(i18n_format(pick("Copy failed: {} → {}", "复制失败：{} → {}"),
                                        {quoted_path(source), quoted_path(dst)}),
                            error)
        .text();
}

struct Copied {
    const ListedFile* file;
    fs::path dst;
};

// Every copy reaches the disk before the first old file goes: a power cut
// after that must not find a note only in a copy whose bytes were never
// written. Flushes run side by side, so that the file system can commit
// them together.
std::optional<std::string> flush_copies(std::vector<Copied>& copied) {
    constexpr std::size_t kFlushThreads = 8;
    std::vector<std::error_code> errors(copied.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < copied.size();)
            errors[i] = sys::flush_file(copied[i].dst);
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < kFlushThreads && t < copied.size(); ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    for (std::size_t i = 0; i < copied.size(); ++i) {
        if (errors[i]) return copy_error(copied[i].file->path, copied[i].dst, errors[i]);
    }
    copied.clear();
    return std::nullopt;
}

std::optional<std::string> copy_files(const MigrationListing& listing, const fs::path& new_dir,
                                      base::Sender<MigrationMsg>& progress) {
    // Flushed a few at a time, so that the wait for one batch stays short.
    constexpr std::size_t kBatch = 32;
    const std::uint64_t total = listing.files.size();
    std::set<fs::path> created;
    std::vector<Copied> copied;
    std::uint64_t done = 0;
    for (const ListedFile& file : listing.files) {
        fs::path dst = new_dir / file.relative;
        const fs::path parent = dst.parent_path();
        if (!created.contains(parent)) {
            if (const std::error_code error = sys::create_folders(parent)) {
                return base::make_error(i18n_format(pick("Failed to create the destination folder: {}",
                                                         "创建目标目录失败：{}"),
                                                    {quoted_path(parent)}),
                                        error)
                    .text();
            }
            created.insert(parent);
        }
        if (const std::error_code error = sys::copy_file_no_replace(file.path, dst)) {
            return copy_error(file.path, dst, error);
        }
        progress.send(MigrationProgress{++done, total});
        copied.push_back({&file, std::move(dst)});
        if (copied.size() == kBatch) {
            if (auto failed = flush_copies(copied)) return failed;
        }
    }
    return flush_copies(copied);
}

std::string unexpected_error(const char* what) {
    return i18n_format(pick("The migration stopped on an unexpected error: {}", "迁移因意外错误中止：{}"),
                       {what});
}

MigrationFinished run(MigrationJob& job, std::optional<std::uint64_t>& copied_all) {
    const fs::path& root = job.storage.root;
    if (auto refused = check_folders(root, job.new_dir)) return {std::move(*refused)};
    MigrationListing listing;
    if (base::Status listed = list_migration_files(root, listing); !listed) return {listed.error().text()};
    if (auto conflict = find_conflict(listing, job.new_dir)) return {std::move(*conflict)};
    if (auto failed = copy_files(listing, job.new_dir, job.progress)) return {std::move(*failed)};
    copied_all = listing.files.size();

    CleanupResult cleanup = remove_old_files(root, listing);
    meta::reset_cache(*job.storage.meta);
    // Creates the sections a folder without files would lack.
    (void)open_storage(job.new_dir);
    return {MigrationCopied{listing.files.size(), std::move(cleanup.left), std::move(cleanup.first_error)}};
}

}  // namespace

void migrate_storage_worker(MigrationJob job) {
    std::optional<std::uint64_t> copied_all;
    MigrationFinished finished;
    try {
        finished = run(job, copied_all);
    } catch (const std::exception& e) {
        finished = {unexpected_error(e.what())};
    } catch (...) {
        finished = {unexpected_error("?")};
    }
    // Once every file is in the new folder the move stands, whatever the
    // removal of the old ones did.
    if (copied_all && std::holds_alternative<std::string>(finished.result)) {
        MigrationCopied copied;
        copied.files = *copied_all;
        copied.delete_error = std::get<std::string>(finished.result);
        finished.result = std::move(copied);
    }
    job.progress.send(std::move(finished));
}

}  // namespace storage
