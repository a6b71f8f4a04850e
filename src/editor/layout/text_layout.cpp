/*
 * Breaks the text into a table of visual lines and keeps that table current with as little work as
 * possible. rebuild_lines chooses between a full layout, a relay of the edited lines, a rewrap for
 * a new width and a pass over the image lines; they all use LineLayouter, which classifies a
 * logical line and appends its segments. LineLayouter leaves the character offsets and style runs
 * empty, and shape_near fills them around the view and the caret and drops them elsewhere.
 * LayoutMemory links the steps: edits are noted there before the rebuild, and its fence states let
 * a line be laid out without reading the text above it.
 */
#include "editor/layout/text_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "base/utf8.h"
#include "editor/imageline/image_line.h"
#include "editor/layout/emphasis.h"

namespace editor {
namespace {

constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
// Above this content height an incremental shift could meet saturated values.
constexpr std::int64_t kShiftLimit = std::int64_t{1} << 30;

// Saturates instead of wrapping round, so that positions in a huge document stay in order and
// never turn negative.
std::int32_t sat32(std::int64_t v) { return static_cast<std::int32_t>(std::clamp(v, kMin32, kMax32)); }

// round(v) half away from zero, at least 1, saturated.
std::int32_t display_size(float v) {
    if (!(v >= 1.0f)) return 1;  // NaN too
    // As a float this literal is 2147483648, the first value that no longer fits, so the cast
    // below must not be reached with it.
    if (v >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::round(v)));
}

// base::utf8::decode with the common well-formed forms inline.
inline char32_t next_char(std::string_view s, std::size_t& pos) {
    // `pos` must lie inside `s`. The callers loop until `pos` reaches the end, so every path has
    // to move it on.
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    const auto cont = [&](std::size_t i) {
        return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
    };
    // A lead byte of C0 or C1 would be an overlong form, so the range starts at C2. The bytes C3
    // A9 give 3 << 6 | 0x29 = 0xE9.
    if (b0 >= 0xC2 && b0 <= 0xDF && cont(pos + 1)) {
        const char32_t c = (char32_t{b0} & 0x1F) << 6 | (static_cast<unsigned char>(s[pos + 1]) & 0x3F);
        pos += 2;
        return c;
    }
    // E1 to EC and EE, EF take any continuation bytes: no overlong form, no surrogate.
    if (((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) && cont(pos + 1) && cont(pos + 2)) {
        const char32_t c = (char32_t{b0} & 0x0F) << 12 |
                           (char32_t{static_cast<unsigned char>(s[pos + 1])} & 0x3F) << 6 |
                           (static_cast<unsigned char>(s[pos + 2]) & 0x3F);
        pos += 3;
        return c;
    }
    return base::utf8::decode(s, pos);
}

// Packs a fence state into one number so that states compare with ==. The lowest bit tells "~"
// from "`" and the run length sits above it: three "`" give 6, three "~" give 7, and 0 means no
// fence. The cap on the run keeps the shifted value within 32 bits.
std::uint32_t pack_fence(const std::optional<outline::Fence>& fence) {
    if (!fence) return 0;
    const std::size_t run = std::min<std::size_t>(fence->run, 0x7FFFFFFF);
    return static_cast<std::uint32_t>(run << 1) | (fence->ch == '~' ? 1u : 0u);
}

std::optional<outline::Fence> unpack_fence(std::uint32_t packed) {
    if (packed == 0) return std::nullopt;
    return outline::Fence{(packed & 1) ? '~' : '`', packed >> 1};
}

// Lines are split at the LF, so a CRLF line still ends in its CR. The tests for fences, images and
// headings must not see it, while offsets and counts go on including it.
std::string_view without_cr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Sizes derived once per layout or rebuild. wrap_width is in the units of the measured widths,
// while max_image_w is in image pixels before `scale` is applied; mixing the two would size images
// wrongly on a scaled display.
struct Constants {
    std::int32_t wrap_width = 64;
    float max_image_w = 64.0f;
    std::int32_t pad = 4;
    float scale = 1.0f;
    bool wrap = false;
};

Constants constants_for(const TextLayoutParams& p) {
    Constants k;
    // What is left for text: a view of 800 with gutter 40, padding 10 on both sides and right
    // margin 20 leaves 720. It may be negative in a tiny view, hence the floor of 64 below.
    const std::int64_t available =
        std::int64_t{p.view_w} - (std::int64_t{p.gutter} + 2 * std::int64_t{p.padding} + p.right_margin);
    const float a = static_cast<float>(available);
    const float ww = std::max(a, 64.0f);
    k.wrap_width =
        ww >= 2147483647.0f ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(ww);
    // A scale that cannot divide would make every image size meaningless.
    k.scale = (p.scale > 0.0f && std::isfinite(p.scale)) ? p.scale : 1.0f;
    k.max_image_w = std::max(a / k.scale, 64.0f);
    // Half a line height above and below an image, but at least 4: a line height of 20 gives 10,
    // one of 9 gives 4.
    k.pad = p.line_height / 2 >= 5 ? p.line_height / 2 : 4;
    k.wrap = p.wrap;
    return k;
}

// Widths through the memo, so that the common case does not go through the
// measurer for every character.
class Widths {
public:
    // A new epoch makes every stored width and height stale, so the memo is emptied here, before
    // anything can read it. The swap also gives the tables' memory back; -1 marks an entry as not
    // measured.
    Widths(LayoutMeasure& measure, WidthMemo& memo) : measure_(measure), memo_(memo) {
        const std::uint64_t epoch = measure.epoch();
        if (!memo_.valid || memo_.epoch != epoch) {
            for (auto& table : memo_.bmp) std::vector<std::int32_t>().swap(table);
            memo_.space.fill(-1);
            memo_.line_height.fill(-1);
            memo_.epoch = epoch;
            memo_.valid = true;
        }
    }

    std::int32_t of(std::uint8_t group, CharStyle style, char32_t c) {
        if (style == CharStyle::Hidden || c == '\n' || c == '\r') return 0;
        // Four slots per group, so group 2 with style value 1 is slot 9. Hidden has returned above
        // and must not get here, as it has no slot of its own.
        const std::size_t slot = group * 4u + static_cast<std::size_t>(style);
        // A tab is four spaces wide wherever it stands; there are no tab stops.
        if (c == '\t') return 4 * space(group, style, slot);
        if (c > 0xFFFF) return measure_.char_width(group, style, c);
        std::vector<std::int32_t>& table = memo_.bmp[slot];
        // A table of 65536 entries is made when its font is first used, so fonts that do not occur
        // cost no memory.
        if (table.empty()) table.assign(0x10000, -1);
        std::int32_t& w = table[c];
        if (w < 0) w = std::max(0, measure_.char_width(group, style, c));
        return w;
    }

    // The width table of one font; entries below 0 are not measured yet.
    std::int32_t* table(std::uint8_t group, CharStyle style) {
        // The raw pointer lets the layout loops read a width without a call. It stays valid for
        // the whole pass, because a filled table is not resized and only the constructor empties
        // tables.
        std::vector<std::int32_t>& table = memo_.bmp[group * 4u + static_cast<std::size_t>(style)];
        if (table.empty()) table.assign(0x10000, -1);
        return table.data();
    }

    // `c` must be below 0x10000 and no tab or line end, which have widths of their own in of(). A
    // negative answer is stored as 0, since below 0 means not measured and would be asked for
    // again on every use.
    std::int32_t measure_into(std::int32_t* table, std::uint8_t group, CharStyle style, char32_t c) {
        return table[c] = std::max(0, measure_.char_width(group, style, c));
    }

    std::int32_t line_height(std::uint8_t group) {
        std::int32_t& h = memo_.line_height[group];
        // At least 1, so that every segment takes up a row and y grows from line to line, which
        // the searches by y build on.
        if (h < 0) h = std::max(1, measure_.line_height(group));
        return h;
    }

    LayoutMeasure& measure() { return measure_; }

private:
    std::int32_t space(std::uint8_t group, CharStyle style, std::size_t slot) {
        std::int32_t& w = memo_.space[slot];
        if (w < 0) w = std::max(0, measure_.space_width(group, style));
        return w;
    }

    LayoutMeasure& measure_;
    WidthMemo& memo_;
};

// Plain is for fence lines and the text inside a fence. Emphasis is any other ordinary line,
// whether it holds a "*" or not.
enum class LineKind { Plain, Heading, Emphasis, Image };

struct LineInfo {
    LineKind kind = LineKind::Plain;
    std::uint8_t group = 0;
    std::optional<ImageLine> image;
    // Only for emphasis lines that hold a "*"; points into scratch memory
    // that the next classify() call reuses.
    const std::vector<StyleRun>* runs = nullptr;
};

// Classifies one logical line (with its CR) and moves the fence state on.
LineInfo classify(std::string_view line, std::optional<outline::Fence>& fence) {
    LineInfo info;
    const std::string_view bare = without_cr(line);
    // Inside a fence headings and emphasis do not count, but an image line is still shown as an
    // image. The closing line is itself plain; the reset takes effect from the next line on.
    if (fence) {
        if (outline::fence_close(bare, fence->run, fence->ch)) fence.reset();
        if ((info.image = parse_image_line(bare))) info.kind = LineKind::Image;
        return info;
    }
    if (auto open = outline::fence_open(bare)) {
        fence = open;
        return info;
    }
    if ((info.image = parse_image_line(bare))) {
        info.kind = LineKind::Image;
        return info;
    }
    if (auto heading = outline::atx_heading(bare)) {
        info.kind = LineKind::Heading;
        // Levels 5 and 6 share group 5, the last one the measurer knows.
        info.group = static_cast<std::uint8_t>(std::min(heading->level, 5));
        return info;
    }
    info.kind = LineKind::Emphasis;
    // Counts characters, not bytes, and walks the line with its CR, so that the run offsets match
    // the character offsets of the segments.
    if (line.find('*') != std::string_view::npos) {
        thread_local std::vector<std::size_t> stars;
        stars.clear();
        std::size_t count = 0;
        for (std::size_t pos = 0; pos < line.size(); ++count)
            if (next_char(line, pos) == U'*') stars.push_back(count);
        thread_local std::vector<StyleRun> scratch;
        emphasis_runs(stars, count, scratch);
        info.runs = &scratch;
    }
    return info;
}

// Must count with the same decoder as the layout loops: with another split of malformed bytes the
// offsets after an image line would drift.
std::size_t char_count(std::string_view line) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < line.size(); ++count) next_char(line, pos);
    return count;
}

