/*
 * Builds the status bar's content in two passes: the first collects texts and colours in a fixed
 * order, the second measures each text and sets its rectangle from left to right. The caret
 * position arrives already computed in StatusInputs; caret_line_column works it out, either from
 * the laid-out lines or, when there are none, from the text itself.
 */
#include "ui/paint/status_items.h"

#include <algorithm>

#include "editor/layout/text_layout.h"
#include "editor/textpos.h"
#include "i18n/texts.h"

namespace ui::paint {

namespace {

// The text up to its first LF, without a CR that ends it.
std::string_view first_line(std::string_view text) {
    // Without an LF, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
}

// The bar has one line: each run of line breaks is drawn as one space.
std::string on_one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool in_break = false;
    for (const char ch : text) {
        const bool line_break = ch == '\n' || ch == '\r';
        if (!line_break) {
            out += ch;
        } else if (!in_break) {
            out += ' ';
        }
        // Lets only the first break of a run add a space, so a CR LF pair gives one.
        in_break = line_break;
    }
    return out;
}

}  // namespace

LineColumn caret_line_column(std::string_view text, std::uint64_t cursor,
                             const std::vector<editor::VisualLine>& lines) {
    if (!lines.empty()) {
        const std::uint64_t count = lines.back().end_char;
        const std::uint64_t p = std::min(cursor, count);
        const editor::VisualLine& v = lines[*editor::visual_line_at(lines, p)];
        // For a wrapped row, start_char - offset_in_line is where the whole line starts: a row
        // starting at 140 with offset 40 and the caret at 145 gives column 145 - 100 + 1 = 46.
        return {v.line_no, p - (v.start_char - v.offset_in_line) + 1};
    }
    const std::uint64_t p = std::min(cursor, editor::char_count(text));
    const std::size_t byte = editor::byte_offset(text, p);
    const auto lfs = static_cast<std::uint64_t>(std::count(text.begin(), text.begin() + byte, '\n'));
    return {1 + lfs, p - editor::line_start(text, p) + 1};
}

std::vector<StatusItem> status_items(const LayoutMetrics& m, const Rect& c, const StatusInputs& in,
                                     const TextWidth& small_width) {
    using i18n::TextId;
    std::vector<StatusItem> items;
    const auto add = [&](std::string text, std::uint32_t color) {
        items.push_back({std::move(text), color, {}});
    };
    // Unsaved edits win over an earlier save time.
    if (in.dirty) {
        add(std::string(i18n::text(TextId::UnsavedChanges)), kStatusText);
    } else if (in.last_saved) {
        add(i18n::i18n_format(i18n::text(TextId::SavedAt),
                              {base::datetime::format(*in.last_saved, "%H:%M:%S")}),
            kStatusGrey);
    } else {
        add(std::string(i18n::text(TextId::NoChangesYet)), kStatusGrey);
    }
    add(i18n::i18n_format(i18n::text(TextId::LineColumn), {in.caret.line, in.caret.column}), kStatusGrey);
    if (in.hover_tip != nullptr && *in.hover_tip) {
        if (const std::string_view tip = first_line(**in.hover_tip); !tip.empty())
            add(std::string(tip), kStatusGrey);
    }
    if (in.status_error != nullptr && *in.status_error)
        add(i18n::i18n_format("⚠ {}", {on_one_line(**in.status_error)}), kStatusRed);
    if (in.changed_outside) add(std::string(i18n::text(TextId::ExternalChangeWarning)), kStatusOrange);

    const std::int32_t st = c.bottom - m.status_h;
    std::int64_t x = m.padding;
    for (StatusItem& item : items) {
        const std::int64_t w = small_width(item.text);
        const auto clamp = [](std::int64_t v) {
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
        };
        // With padding 8 and a text 100 wide, the item spans 8 to 110 and the next one starts at
        // 124.
        item.rect = {clamp(x), st, clamp(x + w + 2), c.bottom};
        x += w + 2 * m.padding;
    }
    return items;
}

}  // namespace ui::paint
