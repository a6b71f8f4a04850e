/*
 * Turns the topic tree, the headings of the open topic and the diary listing into flat lists of
 * rows in the order they appear on screen. The topic walk goes depth first through the row cache
 * and descends just into expanded topics, placing the outline of the open topic between its row
 * and its subtopics. Whether a node is expanded is looked up in the navigation state by text keys
 * built here. Topics, years and months are open unless listed as collapsed; closed groups below
 * the top level are shut unless listed as expanded.
 */
#include "ui/nav/rows.h"

#include <algorithm>
#include <cstdio>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "outline/line_kinds.h"
#include "storage/topics/topic_path_ops.h"
#include "sys/walk.h"

namespace ui::nav {
namespace {

namespace dt = base::datetime;
using storage::TopicPath;

// Going through the instant brings a time written with another offset to local time.
dt::DateTime local(const dt::DateTime& time) { return dt::to_local(dt::to_instant(time)); }

bool is_open_topic(const TopicRowInputs& in, const TopicPath& path) {
    if (in.open_doc == nullptr) return false;
    const auto* topic = in.open_doc->as_topic();
    return topic != nullptr && topic->path == path;
}

// The subtopic folder of a listed topic: beside its file, named after it.
std::filesystem::path children_dir(const storage::TopicEntry& entry) {
    // For a file in folder X whose topic path ends in Plan this gives X\Plan. The path must not be
    // empty.
    return entry.file.parent_path() / base::utf8::to_path(entry.path.back());
}

// Appends to the caller's rows while topic and children call each other down the tree. The visited
// folders are shared by the whole walk.
struct Walk {
    const TopicRowInputs& in;
    std::vector<NavRow>& rows;
    // Folders a linked subtopic folder led into: a link back up the tree
    // must not make the rows recurse without end.
    sys::FolderVisits visits;

    void topic(const storage::TopicEntry& entry, bool closed, std::uint64_t depth) {
        const std::filesystem::path dir = children_dir(entry);
        const TopicFacts facts = cached_topic_facts(*in.cache, *in.topics, entry.path, &dir);
        NavRow row;
        row.kind = NavRowKind::Topic;
        row.height = in.row_h;
        row.closed = closed;
        row.current = is_open_topic(in, entry.path);
        row.has_children = facts.has_children;
        // A topic without children counts as expanded even if its key is still in the collapsed
        // set.
        row.expanded = !facts.has_children || !in.nav->collapsed.contains(topic_key(entry.path));
        row.depth = depth;
        row.path = entry.path;
        row.text = topic_tooltip(entry);
        // These values are taken before the row is moved into the list, as it must not be read
        // afterwards.
        const bool current = row.current;
        const bool descend = row.has_children && row.expanded;
        rows.push_back(std::move(row));
        // Comes before the test for descending, so the outline shows under a collapsed topic as
        // well.
        if (current) outline(depth + 1);
        if (!descend) return;
        // Just links are checked, since a plain folder cannot lead back up the tree. A refused
        // folder keeps its topic row but gets no rows below it.
        if (facts.folder_is_link && !visits.enter(dir)) return;
        children(entry.path, &dir, depth + 1);
    }

    void outline(std::uint64_t depth) {
        const std::size_t at = rows.size();
        if (in.headings != nullptr) {
            build_outline_rows(*in.headings, in.cursor, in.small_row_h, depth, rows);
        } else {
            build_outline_rows(in.text, in.cursor, in.small_row_h, depth, rows);
        }
        // Notes where the outline starts, its depth and its number of rows. An outline without
        // headings is noted too, with a count of zero.
        if (in.outline_places != nullptr) in.outline_places->push_back({at, depth, rows.size() - at});
    }