// The style of successive characters of a line.
class StyleCursor {
public:
    // Asked from character `from` on: the runs before it are skipped at once.
    StyleCursor(const std::vector<StyleRun>& runs, CharStyle base, std::uint64_t from = 0)
        : runs_(runs), base_(base) {
        // A wrapped segment can start far into its line, so the binary search finds the first run
        // that ends after `from`.
        next_ =
            static_cast<std::size_t>(std::partition_point(runs_.begin(), runs_.end(),
                                                          [&](const StyleRun& r) { return r.end <= from; }) -
                                     runs_.begin());
    }
    explicit StyleCursor(const LineInfo& info)
        : StyleCursor(info.runs != nullptr ? *info.runs : kNoRuns,
                      info.kind == LineKind::Heading ? CharStyle::Bold : CharStyle::Normal) {}

    // `k` must not go down from one call to the next, because next_ only moves forward. Without
    // runs the base style holds for the whole line; a character between runs is Normal.
    CharStyle at(std::uint64_t k) {
        if (runs_.empty()) return base_;
        while (next_ < runs_.size() && runs_[next_].end <= k) ++next_;
        if (next_ < runs_.size() && runs_[next_].start <= k) return runs_[next_].style;
        return CharStyle::Normal;
    }

private:
    // runs_ is a reference, so a line without runs needs an object that outlives the cursor.
    static inline const std::vector<StyleRun> kNoRuns;
    const std::vector<StyleRun>& runs_;
    CharStyle base_;
    std::size_t next_ = 0;
};

CharStyle font_style(CharStyle s) { return s == CharStyle::Hidden ? CharStyle::Normal : s; }

// Where the next line is laid out. LineLayouter moves `chr`, `byte` and `y` past the line's
// characters; stepping over the LF and counting line_no is left to the caller. `y` has 64 bits, so
// that sums can be formed before they are capped.
struct Cursor {
    std::uint64_t chr = 0;
    std::uint64_t byte = 0;
    std::int64_t y = 0;
    std::uint32_t line_no = 1;
};

