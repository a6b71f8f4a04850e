#pragma once
// Bringing a storage folder into the current layout when it is loaded:
// legacy metadata side files, legacy closed folders, diary days outside
// their year and month folders, and closed topics not yet filed by quarter.
// Nothing is reported: a step that fails leaves its files where they are.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/diary.h"
#include "storage/storage.h"

namespace storage {

struct TidyCounts {
    std::uint64_t diary_moved = 0;
    std::uint64_t closed_filed = 0;
    std::uint64_t legacy_merged = 0;
    std::uint64_t legacy_folders = 0;
    bool operator==(const TidyCounts&) const = default;
};

// What the tidy pass saw of the storage folder, as it left it: later steps
// of start-up take these instead of listing the folders again.
struct StorageListing {
    std::vector<DiaryDay> diary_days;  // every day file below diary, as scan_diary_files lists them
};

// One walk of the storage folder gathers what every step needs.
[[nodiscard]] TidyCounts tidy_storage(const Storage& storage);
[[nodiscard]] TidyCounts tidy_storage(const Storage& storage, StorageListing& listing);

// The line the caller prints on standard error when any count is above 0.
[[nodiscard]] bool tidied_anything(const TidyCounts& counts);
[[nodiscard]] std::string tidy_summary(const TidyCounts& counts);

// Diary day files directly in `folder` that move into their year and month
// folder below `diary_dir`.
[[nodiscard]] std::uint64_t tidy_diary_folder(const Storage& storage, const std::filesystem::path& folder,
                                              const std::filesystem::path& diary_dir);
// Subfolders (links followed) named with exactly four ASCII digits.
[[nodiscard]] std::vector<std::filesystem::path> year_dirs(const std::filesystem::path& folder);

[[nodiscard]] std::uint64_t tidy_closed_topics(const Storage& storage,
                                               const std::filesystem::path& closed_dir);
[[nodiscard]] bool file_closed_topic(const Storage& storage, const std::filesystem::path& file,
                                     const std::filesystem::path& closed_dir);

// Deletes the empty diary day files below the folder (never through a
// link) with their metadata; adds their number to `removed`.
void remove_empty_diaries(const Storage& storage, const std::filesystem::path& folder,
                          std::uint64_t& removed);
// Removes the empty year and month folders above a diary day file that is gone.
void prune_empty_date_dirs(const std::filesystem::path& day_file);

}  // namespace storage
