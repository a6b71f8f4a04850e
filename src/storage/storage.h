#pragma once
// The handle on one storage folder and the record of the open document.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/error.h"
#include "storage/doc_id.h"
#include "storage/meta/meta_store.h"

namespace storage {

// Copies share the one metadata store of the folder they were opened from.
// A handle made by hand has a store of its own, never none.
struct Storage {
    std::filesystem::path root;
    std::shared_ptr<meta::MetaStore> meta = std::make_shared<meta::MetaStore>();
};

// Sections of the storage folder, as kept in `OpenDoc::section`.
inline constexpr std::uint8_t kSectionDiary = 0;
inline constexpr std::uint8_t kSectionTopics = 1;
inline constexpr std::uint8_t kSectionMemos = 2;

struct OpenDoc {
    std::filesystem::path path;
    DocId id;
    std::optional<std::uint64_t> disk_time;  // last-write time when opened or last saved
    std::uint8_t section = kSectionDiary;
};

// Creates the diary, topics and memos folders (and a missing root) and
// removes a section's "assets" folder when it is empty. The metadata store
// is new and not loaded; the caller runs the tidy pass.
[[nodiscard]] base::Result<Storage> open_storage(const std::filesystem::path& root);

// Last-write time in Windows FILETIME ticks; none when it cannot be read.
[[nodiscard]] std::optional<std::uint64_t> file_write_time(const std::filesystem::path& path);

}  // namespace storage