// Lays out one logical line per call. Position and fence state belong to the caller, so that a
// full layout and a relay from the middle of the text use the same code.
class LineLayouter {
public:
    LineLayouter(const Constants& k, Widths& widths, const std::optional<ImageSizePreview>& preview)
        : k_(k), widths_(widths), preview_(preview) {}

    bool wraps() const { return k_.wrap; }

    // Lays out one logical line (without its LF) at `at`, appending its segments.
    // Leaves `at` at the end of the line's characters.
    void lay(std::string_view line, Cursor& at, std::optional<outline::Fence>& fence,
             std::vector<VisualLine>& out) {
        // classify moves the fence state on, so consecutive lines must be laid out in order and
        // once each when the state is carried from one to the next.
        const LineInfo info = classify(line, fence);
        if (info.kind == LineKind::Image) {
            lay_image(line, *info.image, at, out);
            return;
        }
        const std::uint8_t g = info.group;
        const std::int32_t height = widths_.line_height(g);
        if (info.runs == nullptr && !k_.wrap) {
            lay_single_style(line, info, at, out, height);
            return;
        }
        StyleCursor styles(info);
        // `x` runs on from the start of the logical line and segment_x is its value where the
        // current segment began; their difference is the width of the segment so far.
        std::int64_t x = 0, segment_x = 0;
        std::uint64_t k = 0, segment_k = 0;
        std::size_t segment_byte = 0;
        std::int32_t* table = nullptr;
        CharStyle table_style = CharStyle::Hidden;
        for (std::size_t pos = 0; pos < line.size();) {
            const std::size_t char_byte = pos;
            const char32_t c = next_char(line, pos);
            const CharStyle style = styles.at(k);
            std::int32_t w = 0;
            if (style == CharStyle::Hidden) {
                w = 0;
            } else if (c < 0x10000 && c != '\t' && c != '\n' && c != '\r') {
                // The table is looked up again only where the style changes, not for each
                // character.
                if (table == nullptr || style != table_style) {
                    table = widths_.table(g, style);
                    table_style = style;
                }
                w = table[c];
                if (w < 0) w = widths_.measure_into(table, g, style, c);
            } else {
                w = widths_.of(g, style, c);
            }
            // Breaks in front of the character that no longer fits, at any character and not just
            // at spaces. With a wrap width of 64 and characters 10 wide, the seventh would reach
            // 70, so the segment ends after six with width 60. Asking for k > segment_k keeps a
            // character wider than the limit on a line of its own instead of giving an empty
            // segment.
            if (k_.wrap && k > segment_k && x + w - segment_x > k_.wrap_width) {
                emit(at, segment_k, k, segment_byte, char_byte, x - segment_x, height, g, out);
                segment_k = k;
                segment_byte = char_byte;
                segment_x = x;
            }
            x += w;
            ++k;
        }
        // Also runs for an empty line, so that every logical line owns at least one segment with
        // first_segment set. The searches and the line numbers depend on it.
        emit(at, segment_k, k, segment_byte, line.size(), x - segment_x, height, g, out);
        at.chr += k;
        at.byte += line.size();
    }

private:
    // The common case: one style for the whole line and no wrapping.
    void lay_single_style(std::string_view line, const LineInfo& info, Cursor& at,
                          std::vector<VisualLine>& out, std::int32_t height) {
        const std::uint8_t g = info.group;
        const CharStyle style = info.kind == LineKind::Heading ? CharStyle::Bold : CharStyle::Normal;
        std::int32_t* table = widths_.table(g, style);
        std::int64_t x = 0;
        std::uint64_t k = 0;
        for (std::size_t pos = 0; pos < line.size(); ++k) {
            // A byte below 0x80 is a whole character, so plain ASCII text skips the decoder.
            const auto b = static_cast<unsigned char>(line[pos]);
            char32_t c = b;
            if (b < 0x80)
                ++pos;
            else
                c = next_char(line, pos);
            std::int32_t w;
            if (c < 0x10000 && c != '\t' && c != '\n' && c != '\r') {
                w = table[c];
                if (w < 0) w = widths_.measure_into(table, g, style, c);
            } else {
                w = widths_.of(g, style, c);
            }
            x += w;
        }
        emit(at, 0, k, 0, line.size(), x, height, g, out);
        at.chr += k;
        at.byte += line.size();
    }

    // `from` and `to` count from the start of the logical line. `at.chr` and `at.byte` still hold
    // that start, as they move on only after the line's last segment, whereas `y` advances here
    // with each one.
    void emit(Cursor& at, std::uint64_t from, std::uint64_t to, std::size_t from_byte, std::size_t to_byte,
              std::int64_t width, std::int32_t height, std::uint8_t g, std::vector<VisualLine>& out) {
        VisualLine& v = out.emplace_back();
        v.start_char = at.chr + from;
        v.end_char = at.chr + to;
        v.start_byte = at.byte + from_byte;
        v.end_byte = at.byte + to_byte;
        v.offset_in_line = from;
        v.y = sat32(at.y);
        v.height = height;
        v.width = sat32(width);
        v.line_no = at.line_no;
        v.first_segment = from == 0;
        v.heading = g;
        // Capped at the largest 32-bit value: beyond it further lines share one y instead of
        // overflowing.
        at.y = std::min<std::int64_t>(at.y + height, kMax32);
    }

    void lay_image(std::string_view line, const ImageLine& parsed, Cursor& at, std::vector<VisualLine>& out) {
        const float m = k_.max_image_w;
        float w = m - 32.0f, h = 64.0f;
        // A written size makes the natural one irrelevant here; it is asked
        // for when the line comes near the view (shape_segment), before any
        // paint can need the cache's entry.
        const auto natural = parsed.size ? std::nullopt : widths_.measure().image_natural_size(parsed.path);
        if (parsed.size) {
            w = static_cast<float>(parsed.size->first);
            h = static_cast<float>(parsed.size->second);
        } else if (natural) {
            w = static_cast<float>(natural->first);
            h = static_cast<float>(natural->second);
        }
        // The preview overrides any other size. It is matched against the start of the logical
        // line, so a position in the middle of the line has no effect.
        if (preview_ && preview_->line_pos == at.chr) {
            w = preview_->width;
            h = preview_->height;
        }
        // Scales down in proportion, and only then applies the display scale. With 1200 available
        // and scale 1.5 the limit is 800; an image of 1000 by 500 becomes 800 by 400 and is shown
        // at 1200 by 600.
        if (w > m) {
            h = h * m / w;
            w = m;
        }
        auto image = std::make_shared<LineImage>();
        image->path = parsed.path;
        image->alt = parsed.alt;
        image->size = parsed.size;
        image->display_width = display_size(w * k_.scale);
        image->display_height = display_size(h * k_.scale);

        const std::uint64_t chars = char_count(line);
        VisualLine& v = out.emplace_back();
        v.start_char = at.chr;
        v.end_char = at.chr + chars;
        v.start_byte = at.byte;
        v.end_byte = at.byte + line.size();
        v.y = sat32(at.y);
        // The padding stands above and below the image, so it counts twice.
        v.height = sat32(2 * std::int64_t{k_.pad} + image->display_height);
        v.width = image->display_width;
        v.line_no = at.line_no;
        v.first_segment = true;
        v.heading = 0;
        v.image = std::move(image);
        at.y = std::min<std::int64_t>(at.y + v.height, kMax32);
        at.chr += chars;
        at.byte += line.size();
    }

