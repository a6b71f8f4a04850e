#pragma once
// Moving the notes to another storage folder: the worker that copies every
// file of the three sections with meta.txt and nav.txt, then removes the old
// ones, and the messages it sends. Runs on a thread of its own; its only
// output is the channel.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/channel.h"
#include "storage/storage.h"

namespace storage {

struct MigrationProgress {
    std::uint64_t done = 0;  // from 1 to `total`, after each copied file
    std::uint64_t total = 0;
};

// Every file was copied; the program moves to the new folder. What could not
// be removed from the old folder is left there and named.
struct MigrationCopied {
    std::uint64_t files = 0;
    std::vector<std::filesystem::path> left;  // old files, links and folders still there
    std::optional<std::string> delete_error;  // the first failed removal, with its cause
};

struct MigrationFinished {
    // The copy, or why nothing was moved; the old folder is complete then.
    std::variant<MigrationCopied, std::string> result;
};

using MigrationMsg = std::variant<MigrationProgress, MigrationFinished>;

struct MigrationJob {
    base::Sender<MigrationMsg> progress;
    Storage storage;                // the current root and its shared metadata store
    std::filesystem::path new_dir;  // as picked
};

// The thread body. Always ends with one Finished, whatever fails.
void migrate_storage_worker(MigrationJob job);

}  // namespace storage
