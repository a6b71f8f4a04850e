#pragma once
// A storage folder for the navigation tree tests and a compact text form of
// the rows, so a whole tree is compared as one table.

#include <string>
#include <vector>

#include "i18n/texts.h"
#include "topics/topic_fixture.h"
#include "ui/nav/rows.h"

namespace nav_test {

// English texts for the test's lifetime.
class English {
public:
    English() : saved_(i18n::UI_LANGUAGE.load()) { i18n::set_ui_language(1); }
    ~English() { i18n::set_ui_language(saved_); }
    English(const English&) = delete;
    English& operator=(const English&) = delete;

private:
    std::uint8_t saved_;
};

// Two spaces per level of depth, then the row: "root(2)+", "A*c-" (current,
// closed, expanded + or collapsed - when it has children), "Closed(3)+",
// "[2024 Q2]", "#Title*@12" (two more spaces per heading level), "2025+",
// "03-", "05*".
inline std::string describe(const ui::nav::NavRow& row) {
    using ui::nav::NavRowKind;
    std::string out(row.depth * 2, ' ');
    const char* fold = row.expanded ? "+" : "-";
    switch (row.kind) {
        case NavRowKind::TopicsRoot:
            return out + "root(" + std::to_string(row.count) + ")" + fold;
        case NavRowKind::Topic:
            out += row.path.back();
            if (row.current) out += "*";
            if (row.closed) out += "c";
            if (row.has_children) out += fold;
            return out;
        case NavRowKind::ClosedGroup:
            return out + "Closed(" + std::to_string(row.count) + ")" + fold;
        case NavRowKind::Label:
            return out + "[" + row.text + "]";
        case NavRowKind::Heading:
            return out + std::string(row.level_indent * 2, ' ') + "#" + row.text + (row.current ? "*" : "") +
                   "@" + std::to_string(row.offset);
        case NavRowKind::DiaryYear:
        case NavRowKind::DiaryMonth:
            return out + row.text + fold;
        case NavRowKind::DiaryDay: {
            const std::string day = std::to_string(row.date.day);
            return out + (day.size() < 2 ? "0" + day : day) + (row.current ? "*" : "");
        }
    }
    return out;
}

inline std::vector<std::string> describe(const std::vector<ui::nav::NavRow>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(describe(row));
    return out;
}

}  // namespace nav_test