    // References, so the constants, widths and preview must outlive the layouter.
    const Constants& k_;
    Widths& widths_;
    const std::optional<ImageSizePreview>& preview_;
};

bool same_layout_key(const TextLayoutParams& a, const TextLayoutParams& b) {
    // The view height changes no segment; scale and right margin are not part of the key.
    return a.view_w == b.view_w && a.line_height == b.line_height && a.padding == b.padding &&
           a.gutter == b.gutter && a.wrap == b.wrap;
}

std::size_t first_segment_of_line(const std::vector<VisualLine>& lines, std::size_t i) {
    while (i > 0 && !lines[i].first_segment) --i;
    return i;
}

// Index of the last segment whose start_byte is at most `byte` (0 when none).
std::size_t segment_by_byte(const std::vector<VisualLine>& lines, std::uint64_t byte) {
    // Needs the table ordered by start_byte. The byte of an LF belongs to no segment and so falls
    // to the last one before it, which is on the line that the LF ends.
    auto it = std::upper_bound(lines.begin(), lines.end(), byte,
                               [](std::uint64_t b, const VisualLine& v) { return b < v.start_byte; });
    return it == lines.begin() ? 0 : static_cast<std::size_t>(it - lines.begin()) - 1;
}

std::size_t common_prefix(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    constexpr std::size_t kBlock = 4096;
    // Whole blocks are compared first because that is fast on long texts; the byte loop then finds
    // the exact place within the block that differs.
    std::size_t i = 0;
    while (i + kBlock <= n && std::memcmp(a.data() + i, b.data() + i, kBlock) == 0) i += kBlock;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

std::size_t common_suffix(std::string_view a, std::string_view b, std::size_t limit) {
    // `limit` keeps the suffix from running into the prefix already matched. From "aa" to "aaa"
    // the prefix is 2 and the limit 0, so the change is one byte inserted at 2 and not a range
    // that ends before it starts.
    const std::size_t n = std::min({a.size(), b.size(), limit});
    constexpr std::size_t kBlock = 4096;
    std::size_t i = 0;
    while (i + kBlock <= n &&
           std::memcmp(a.data() + a.size() - i - kBlock, b.data() + b.size() - i - kBlock, kBlock) == 0)
        i += kBlock;
    while (i < n && a[a.size() - 1 - i] == b[b.size() - 1 - i]) ++i;
    return i;
}

void full_layout(std::string_view text, LineLayouter& layouter, LayoutMemory& memory,
                 std::vector<VisualLine>& lines, LayoutRebuild& result, std::int32_t padding) {
    lines.clear();
    // A text with n line feeds has n + 1 logical lines, so an empty text has one, and a final LF
    // is followed by an empty line.
    const std::size_t logical = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    lines.reserve(layouter.wraps() ? logical + logical / 4 : logical);
    memory.fence_at_line.clear();
    memory.shaped.clear();
    std::optional<outline::Fence> fence;
    Cursor at;
    at.y = padding;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t lf = text.find('\n', pos);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        // Stored before the line is laid out: entry i is the state at the start of line i + 1,
        // which is what a later relay needs to begin there.
        memory.fence_at_line.push_back(pack_fence(fence));
        layouter.lay(text.substr(pos, end - pos), at, fence, lines);
        ++result.relaid_lines;
        if (lf == std::string_view::npos) break;
        pos = lf + 1;
        at.chr += 1;
        at.byte += 1;
        ++at.line_no;
    }
    // Wrapped segments may have grown the table well past its size; a little
    // room stays, so that the next new lines do not copy the table at once.
    if (lines.capacity() > lines.size() + lines.size() / 4) lines.shrink_to_fit();
    if (lines.capacity() < lines.size() + lines.size() / 16 + 16)
        lines.reserve(lines.size() + lines.size() / 16 + 16);
    memory.segment_widths.clear();
    for (const VisualLine& v : lines) memory.segment_widths.add(v.width);
}