    // Adds the open subtopics first, then one group row for the closed ones, and the closed ones
    // themselves if that group is expanded.
    void children(const TopicPath& parent, const std::filesystem::path* dir, std::uint64_t depth) {
        // A copy: listing deeper levels may add to the cache meanwhile.
        const storage::TopicChildren listed = cached_topic_children(*in.cache, *in.topics, parent, dir);
        for (const storage::TopicEntry& entry : listed.open) topic(entry, false, depth);
        if (listed.closed.empty()) return;
        NavRow group;
        group.kind = NavRowKind::ClosedGroup;
        group.height = in.row_h;
        // The group at the top level follows a setting; a deeper one follows its own key.
        group.expanded =
            parent.empty() ? in.topics_closed_expanded : in.nav->expanded.contains(closed_group_key(parent));
        group.count = listed.closed.size();
        group.depth = depth;
        group.path = parent;
        const bool expanded = group.expanded;
        rows.push_back(std::move(group));
        if (!expanded) return;
        // A label row appears when the quarter changes from one entry to the next: entries in Q2,
        // Q2 and Q1 give two labels. This groups well just if the closed entries arrive in order
        // of closing time. Starting empty gives the first entry a label in any case.
        std::optional<std::string> previous;
        for (const storage::TopicEntry& entry : listed.closed) {
            std::string label = closed_group_label(entry.closed_at);
            if (label != previous) {
                NavRow row;
                row.kind = NavRowKind::Label;
                row.height = in.small_row_h;
                row.depth = depth + 1;
                row.text = label;
                rows.push_back(std::move(row));
                previous = std::move(label);
            }
            topic(entry, true, depth + 1);
        }
    }
};

// 3 becomes 03 and 12 stays 12; the buffer has room for any 32-bit number.
std::string two_digits(std::int32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(n));
    return buf;
}

}  // namespace

// The navigation state is searched for exactly this text, so code that stores a collapsed topic
// there has to build its key the same way.
std::string topic_key(const TopicPath& path) { return storage::display_topic_path(path); }

// The suffix keeps the state of the closed group apart from that of the topic itself.
std::string closed_group_key(const TopicPath& path) {
    return topic_key(path) + std::string(kClosedKeySuffix);
}

std::string diary_year_key(std::int32_t year) {
    return std::string(storage::kDiaryKeyPrefix) + std::to_string(year);
}

// March 2024 gives the diary prefix followed by 2024-03, which cannot be mistaken for the key of
// the year.
std::string diary_month_key(std::int32_t year, std::int32_t month) {
    return diary_year_key(year) + "-" + two_digits(month);
}

// The first line tells when the topic was closed or last modified, the second how to drag it. A
// closed topic without a known time just says that it is closed.
std::string topic_tooltip(const storage::TopicEntry& entry) {
    std::string first;
    if (entry.closed) {
        first = entry.closed_at ? i18n::i18n_format(i18n::text(i18n::TextId::ClosedOn),
                                                    {dt::format(local(*entry.closed_at), "%Y-%m-%d %H:%M")})
                                : std::string(i18n::text(i18n::TextId::Closed));
    } else {
        first = i18n::i18n_format(i18n::text(i18n::TextId::LastModified),
                                  {dt::format(local(entry.modified), "%Y-%m-%d %H:%M")});
    }
    return i18n::i18n_format("{}\n{}", {first, i18n::text(i18n::TextId::DragTopicTooltip)});
}

std::string closed_group_label(const std::optional<dt::DateTime>& closed_at) {
    if (!closed_at) return std::string(i18n::text(i18n::TextId::UnknownTime));
    const dt::DateTime at = local(*closed_at);
    // Integer division finds the quarter: month 8 gives 7 / 3 + 1 = 3 and month 12 gives 11 / 3 +
    // 1 = 4. The local date decides, so a topic closed near midnight may fall in another quarter
    // than by its stored time.
    return i18n::i18n_format("{} Q{}", {at.date.year, (at.date.month - 1) / 3 + 1});
}

// Offsets count characters, not bytes, so that they can be compared with the caret. The walk
// object keeps state between lines and must be given each line in order.
std::vector<OutlineHeading> outline_headings(std::string_view text) {
    std::vector<OutlineHeading> out;
    outline::FenceWalk walk;
    std::uint64_t offset = 0;  // in characters
    std::size_t start = 0;
    // Equality is allowed so that an empty text, or one ending in a line feed, still yields its
    // last empty line; the break below ends the loop.
    while (start <= text.size()) {
        const std::size_t lf = text.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        std::string_view line = text.substr(start, end - start);
        // Measured before the carriage return is cut off, because that character counts in the
        // offsets. In a text of # A, CR, LF, # B the first line has 4 characters, so the second
        // heading lies at 5.
        const std::uint64_t line_chars = base::utf8::length(line);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const outline::FenceWalk::Step step = walk.next(line);
        if (step.heading) {
            out.push_back(
                OutlineHeading{step.heading->title, static_cast<std::uint64_t>(step.heading->level), offset});
        }
        if (lf == std::string_view::npos) break;
        offset += line_chars + 1;
        start = lf + 1;
    }
    return out;
}

void build_outline_rows(std::string_view text, std::uint64_t cursor, std::int32_t small_row_h,
                        std::uint64_t depth, std::vector<NavRow>& rows) {
    build_outline_rows(outline_headings(text), cursor, small_row_h, depth, rows);
}

