/*
 * Decides for single lines whether they open or close a code fence or form a heading, and carries
 * the fence state from line to line. `FenceWalk` holds that state in `open`, so one walk must be
 * given the lines of one document in order, starting from an empty `open`. `next` settles the
 * fence question first and tries `atx_heading` just on lines outside a fence.
 */
#include "outline/line_kinds.h"

#include "base/utf8.h"

namespace outline {
namespace {

namespace utf8 = base::utf8;

// Column of the first character after the leading spaces and TABs.
std::size_t indent_column(std::string_view line) {
    std::size_t column = 0;
    for (char c : line) {
        // A TAB moves to the next multiple of 4: from column 2 it gives (2 & ~3) + 4 = 4, so two
        // spaces and a TAB are already too deep for a fence or heading.
        if (c == '\t')
            column = (column & ~std::size_t{3}) + 4;
        else if (c == ' ')
            column += 1;
        else
            break;
        if (column > 3) break;  // the answer no longer changes
    }
    return column;
}

std::string_view trim_start(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!utf8::is_white_space(utf8::decode(text, next))) break;
        begin = next;
    }
    return text.substr(begin);
}

std::string_view trim_end(std::string_view text) {
    const std::string_view both = utf8::trim(text);
    // trim() only removes at the ends, so the kept part starts at or after 0.
    const std::size_t start = static_cast<std::size_t>(both.data() - text.data());
    return text.substr(0, start + both.size());
}

std::size_t run_of(std::string_view text, char ch) {
    std::size_t n = 0;
    while (n < text.size() && text[n] == ch) ++n;
    return n;
}

// The scalar value that ends at byte `end` (end > 0).
char32_t last_char_before(std::string_view text, std::size_t end) {
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    std::size_t probe = start;
    const char32_t c = utf8::decode(text, probe);
    // If decoding does not stop exactly at `end`, the bytes before it are no whole character, and
    // the replacement character stands in.
    return probe == end ? c : utf8::kReplacement;
}

}  // namespace

std::optional<Fence> fence_open(std::string_view line) {
    if (indent_column(line) > 3) return std::nullopt;
    const std::string_view rest = trim_start(line);
    if (rest.empty() || (rest[0] != '`' && rest[0] != '~')) return std::nullopt;
    const std::size_t run = run_of(rest, rest[0]);
    if (run < 3) return std::nullopt;
    return Fence{rest[0], run};
}

bool fence_close(std::string_view line, std::size_t run, char ch) {
    const std::string_view rest = trim_start(line);
    const std::size_t n = run_of(rest, ch);
    // The closing run may be longer than the opening one, but just white space may follow: after
    // an opening run of 3, "````" closes and "``` x" does not.
    return n >= run && n > 0 && utf8::trim(rest.substr(n)).empty();
}

std::optional<Heading> atx_heading(std::string_view line) {
    if (indent_column(line) > 3) return std::nullopt;
    const std::string_view text = utf8::trim(line);
    const std::size_t hashes = run_of(text, '#');
    if (hashes < 1 || hashes > 6) return std::nullopt;
    if (hashes < text.size() && text[hashes] != ' ') return std::nullopt;

    std::string_view title = utf8::trim(text.substr(hashes));
    std::size_t kept = title.size();
    while (kept > 0 && title[kept - 1] == '#') --kept;
    if (kept == 0) {
        title = {};
    } else if (kept < title.size() && utf8::is_white_space(last_char_before(title, kept))) {
        // A closing run of '#' is dropped if white space precedes it: "## Plan ##" gives "Plan",
        // while "# C#" keeps "C#".
        title = trim_end(title.substr(0, kept));
    }
    return Heading{static_cast<int>(hashes), std::string(title)};
}

FenceWalk::Step FenceWalk::next(std::string_view line) {
    Step step = next_fence_only(line);
    // A line such as "# note" inside a fence is code and must not become a heading.
    if (!step.fence_content) step.heading = atx_heading(line);
    return step;
}

FenceWalk::Step FenceWalk::next_fence_only(std::string_view line) {
    Step step;
    if (open) {
        step.fence_content = true;
        if (fence_close(line, open->run, open->ch)) open.reset();
    } else if (auto fence = fence_open(line)) {
        open = fence;
        step.fence_content = true;
        step.opens = true;
    }
    return step;
}

}  // namespace outline