// Lays out anew the logical lines holding bytes [d0, d1) of the new text, where
// the old text had `delta` bytes fewer, and the following lines whose fence
// state changed; moves every later segment.
// Image lines that only moved and whose start now meets, or no longer meets,
// the resize preview's position are added to `previewed`, as new indices.
void relay(std::string_view text, std::uint64_t d0, std::uint64_t d1, std::int64_t delta,
           LineLayouter& layouter, LayoutMemory& memory, std::vector<VisualLine>& lines,
           LayoutRebuild& result, const std::optional<ImageSizePreview>& preview = std::nullopt,
           std::vector<std::size_t>* previewed = nullptr) {
    // The table still holds the old offsets. `d0` can be looked up in it all the same, because the
    // text before the edit did not change. Starting at the line's first segment matters, as an
    // edit can move any break in the line.
    const std::size_t p0 = first_segment_of_line(lines, segment_by_byte(lines, d0));
    const VisualLine& first = lines[p0];
    // The end of the edited line is found in the new text and taken back to the old by `delta`.
    // When "ab\ncd" becomes "axb\ncd", the line ends at 3, which is 2 in the old text, so just the
    // first segment is replaced.
    std::size_t line_end = text.find('\n', std::min<std::uint64_t>(d1, text.size()));
    if (line_end == std::string_view::npos) line_end = text.size();
    std::size_t p1 =
        segment_by_byte(lines, static_cast<std::uint64_t>(static_cast<std::int64_t>(line_end) - delta)) + 1;
    const std::size_t l0 = first.line_no - 1;
    std::size_t l1 = lines[p1 - 1].line_no - 1;  // last old logical line replaced

    std::vector<VisualLine> fresh;
    std::vector<std::uint32_t> fresh_fences;
    // The stored state saves reading the text from the top to learn whether this line lies in a
    // fence.
    std::optional<outline::Fence> fence = unpack_fence(memory.fence_at_line[l0]);
    Cursor at{first.start_char, first.start_byte, first.y, first.line_no};
    std::size_t pos = static_cast<std::size_t>(first.start_byte);
    for (;;) {
        const std::size_t lf = text.find('\n', pos);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        fresh_fences.push_back(pack_fence(fence));
        layouter.lay(text.substr(pos, end - pos), at, fence, fresh);
        ++result.relaid_lines;
        if (end >= line_end) {
            // Past the edit: stop once the fence state agrees with the old one.
            const bool more = lf != std::string_view::npos && l1 + 1 < memory.fence_at_line.size();
            // An edit can open or close a fence and so change the lines below it. If "```" is
            // typed above a line whose stored state is 0, the new state is 6, so that line is
            // taken in as well, and the next, until both states agree or the text ends.
            if (!more || memory.fence_at_line[l1 + 1] == pack_fence(fence)) break;
            ++l1;
            while (p1 < lines.size() && lines[p1].line_no == l1 + 1) ++p1;
            line_end = text.find('\n', lf + 1);
            if (line_end == std::string_view::npos) line_end = text.size();
        }
        pos = lf + 1;
        at.chr += 1;
        at.byte += 1;
        ++at.line_no;
    }

    // These differences must be taken before the fresh segments overwrite the old ones. Both ends
    // lie at the end of a logical line before its LF, so the differences hold for everything that
    // follows.
    const VisualLine& old_last = lines[p1 - 1];
    const std::int64_t d_char =
        static_cast<std::int64_t>(at.chr) - static_cast<std::int64_t>(old_last.end_char);
    const std::int64_t d_byte =
        static_cast<std::int64_t>(at.byte) - static_cast<std::int64_t>(old_last.end_byte);
    const std::int64_t d_y = at.y - (std::int64_t{old_last.y} + old_last.height);
    const std::int64_t d_line =
        static_cast<std::int64_t>(fresh_fences.size()) - static_cast<std::int64_t>(l1 - l0 + 1);
    for (std::size_t i = p1; i < lines.size(); ++i) {
        VisualLine& v = lines[i];
        // start_char still has its old value here: the first test finds the line that was
        // previewed, the second the line that will be. The preview is the same for both, because a
        // rebuild with both an edit and a moved preview takes the full path.
        if (previewed != nullptr && preview && v.image &&
            (v.start_char == preview->line_pos || static_cast<std::int64_t>(v.start_char) + d_char ==
                                                      static_cast<std::int64_t>(preview->line_pos)))
            previewed->push_back(i);
        v.start_char = static_cast<std::uint64_t>(static_cast<std::int64_t>(v.start_char) + d_char);
        v.end_char = static_cast<std::uint64_t>(static_cast<std::int64_t>(v.end_char) + d_char);
        v.start_byte = static_cast<std::uint64_t>(static_cast<std::int64_t>(v.start_byte) + d_byte);
        v.end_byte = static_cast<std::uint64_t>(static_cast<std::int64_t>(v.end_byte) + d_byte);
        v.y = sat32(v.y + d_y);
        v.line_no = static_cast<std::uint32_t>(static_cast<std::int64_t>(v.line_no) + d_line);
    }

    const std::size_t old_count = p1 - p0;
    const std::int64_t d_segments =
        static_cast<std::int64_t>(fresh.size()) - static_cast<std::int64_t>(old_count);
    // The indices were taken before the replacement, so they are moved by the change in the number
    // of segments.
    if (previewed != nullptr)
        for (std::size_t& i : *previewed)
            i = static_cast<std::size_t>(static_cast<std::int64_t>(i) + d_segments);
    // The old widths must leave the counts now, while the old segments can still be read.
    for (std::size_t i = p0; i < p1; ++i) memory.segment_widths.remove(lines[i].width);
    for (const VisualLine& v : fresh) memory.segment_widths.add(v.width);
    // The segments in common are replaced in place, so that the rest of the
    // table moves once, by the difference only.
    const std::size_t common = std::min(fresh.size(), old_count);
    const auto first_old = lines.begin() + static_cast<std::ptrdiff_t>(p0);
    std::move(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(common), first_old);
    if (fresh.size() > old_count) {
        lines.insert(first_old + static_cast<std::ptrdiff_t>(common),
                     std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(common)),
                     std::make_move_iterator(fresh.end()));
    } else if (fresh.size() < old_count) {
        lines.erase(first_old + static_cast<std::ptrdiff_t>(common),
                    first_old + static_cast<std::ptrdiff_t>(old_count));
    }
    auto& fences = memory.fence_at_line;
    // The table keeps one entry per logical line, so the entries of the old lines l0 to l1 make
    // way for as many as were laid out.
    fences.erase(fences.begin() + static_cast<std::ptrdiff_t>(l0),
                 fences.begin() + static_cast<std::ptrdiff_t>(l1 + 1));
    fences.insert(fences.begin() + static_cast<std::ptrdiff_t>(l0), fresh_fences.begin(), fresh_fences.end());

    // Shaped ranges: segments laid anew are unshaped, later ones moved.
    std::vector<LayoutMemory::Range> kept;
    // A range across the replaced part is cut in two. With [2, 10) shaped and segments 4 and 5
    // replaced by three, [2, 4) stays and [6, 10) becomes [7, 11).
    for (const auto& r : memory.shaped) {
        if (r.begin < p0) kept.push_back({r.begin, std::min(r.end, p0)});
        if (r.end > p1) {
            const std::size_t b = std::max(r.begin, p1);
            kept.push_back({static_cast<std::size_t>(static_cast<std::int64_t>(b) + d_segments),
                            static_cast<std::size_t>(static_cast<std::int64_t>(r.end) + d_segments)});
        }
    }
    memory.shaped = std::move(kept);
}