void build_outline_rows(const std::vector<OutlineHeading>& headings, std::uint64_t cursor,
                        std::int32_t small_row_h, std::uint64_t depth, std::vector<NavRow>& rows) {
    // The last heading at or before the caret.
    const auto after =
        std::upper_bound(headings.begin(), headings.end(), cursor,
                         [](std::uint64_t c, const OutlineHeading& h) { return c < h.offset; });
    // With headings at 0, 5 and 20 and the caret at 7, the search stops at index 2 and the current
    // one is 1. A caret before the first heading gives -1, which matches no row.
    const std::ptrdiff_t current = (after - headings.begin()) - 1;
    for (std::size_t i = 0; i < headings.size(); ++i) {
        NavRow row;
        row.kind = NavRowKind::Heading;
        row.height = small_row_h;
        row.current = static_cast<std::ptrdiff_t>(i) == current;
        // A heading of level 1 is not indented. Levels are unsigned and must start at 1, or this
        // would wrap around.
        row.level_indent = headings[i].level - 1;
        row.offset = headings[i].offset;
        row.depth = depth;
        row.text =
            headings[i].title.empty() ? std::string(i18n::text(i18n::TextId::Untitled)) : headings[i].title;
        rows.push_back(std::move(row));
    }
}

NavRow topics_root_row(const TopicRowInputs& in) {
    NavRow row;
    row.kind = NavRowKind::TopicsRoot;
    row.height = in.row_h;
    row.expanded = !in.nav->collapsed.contains(std::string(kTopicsRootKey));
    // Counts just the open topics at the top level. The listing this fetches is the one the rows
    // below the root are built from, so with the cache on it is read once.
    row.count = cached_topic_children(*in.cache, *in.topics, {}).open.size();
    return row;
}

void build_topic_rows(const TopicRowInputs& in, const TopicPath& parent, std::uint64_t depth,
                      std::vector<NavRow>& rows) {
    // The topics folder is entered as visited before the walk starts, so a link that leads back to
    // it is not followed.
    Walk walk{in, rows, {}};
    (void)walk.visits.enter(in.topics->root / L"topics");
    walk.children(parent, nullptr, depth);
}

std::vector<NavRow> build_topics_section_rows(const TopicRowInputs& in) {
    std::vector<NavRow> rows;
    rows.push_back(topics_root_row(in));
    // The root row has depth 0 by position, so its topics start at 1. A collapsed root leaves the
    // list with that single row.
    if (rows.front().expanded) build_topic_rows(in, {}, 1, rows);
    return rows;
}

// Keeps the order of the given listing. A collapsed year or month still gets its own row, but
// nothing below it is added. Day rows carry a date instead of a key and text.
std::vector<NavRow> build_diary_rows(const std::vector<storage::DiaryYear>& years,
                                     const storage::NavState& nav, std::optional<dt::Date> open_day,
                                     std::int32_t row_h) {
    std::vector<NavRow> rows;
    for (const storage::DiaryYear& year : years) {
        NavRow y;
        y.kind = NavRowKind::DiaryYear;
        y.height = row_h;
        y.depth = 0;
        y.key = diary_year_key(year.year);
        y.text = std::to_string(year.year);
        y.expanded = !nav.collapsed.contains(y.key);
        const bool year_open = y.expanded;
        rows.push_back(std::move(y));
        if (!year_open) continue;
        for (const storage::DiaryMonth& month : year.months) {
            NavRow m;
            m.kind = NavRowKind::DiaryMonth;
            m.height = row_h;
            m.depth = 1;
            m.key = diary_month_key(year.year, month.month);
            m.text = two_digits(month.month);
            m.expanded = !nav.collapsed.contains(m.key);
            const bool month_open = m.expanded;
            rows.push_back(std::move(m));
            if (!month_open) continue;
            for (const storage::DiaryDay& day : month.days) {
                NavRow d;
                d.kind = NavRowKind::DiaryDay;
                d.height = row_h;
                d.depth = 2;
                d.date = day.date;
                // Without an open diary day no row is marked.
                d.current = open_day && *open_day == day.date;
                rows.push_back(std::move(d));
            }
        }
    }
    return rows;
}

// Summed in 64 bits, so a very long list cannot overflow the total that scrolling is clamped
// against.
std::int64_t rows_height(const std::vector<NavRow>& rows) {
    std::int64_t total = 0;
    for (const NavRow& row : rows) total += row.height;
    return total;
}

}  // namespace ui::nav
