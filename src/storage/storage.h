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

// Sections of the storage folder, numbered as the kinds of `DocId`.
inline constexpr std::uint8_t kSectionDiary = 0;
inline constexpr std::uint8_t kSectionTopics = 1;
inline constexpr std::uint8_t kSectionMemos = 2;

[[nodiscard]] inline std::uint8_t doc_section(const DocId& id) {
    return static_cast<std::uint8_t>(id.value.index());
}
// root/diary, root/topics or root/memos.
[[nodiscard]] std::filesystem::path section_dir(const std::filesystem::path& root, std::uint8_t section);

struct OpenDoc {
    std::filesystem::path path;
    DocId id;
    std::optional<std::uint64_t> disk_time;  // last-write time when opened or last saved

    // The section whose folder takes new images: the kind of `id`.
    [[nodiscard]] std::uint8_t section() const { return doc_section(id); }
};

// Creates the diary, topics and memos folders (and a missing root) and
// removes a section's "assets" folder when it is empty. The metadata store
// is new and not loaded; the caller runs the tidy pass.
[[nodiscard]] base::Result<Storage> open_storage(const std::filesystem::path& root);

// Last-write time in Windows FILETIME ticks; none when it cannot be read.
[[nodiscard]] std::optional<std::uint64_t> file_write_time(const std::filesystem::path& path);

}  // namespace storage