// Byte range of the logical line holding position `pos` in the current lines.
std::uint64_t line_start_byte_at(const std::vector<VisualLine>& lines, std::uint64_t pos) {
    const auto i = visual_line_at(lines, pos);
    return i ? lines[first_segment_of_line(lines, *i)].start_byte : 0;
}

bool in_ranges(const std::vector<LayoutMemory::Range>& ranges, std::size_t i) {
    for (const auto& r : ranges)
        if (i >= r.begin && i < r.end) return true;
    return false;
}

void unshape(VisualLine& v) {
    // Swapping with an empty vector frees the memory, which clear() would keep. An empty x also
    // marks the segment as not shaped.
    std::vector<std::int32_t>().swap(v.x);
    v.runs = {};
}

// Segments whose rows meet [top, bottom).
LayoutMemory::Range segments_between(const std::vector<VisualLine>& lines, std::int64_t top,
                                     std::int64_t bottom) {
    // Both searches need y in ascending order. A segment that ends exactly at `top` or starts
    // exactly at `bottom` is left out.
    auto first = std::lower_bound(lines.begin(), lines.end(), top, [](const VisualLine& v, std::int64_t t) {
        return std::int64_t{v.y} + v.height <= t;
    });
    auto last = std::lower_bound(first, lines.end(), bottom,
                                 [](const VisualLine& v, std::int64_t b) { return std::int64_t{v.y} < b; });
    return {static_cast<std::size_t>(first - lines.begin()), static_cast<std::size_t>(last - lines.begin())};
}

TextLayoutParams with_width(TextLayoutParams p, std::int32_t view_w) {
    p.view_w = view_w;
    return p;
}

// With wrap off the view width reaches only the image lines (through their
// width limit): lays those out again and moves the lines below them.
void relay_images(std::string_view text, LineLayouter& layouter, LayoutMemory& memory,
                  std::vector<VisualLine>& lines, LayoutRebuild& result) {
    std::int64_t d_y = 0;
    std::vector<VisualLine> fresh;
    for (VisualLine& v : lines) {
        // Moves the segment by the growth of the images above it first, so that an image line is
        // laid out at its new place.
        if (d_y != 0) v.y = sat32(v.y + d_y);
        if (!v.image) continue;
        std::optional<outline::Fence> fence = unpack_fence(memory.fence_at_line[v.line_no - 1]);
        Cursor at{v.start_char, v.start_byte, v.y, v.line_no};
        fresh.clear();
        layouter.lay(text.substr(v.start_byte, v.end_byte - v.start_byte), at, fence, fresh);
        ++result.relaid_lines;
        // An image line gives exactly one segment, and whether a line is an image does not depend
        // on the width. Segment indices, line numbers and fence states therefore stay as they are.
        VisualLine& laid = fresh.front();
        memory.segment_widths.remove(v.width);
        memory.segment_widths.add(laid.width);
        // Has to come before `v` is replaced, as it needs the old height.
        d_y += std::int64_t{laid.height} - v.height;
        laid.x = std::move(v.x);  // an image line's offsets do not depend on its size
        v = std::move(laid);
    }
}

// With wrap on, a new view width breaks again only the lines that were
// broken or no longer fit, and the image lines; a line of one segment that
// still fits keeps its layout and only moves.
void rewrap(std::string_view text, const Constants& k, LineLayouter& layouter, LayoutMemory& memory,
            std::vector<VisualLine>& lines, LayoutRebuild& result) {
    // New breaks change both the segment indices and the offsets inside segments, so all shaping
    // is dropped and done again near the view.
    for (const auto& r : memory.shaped)
        for (std::size_t i = r.begin; i < r.end && i < lines.size(); ++i) unshape(lines[i]);
    memory.shaped.clear();
    std::vector<VisualLine> out;
    out.reserve(lines.size() + lines.size() / 8);
    // The table must not be empty here; rebuild_lines sends an empty one to the full layout.
    std::int64_t y = lines.front().y;
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t j = i + 1;
        while (j < lines.size() && !lines[j].first_segment) ++j;
        VisualLine& v = lines[i];
        // The width of a line in one piece is its full width, so comparing it with the new limit
        // is enough. A line in several pieces is laid out again even for a wider view, since its
        // pieces may now join.
        if (j == i + 1 && !v.image && v.width <= k.wrap_width) {
            v.y = sat32(y);
            y = std::min<std::int64_t>(y + v.height, kMax32);
            out.push_back(std::move(v));
        } else {
            for (std::size_t s = i; s < j; ++s) memory.segment_widths.remove(lines[s].width);
            // A local copy, because a new width does not change fences and fence_at_line stays as
            // it is.
            std::optional<outline::Fence> fence = unpack_fence(memory.fence_at_line[v.line_no - 1]);
            Cursor at{v.start_char, v.start_byte, y, v.line_no};
            const std::size_t first = out.size();
            layouter.lay(text.substr(v.start_byte, lines[j - 1].end_byte - v.start_byte), at, fence, out);
            for (std::size_t s = first; s < out.size(); ++s) memory.segment_widths.add(out[s].width);
            y = at.y;
            ++result.relaid_lines;
        }
        i = j;
    }
    // The table now has another buffer, so rebuild_lines must record its address again before the
    // next check for a foreign table.
    lines.swap(out);
}

}  // namespace

void note_text_range(LayoutMemory& memory, std::uint64_t start, std::uint64_t old_end, std::uint64_t new_end,
                     std::uint64_t old_size) {
    // The remembered line is recognised by the text's address and size, and both can stay the same
    // when characters are replaced in place.
    memory.last_shaped.valid = false;
    if (!memory.laid || memory.unknown_change) return;
    // A size other than expected means that a change went by without being noted. The offsets then
    // refer to another text, so the next rebuild lays out everything.
    if (old_size != memory.expected_bytes || start > old_end || old_end > old_size) {
        memory.unknown_change = true;
        return;
    }
    if (!memory.changed) {
        memory.changed = true;
        memory.dirty_begin = start;
        memory.dirty_end = new_end;
    } else {
        // The earlier range, moved into the new text, joined with this one.
        const std::uint64_t b = memory.dirty_end;
        // If the earlier range ended at 5 and [3, 4) now becomes [3, 6), its end moves to 5 - 4 +
        // 6 = 7. An end inside the replaced part moves to `new_end`. The start needs no mapping:
        // it either lies before this edit or gives way to its start.
        const std::uint64_t mapped = b <= start ? b : b >= old_end ? b - old_end + new_end : new_end;
        memory.dirty_begin = std::min(memory.dirty_begin, start);
        memory.dirty_end = std::max(mapped, new_end);
    }
    // The size after this edit, against which the next edit and the rebuild check theirs.
    memory.expected_bytes = old_size - (old_end - start) + (new_end - start);
}

