#pragma once
// Which nodes of the navigation tree are folded: the sets in memory, their
// text in nav.txt, and the rule that folds the older diary years and months.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "storage/diary.h"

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

}  // namespace storage
