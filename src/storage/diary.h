#pragma once
// The diary section: one file per day in year and month folders.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.h"
#include "base/error.h"

namespace storage {

struct DiaryDay {
    std::filesystem::path path;
    base::datetime::Date date;
};

struct DiaryMonth {
    std::int32_t month = 1;
    std::vector<DiaryDay> days;  // newest first
};

struct DiaryYear {
    std::int32_t year = 0;
    std::vector<DiaryMonth> months;  // newest first
};

// root/diary/YYYY/MM/YYYY-MM-DD.txt
[[nodiscard]] std::filesystem::path diary_day_path(const std::filesystem::path& root,
                                                   base::datetime::Date date);

[[nodiscard]] std::optional<base::datetime::Date> parse_diary_date(std::string_view text);
// Whether a file name has the shape of a diary day file (YYYY-MM-DD.txt);
// the date itself is not checked.
[[nodiscard]] bool is_diary_file_name(std::string_view name);

// Appends every diary day file below the folder, in the order the file
// system gives; folders named "assets" are not entered.
void scan_diary_files(const std::filesystem::path& folder, std::vector<DiaryDay>& out);
[[nodiscard]] std::vector<DiaryDay> list_diary_days(const std::filesystem::path& root);
[[nodiscard]] std::vector<DiaryYear> diary_tree(const std::filesystem::path& root);
// The tree of days already listed (by scan_diary_files or the tidy pass).
[[nodiscard]] std::vector<DiaryYear> diary_tree_of(std::vector<DiaryDay> days);

// A day without a file reads as the empty text.
[[nodiscard]] base::Result<std::string> read_diary(const std::filesystem::path& root,
                                                   base::datetime::Date date);

[[nodiscard]] base::Error err_delete_diary(const std::filesystem::path& file);

}  // namespace storage