// For callers that know only both texts: the range is what remains between the common start and
// the common end. "abcd" to "abXd" gives the range [2, 3). It may cut through a multi-byte
// character, which does no harm because whole lines are laid out again.
void note_text_change(LayoutMemory& memory, std::string_view old_text, std::string_view new_text) {
    memory.last_shaped.valid = false;
    if (!memory.laid || memory.unknown_change) return;
    const std::size_t p = common_prefix(old_text, new_text);
    const std::size_t s = common_suffix(old_text, new_text, std::min(old_text.size(), new_text.size()) - p);
    note_text_range(memory, p, old_text.size() - s, new_text.size() - s, old_text.size());
}

void note_full_relayout(LayoutMemory& memory) {
    memory.unknown_change = true;
    memory.last_shaped.valid = false;
}

void WidthCounts::clear() {
    counts_.clear();
    widest_ = 0;
    stale_ = false;
}

void WidthCounts::add(std::int32_t width) {
    ++counts_[width];
    // Once stale, the maximum is not kept up; widest() works it out from the counts.
    if (!stale_) widest_ = std::max(widest_, width);
}

void WidthCounts::remove(std::int32_t width) {
    const auto it = counts_.find(width);
    if (it == counts_.end()) return;
    if (--it->second == 0) {
        counts_.erase(it);
        // Only losing the last segment of the greatest width makes the maximum unknown. With
        // widths 50, 80 and 80, the first removal of 80 changes nothing and the second makes
        // widest() search again and find 50.
        if (width >= widest_) stale_ = true;
    }
}

std::int32_t WidthCounts::widest() {
    if (stale_) {
        widest_ = 0;
        for (const auto& [width, count] : counts_) widest_ = std::max(widest_, width);
        stale_ = false;
    }
    return widest_;
}

LayoutRebuild rebuild_lines(std::string_view text, const TextLayoutParams& params,
                            const std::optional<ImageSizePreview>& preview, LayoutMeasure& measure,
                            LayoutMemory& memory, std::vector<VisualLine>& lines) {
    LayoutRebuild result;
    memory.last_shaped.valid = false;
    const Constants k = constants_for(params);
    const std::uint64_t epoch = measure.epoch();
    Widths widths(measure, memory.widths);
    LineLayouter layouter(k, widths, preview);

    // Near the 32-bit limit y values may have been saturated, and shifting such a value by a
    // difference would give a wrong position.
    const bool bottom_far =
        !lines.empty() && std::int64_t{lines.back().y} + lines.back().height > kShiftLimit;
    const bool preview_moved = memory.preview != preview;
    const bool foreign = lines.data() != memory.lines_data || lines.size() != memory.lines_size;
    // Must be compared before memory.key is overwritten further down.
    const bool same_key = same_layout_key(memory.key, params);
    // Only the view width changed; with wrap off it reaches only the image lines.
    const bool width_only = !same_key && same_layout_key(with_width(memory.key, params.view_w), params);
    // The partial paths build on the stored table, so they need one that was laid out from a known
    // text with the same fonts. They also handle one cause at a time: an edit together with a new
    // width or a moved preview goes the full way.
    const bool whole = !memory.laid || foreign || memory.unknown_change || (!same_key && !width_only) ||
                       memory.epoch != epoch || text.size() != memory.expected_bytes || lines.empty() ||
                       bottom_far || (memory.changed && preview_moved) || (width_only && memory.changed);
    if (whole) {
        full_layout(text, layouter, memory, lines, result, params.padding);
    } else if (width_only && params.wrap) {
        rewrap(text, k, layouter, memory, lines, result);
    } else if (width_only) {
        relay_images(text, layouter, memory, lines, result);
    } else if (memory.changed) {
        std::vector<std::size_t> previewed;
        // The difference is taken from the size at the last layout, not from the expected size,
        // because several edits may have been joined into one range since then.
        relay(text, memory.dirty_begin, memory.dirty_end,
              static_cast<std::int64_t>(text.size()) - static_cast<std::int64_t>(memory.laid_bytes), layouter,
              memory, lines, result, preview, &previewed);
        // Later indices stay valid: a relaid image line keeps its one segment.
        for (const std::size_t i : previewed) {
            // The table already matches the new text, so the second relay is given an empty range
            // at the line's start and a delta of 0.
            const std::uint64_t b = lines[i].start_byte;
            relay(text, b, b, 0, layouter, memory, lines, result);
        }
    } else if (preview_moved) {
        // Only the resize preview moved: its old and new image lines.
        for (const auto& p : {memory.preview, preview}) {
            if (!p) continue;
            const std::uint64_t b = line_start_byte_at(lines, p->line_pos);
            relay(text, b, b, 0, layouter, memory, lines, result);
        }
    }
    memory.laid = true;
    memory.key = params;
    memory.epoch = epoch;
    memory.laid_bytes = memory.expected_bytes = text.size();
    memory.preview = preview;
    memory.changed = memory.unknown_change = false;
    memory.last_relaid_lines = result.relaid_lines;
    // Recorded last, since the paths above may have moved the table in memory. Address and size
    // together show later whether somebody else replaced it.
    memory.lines_data = lines.data();
    memory.lines_size = lines.size();

    const std::int64_t bottom =
        lines.empty() ? params.padding : std::int64_t{lines.back().y} + lines.back().height;
    // At least the view's own width, so that content that fits gives no scroll range. A widest
    // segment of 900 with gutter 40 and padding 10 gives 960.
    result.content_width = sat32(std::max<std::int64_t>(
        std::int64_t{memory.segment_widths.widest()} + params.gutter + 2 * std::int64_t{params.padding},
        params.view_w));
    result.content_height = sat32(std::max<std::int64_t>(bottom + params.padding, params.view_h));
    return result;
}

