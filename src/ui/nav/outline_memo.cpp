/*
 * Brings an outline up to date by re-reading one stretch of lines. The edit is taken as the bytes
 * between the common head and tail of the old and new text; read_lines starts at the line holding
 * it and runs to a line start past it where the fence state equals the old one. Headings and marks
 * before that stretch are kept, those after it are shifted by the growth in bytes and characters,
 * and the stored text is patched last. Headings and marks stay sorted by position, which the
 * binary searches need.
 */
#include "ui/nav/outline_memo.h"

#include <algorithm>
#include <cstdint>

namespace ui::nav {
namespace {

using Fence = std::optional<outline::Fence>;

// Scalar values in valid UTF-8: the bytes that start one.
std::uint64_t chars_in(std::string_view bytes) {
    return static_cast<std::uint64_t>(std::count_if(
        bytes.begin(), bytes.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The fence state in force at the start of the line at `line_start`.
Fence state_before(const std::vector<OutlineMemo::FenceMark>& marks, std::size_t line_start) {
    // Finds the last mark strictly before the line. A mark at `line_start` itself holds the state
    // after that line, so it must not count; with no earlier mark no fence is open.
    const auto it =
        std::lower_bound(marks.begin(), marks.end(), line_start,
                         [](const OutlineMemo::FenceMark& m, std::size_t at) { return m.line_start < at; });
    return it == marks.begin() ? Fence{} : std::prev(it)->after;
}

// Reads lines from `start` (a line start with fence state `open` and
// character offset `chars`) into the memo; stops at the first line start
// `stop` accepts, giving its position and character offset there.
template <class Stop>
std::pair<std::size_t, std::uint64_t> read_lines(OutlineMemo& memo, std::string_view text, std::size_t start,
                                                 Fence open, std::uint64_t chars, Stop stop) {
    outline::FenceWalk walk;
    walk.open = open;
    std::size_t pos = start;
    // `<=` lets an empty text, or the empty line after a final newline, be read as a line too.
    while (pos <= text.size()) {
        if (stop(pos, walk.open)) return {pos, chars};
        const std::size_t lf = text.find('\n', pos);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        std::string_view line = text.substr(pos, end - pos);
        // Counted before the carriage return is cut, so offsets include it while the walk never
        // sees it: `# A` with CRLF moves `chars` by 4 + 1 = 5.
        const std::uint64_t line_chars = chars_in(line);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const Fence before = walk.open;
        const outline::FenceWalk::Step step = walk.next(line);
        if (step.heading) {
            memo.headings.push_back(
                OutlineHeading{step.heading->title, static_cast<std::uint64_t>(step.heading->level), chars});
            memo.heading_bytes.push_back(pos);
        }
        if (walk.open != before) memo.marks.push_back({pos, walk.open});
        if (lf == std::string_view::npos) break;
        chars += line_chars + 1;
        pos = lf + 1;
    }
    return {std::string_view::npos, chars};
}

void read_all(OutlineMemo& memo, std::string_view text) {
    memo.headings.clear();
    memo.heading_bytes.clear();
    memo.marks.clear();
    (void)read_lines(memo, text, 0, Fence{}, 0, [](std::size_t, const Fence&) { return false; });
    memo.text = std::string(text);
}

}  // namespace

bool update_outline(OutlineMemo& memo, std::string_view text) {
    if (!memo.text) {
        read_all(memo, text);
        return true;
    }
    const std::string_view old = *memo.text;
    if (old == text) return false;

    // The edit: a common head and tail, the bytes between them changed.
    const std::size_t shorter = std::min(old.size(), text.size());
    const std::size_t head = static_cast<std::size_t>(
        std::mismatch(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(shorter), text.begin()).first -
        old.begin());
    // Limits the tail to what the head left over, so the two cannot overlap. From `aa` to `aaa`
    // the head is 2, leaving 0 for the tail: the edit is one byte inserted at 2.
    const auto rest = static_cast<std::ptrdiff_t>(shorter - head);
    const std::size_t tail = static_cast<std::size_t>(
        std::mismatch(old.rbegin(), old.rbegin() + rest, text.rbegin()).first - old.rbegin());
    const std::size_t old_end = old.size() - tail;
    const std::size_t new_end = text.size() - tail;
    const std::ptrdiff_t byte_shift =
        static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(old.size());
    // The head may end inside a character, yet the difference holds, because only starting bytes
    // are counted. Changing `é` to `è` alters just the second byte, which counts 0 on both sides.
    const std::int64_t char_shift = static_cast<std::int64_t>(chars_in(text.substr(head, new_end - head))) -
                                    static_cast<std::int64_t>(chars_in(old.substr(head, old_end - head)));

    // Everything before the line holding the edit stands as it was.
    const std::size_t line_start = head == 0 ? 0 : text.rfind('\n', head - 1) + 1;
    // Headings on lines before the edited one. A heading on the edited line is read again, since
    // its title or level may have changed.
    const auto kept = static_cast<std::size_t>(
        std::lower_bound(memo.heading_bytes.begin(), memo.heading_bytes.end(), line_start) -
        memo.heading_bytes.begin());
    // Counts from the last kept heading, whose character offset is known, so the text before it is
    // not scanned. The bytes up to `line_start` are the same in both texts.
    std::uint64_t chars = kept == 0 ? chars_in(text.substr(0, line_start))
                                    : memo.headings[kept - 1].offset +
                                          chars_in(text.substr(memo.heading_bytes[kept - 1],
                                                               line_start - memo.heading_bytes[kept - 1]));
    const Fence open = state_before(memo.marks, line_start);

    std::vector<OutlineHeading> old_headings = std::move(memo.headings);
    std::vector<std::size_t> old_bytes = std::move(memo.heading_bytes);
    std::vector<OutlineMemo::FenceMark> old_marks = std::move(memo.marks);
    memo.headings.assign(std::make_move_iterator(old_headings.begin()),
                         std::make_move_iterator(old_headings.begin() + static_cast<std::ptrdiff_t>(kept)));
    memo.heading_bytes.assign(old_bytes.begin(), old_bytes.begin() + static_cast<std::ptrdiff_t>(kept));
    const auto marks_kept =
        std::lower_bound(old_marks.begin(), old_marks.end(), line_start,
                         [](const OutlineMemo::FenceMark& m, std::size_t at) { return m.line_start < at; });
    memo.marks.assign(old_marks.begin(), marks_kept);

    // Past the edit, a line start whose fence state is the old one at the
    // same line: from there on every line reads as before, moved.
    const auto [resume, resume_chars] =
        read_lines(memo, text, line_start, open, chars, [&](std::size_t pos, const Fence& state) {
            // Past `new_end` the newline before `pos` belongs to the common tail, so the old text
            // has a line start at the matching place. At `new_end` or before, that newline may be
            // part of the edit. An edit that opens a fence may never match, and then the reading
            // runs to the end.
            if (pos <= new_end || pos == line_start) return false;
            const auto old_pos = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(pos) - byte_shift);
            return state == state_before(old_marks, old_pos);
        });
    (void)resume_chars;
    // Appends what follows the re-read stretch; at npos everything was read and nothing is left to
    // append. Inserting `é` before a heading at byte and character 6 moves it to byte 8 but
    // character 7, hence the two shifts.
    if (resume != std::string_view::npos) {
        const auto old_resume = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(resume) - byte_shift);
        for (std::size_t i = 0; i < old_bytes.size(); ++i) {
            // `old_resume` lies past the edit, so this also skips the kept headings, whose
            // contents were moved out above.
            if (old_bytes[i] < old_resume) continue;
            OutlineHeading h = std::move(old_headings[i]);
            h.offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(h.offset) + char_shift);
            memo.headings.push_back(std::move(h));
            memo.heading_bytes.push_back(
                static_cast<std::size_t>(static_cast<std::ptrdiff_t>(old_bytes[i]) + byte_shift));
        }
        for (const auto& mark : old_marks) {
            if (mark.line_start < old_resume) continue;
            memo.marks.push_back(
                {static_cast<std::size_t>(static_cast<std::ptrdiff_t>(mark.line_start) + byte_shift),
                 mark.after});
        }
    }
    // `old` views this string and may dangle from here on, so the patch comes after its last use.
    memo.text->replace(head, old_end - head, text.substr(head, new_end - head));
    return true;
}

}  // namespace ui::nav
