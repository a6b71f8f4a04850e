#pragma once
// Which nodes of the navigation tree are folded: the sets in memory, their
// text in nav.txt, and the rule that folds the older diary years and months.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "storage/diary.h"
#include "storage/storage.h"

namespace storage {

struct NavState {
    std::unordered_set<std::string> collapsed;  // shown folded
    std::unordered_set<std::string> expanded;   // shown unfolded, folded unless listed
};

inline constexpr std::string_view kNavFileName = "nav.txt";
inline constexpr std::string_view kDiaryKeyPrefix = "diary::";

// The keys that are stored: all but the diary keys, in ascending byte order.
[[nodiscard]] std::vector<std::string> nav_keys_sorted(const std::unordered_set<std::string>& keys);

// Folds every diary year but the newest and every month of the newest year
// but its newest; `years` newest first, as the diary tree gives them.
void apply_default_collapse(NavState& nav, const std::vector<DiaryYear>& years);
// Adds the keys stored in a nav.txt text; diary keys are ignored.
void merge_nav_text(NavState& nav, std::string_view text);
[[nodiscard]] std::string serialize_nav(const NavState& nav);

// Empties the sets, folds the diary by the default rule and adds the keys of
// the storage folder's nav.txt when it reads.
void load_nav_state(NavState& nav, const std::vector<DiaryYear>& diary_years,
                    const std::filesystem::path& storage_root);
// `load_nav_state` with the diary of `diary` and the nav.txt of `main`.
void load_nav(NavState& nav, const Storage& diary, const Storage& main);
// The same with the diary days already listed.
void load_nav(NavState& nav, std::vector<DiaryDay> diary_days, const Storage& main);
// Writes nav.txt; a failure is dropped, the sets stay as they are.
void save_nav(const NavState& nav, const Storage& main);

}  // namespace storage
