#pragma once
// The memo names the header shows, in the order of the memo listing. A
// listing costs most of a millisecond under Wine and the header is painted
// at every key, so the names are kept until the memo folder or meta.txt
// changes: their write times are compared at each paint (every save,
// creation, rename and deletion is a rename inside the folder, and the
// last-viewed times live in meta.txt), and a change notification catches a
// memo written in place by another program.

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "storage/storage.h"

namespace ui::paint {

struct ChangeNotificationTraits {
    using pointer = HANDLE;
    static pointer empty() { return INVALID_HANDLE_VALUE; }
    static bool valid(pointer h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void close(pointer h) { FindCloseChangeNotification(h); }
};
using UniqueChangeNotification = platform::UniqueHandle<ChangeNotificationTraits>;

struct MemoTabs {
    std::filesystem::path root;
    std::optional<std::uint64_t> folder_time;
    std::optional<std::uint64_t> meta_time;
    UniqueChangeNotification watch;  // the memo files' names and write times
    std::optional<std::vector<std::string>> names;
};

// The names of list_memos, newest first.
[[nodiscard]] const std::vector<std::string>& memo_tab_names(MemoTabs& tabs, const storage::Storage& memos);

}  // namespace ui::paint
