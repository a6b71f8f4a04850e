/*
 * Maps dates to diary files and back, and lists the days found on disk. Listing walks the folder
 * tree, keeps files by the shape of their name and then by whether the date parses, and sorts them
 * newest first. The year and month tree is built from that sorted list, so sorting has to come
 * before grouping.
 */
#include "storage/diary.h"

#include <algorithm>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "storage/text_file.h"
#include "sys/walk.h"

namespace fs = std::filesystem;
using base::datetime::Date;

namespace storage {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

fs::path diary_day_path(const fs::path& root, Date date) {
    const base::datetime::DateTime at{date};
    return root / "diary" / base::utf8::to_path(base::datetime::format(at, "%Y")) /
           base::utf8::to_path(base::datetime::format(at, "%m")) /
           base::utf8::to_path(base::datetime::format(at, "%Y-%m-%d") + ".txt");
}

std::optional<Date> parse_diary_date(std::string_view text) { return base::datetime::parse_date(text); }

bool is_diary_file_name(std::string_view name) {
    if (name.size() != 14) return false;
    for (std::size_t i = 0; i < 10; ++i) {
        // Positions 4 and 7 hold the dashes and the other eight must be digits, so
        // "2024-99-99.txt" still passes here.
        const bool dash = i == 4 || i == 7;
        if (dash ? name[i] != '-' : !is_digit(name[i])) return false;
    }
    return name.substr(10) == ".txt";
}

void scan_diary_files(const fs::path& folder, std::vector<DiaryDay>& out) {
    sys::walk(folder, sys::Links::follow, [&](const sys::WalkStep& step) {
        const sys::DirEntry& entry = step.entry;
        // For a folder the returned value decides whether the walk goes into it.
        if (entry.folder) return entry.name.native() != L"assets";
        // Ten date characters and four for ".txt"; the length is compared first, so other names
        // are dropped without being converted to UTF-8.
        if (entry.name.native().size() != 14) return false;
        const auto name = base::utf8::narrow_strict(entry.name.native());
        if (!name || !is_diary_file_name(*name)) return false;
        // The name alone gives the date, not the folders around it; a well-shaped name whose date
        // does not parse is left out.
        if (const auto date = parse_diary_date(std::string_view(*name).substr(0, 10))) {
            out.push_back(DiaryDay{entry.path, *date});
        }
        return false;
    });
}

namespace {

void sort_newest_first(std::vector<DiaryDay>& days) {
    // Two files can carry the same date in different folders; being stable, the sort keeps them in
    // the order the walk found them.
    std::stable_sort(days.begin(), days.end(),
                     [](const DiaryDay& a, const DiaryDay& b) { return a.date > b.date; });
}

}  // namespace

std::vector<DiaryDay> list_diary_days(const fs::path& root) {
    std::vector<DiaryDay> days;
    scan_diary_files(root / "diary", days);
    sort_newest_first(days);
    return days;
}

std::vector<DiaryYear> diary_tree(const fs::path& root) {
    std::vector<DiaryDay> days;
    scan_diary_files(root / "diary", days);
    return diary_tree_of(std::move(days));
}

std::vector<DiaryYear> diary_tree_of(std::vector<DiaryDay> days) {
    sort_newest_first(days);
    std::vector<DiaryYear> years;
    for (DiaryDay& day : days) {
        // Only the last year and month need comparing, because sorted days of one month are
        // adjacent. 2024-03-02, 2024-03-01 and 2023-12-31 give 2024 with one month of two days,
        // then 2023 with one month of one day.
        if (years.empty() || years.back().year != day.date.year)
            years.push_back(DiaryYear{day.date.year, {}});
        auto& months = years.back().months;
        if (months.empty() || months.back().month != day.date.month)
            months.push_back(DiaryMonth{day.date.month, {}});
        months.back().days.push_back(std::move(day));
    }
    return years;
}

base::Result<std::string> read_diary(const fs::path& root, Date date) {
    const fs::path path = diary_day_path(root, date);
    FileRead text = read_text_file(path);
    if (text.missing()) return std::string();
    if (!text.ok()) {
        return base::make_error(
            i18n::i18n_format(i18n::pick("Failed to read the diary file: {}", "读取日记失败：{}"),
                              {base::utf8::quoted_path(path)}),
            text.error);
    }
    return std::move(text.bytes);
}

base::Error err_delete_diary(const fs::path& file) {
    return base::make_error(
        i18n::i18n_format(i18n::pick("Failed to delete the diary file: {}", "删除日记失败：{}"),
                          {base::utf8::quoted_path(file)}));
}

}  // namespace storage
