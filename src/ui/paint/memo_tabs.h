#pragma once
// The memo names the header shows, in the order of the memo listing. A
// listing costs most of a millisecond under Wine and the header is painted
// at every key, so the names are kept until something they depend on
// changes, which the program knows without looking at the disk: meta.txt
// (the last-viewed times) through the metadata store, which a write of
// this program empties and a reload fills anew; the open memo's own saves;
// the memo commands, which say so; and a change notification on the memo
// folder for everything else, another program's writes included.

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "storage/meta/meta_store.h"
#include "storage/storage.h"

namespace ui::paint {

struct ChangeNotificationTraits {
    using pointer = HANDLE;
    static pointer empty() { return INVALID_HANDLE_VALUE; }
    static bool valid(pointer h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void close(pointer h) { FindCloseChangeNotification(h); }
};
using UniqueChangeNotification = platform::UniqueHandle<ChangeNotificationTraits>;

// The metadata store as the names were listed from it.
struct MetaSeen {
    const storage::meta::MetaStore* store = nullptr;  // compared, never followed
    storage::meta::CacheState state = storage::meta::CacheState::not_loaded;
    std::uint64_t file_time = 0;
    friend bool operator==(const MetaSeen&, const MetaSeen&) = default;
};

struct MemoTabs {
    std::filesystem::path root;
    UniqueChangeNotification watch;  // the memo files' names and write times
    MetaSeen meta;
    std::optional<std::uint64_t> open_memo_time;  // the open memo's last save
    std::optional<std::vector<std::string>> names;
};

// The names of list_memos, newest first. `open` is the open document.
[[nodiscard]] const std::vector<std::string>& memo_tab_names(MemoTabs& tabs, const storage::Storage& memos,
                                                             const std::optional<storage::OpenDoc>& open);

// A command of this program renamed or deleted a memo: the next paint lists
// the memos again.
void forget_memo_tabs(MemoTabs& tabs);

}  // namespace ui::paint