std::optional<std::size_t> visual_line_at(const std::vector<VisualLine>& lines, std::uint64_t pos) {
    if (lines.empty()) return std::nullopt;
    // Where two wrapped segments meet, the position belongs to the later one: with [0, 6) and [6,
    // 9), position 6 finds the second. A position past the end finds the last segment.
    auto it = std::upper_bound(lines.begin(), lines.end(), pos,
                               [](std::uint64_t p, const VisualLine& v) { return p < v.start_char; });
    return it == lines.begin() ? 0 : static_cast<std::size_t>(it - lines.begin()) - 1;
}

void shape_segment(std::string_view text, LayoutMeasure& measure, LayoutMemory& memory,
                   std::vector<VisualLine>& lines, std::size_t index) {
    if (index >= lines.size() || !lines[index].x.empty()) return;
    if (lines.data() != memory.lines_data || lines.size() != memory.lines_size)
        return;  // not this memory's table
    if (lines[index].line_no == 0 || lines[index].line_no > memory.fence_at_line.size()) return;
    Widths widths(measure, memory.widths);
    ShapedLine& known = memory.last_shaped;
    // A long wrapped line has many segments. Keeping the result of its last classification means
    // that its neighbours are shaped without reading the whole line again.
    const bool same_line = known.valid && known.text == text.data() && known.text_size == text.size() &&
                           known.first <= index && index <= known.last &&
                           known.line_no == lines[index].line_no;
    if (!same_line) {
        const std::size_t f = first_segment_of_line(lines, index);
        std::size_t l = index;
        while (l + 1 < lines.size() && lines[l + 1].line_no == lines[index].line_no) ++l;
        // Held to the text's size, because substr throws for a start past the end.
        const std::uint64_t line_begin = std::min<std::uint64_t>(lines[f].start_byte, text.size());
        const std::uint64_t line_end = std::min<std::uint64_t>(lines[l].end_byte, text.size());
        const std::string_view line = text.substr(line_begin, line_end - line_begin);
        std::optional<outline::Fence> fence = unpack_fence(memory.fence_at_line[lines[index].line_no - 1]);
        const LineInfo info = classify(line, fence);
        if (info.kind == LineKind::Image) {
            // One segment: nothing to keep for the next one.
            known.valid = false;
            // The answer is not used here. Layout did not ask for it since the size is written in
            // the line, and asking now lets the image cache prepare its entry before painting.
            if (info.image->size) (void)measure.image_natural_size(info.image->path);
            // A single 0 marks the segment as shaped, so that it is not done again on each call.
            lines[index].x = {0};
            memory.shaped.push_back({index, index + 1});
            return;
        }
        known.valid = true;
        known.text = text.data();
        known.text_size = text.size();
        known.first = f;
        known.last = l;
        known.line_no = lines[index].line_no;
        known.group = info.group;
        known.count = lines[l].end_char - lines[f].start_char;
        known.styled = info.runs != nullptr;
        known.base = info.kind == LineKind::Heading ? CharStyle::Bold : CharStyle::Normal;
        known.runs = {};
        if (info.kind == LineKind::Heading && known.count > 0)
            known.runs = {StyleRun{0, known.count, CharStyle::Bold}};
        else if (info.kind == LineKind::Emphasis && known.count > 0 && info.runs == nullptr)
            known.runs = {StyleRun{0, known.count, CharStyle::Normal}};
        else if (info.kind == LineKind::Emphasis && known.count > 0)
            known.runs = *info.runs;
    }

    VisualLine& v = lines[index];
    // The runs are those of the whole logical line, counted from its start and not from the
    // segment's.
    v.runs = known.runs;
    static const std::vector<StyleRun> kNoRuns;
    // Starts at the segment's place in its line, as `k` below also counts from the start of the
    // line.
    StyleCursor styles(known.styled ? known.runs.list() : kNoRuns, known.base, v.offset_in_line);
    v.x.reserve(v.end_char - v.start_char + 1);
    // One offset more than there are characters: widths 7 and 8 give 0, 7, 15. Entry i is the left
    // edge of character i and the last is the right end of the segment.
    v.x.push_back(0);
    std::int64_t x = 0;
    std::uint64_t k = v.offset_in_line;
    const std::string_view segment = text.substr(v.start_byte, v.end_byte - v.start_byte);
    for (std::size_t pos = 0; pos < segment.size(); ++k) {
        const char32_t c = next_char(segment, pos);
        const CharStyle style = styles.at(k);
        x += style == CharStyle::Hidden ? 0 : widths.of(known.group, font_style(style), c);
        v.x.push_back(sat32(x));
    }
    // Recorded so that a later shape_near can find the segment and drop its offsets once it is far
    // away.
    memory.shaped.push_back({index, index + 1});
}

void shape_near(std::string_view text, std::int32_t view_top, std::int32_t view_h, std::uint64_t cursor,
                LayoutMeasure& measure, LayoutMemory& memory, std::vector<VisualLine>& lines) {
    if (lines.data() != memory.lines_data || lines.size() != memory.lines_size) return;
    const std::int64_t screen = std::max<std::int32_t>(view_h, 1);
    std::vector<LayoutMemory::Range> wanted;
    // One screen above and one below the view are shaped too, so that a short scroll finds them
    // ready: a view of 300 at 1000 covers 700 to 1600.
    wanted.push_back(
        segments_between(lines, std::int64_t{view_top} - screen, std::int64_t{view_top} + 2 * screen));
    // The caret can be far outside the view, and moving it or scrolling to it needs the offsets of
    // its line and of those around it.
    if (const auto c = visual_line_at(lines, cursor)) {
        const std::int64_t cy = lines[*c].y;
        LayoutMemory::Range around = segments_between(lines, cy - screen, cy + 2 * screen);
        around.begin = std::min(around.begin, *c);
        around.end = std::max(around.end, *c + 1);
        wanted.push_back(around);
    }
    // Drops what is no longer wanted before the rest is filled. Segments in both the old and the
    // new ranges keep their offsets, and shape_segment returns at once for them, as it does where
    // the two wanted ranges overlap.
    for (const auto& r : memory.shaped)
        for (std::size_t i = r.begin; i < r.end && i < lines.size(); ++i)
            if (!in_ranges(wanted, i)) unshape(lines[i]);
    memory.shaped.clear();
    for (const auto& r : wanted)
        for (std::size_t i = r.begin; i < r.end; ++i) shape_segment(text, measure, memory, lines, i);
    // shape_segment recorded single segments; keep the two ranges instead.
    memory.shaped = wanted;
}

}  // namespace editor
