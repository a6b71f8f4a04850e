/*
 * Builds time dividers and image lines, and puts each into the text with a single commit_replace
 * followed by a scroll to the cursor. insert_image_file runs extension check, folder, unique name,
 * copy and measurement before it inserts anything, so a failed step leaves the text as it was.
 * Scanning works on byte offsets while commit_replace takes character positions, which is why
 * Positions and count_chars stand between them.
 */
#include "editor/insert_ops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "base/utf8.h"
#include "editor/undo.h"
#include "i18n/texts.h"
#include "sys/fs.h"

namespace editor {

namespace {

// One character but three bytes in UTF-8, so lengths of rules are counted in characters and
// eat_rule removes whole sequences.
constexpr std::string_view kRule = "\u2500";
constexpr std::size_t kDividerChars = 100;
constexpr int kLinesAfterDivider = 20;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string rule(std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out.append(kRule);
    return out;
}

std::string format_stamp(const base::datetime::DateTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", static_cast<int>(t.date.year),
                  static_cast<int>(t.date.month), static_cast<int>(t.date.day), static_cast<int>(t.hour),
                  static_cast<int>(t.minute), static_cast<int>(t.second));
    return buf;
}

// Removes at least one leading "─"; false when there is none.
bool eat_rule(std::string_view& s) {
    if (!s.starts_with(kRule)) return false;
    while (s.starts_with(kRule)) s.remove_prefix(kRule.size());
    return true;
}

std::uint32_t at_least_one(long v) { return static_cast<std::uint32_t>(std::max(1L, v)); }

}  // namespace

std::string time_divider_line(std::string_view stamp) {
    const std::uint64_t n = count_chars(stamp);
    // A 19-character stamp with its two spaces leaves 79 rule characters, 39 on the left and 40 on
    // the right. A stamp too long for the line gets none, where the plain subtraction would wrap.
    const std::uint64_t runs = n + 2 > kDividerChars ? 0 : kDividerChars - (n + 2);
    return i18n::i18n_format("{} {} {}", {rule(runs / 2), stamp, rule(runs - runs / 2)});
}

// Accepts rules of any length from one character up around the stamp, and checks only that digits
// stand where digits belong, not that the date exists. Anything after the second rule, even a
// space, makes it false.
bool is_empty_divider(std::string_view line) {
    if (!eat_rule(line)) return false;
    constexpr std::string_view kShape = " DDDD-DD-DD DD:DD:DD ";
    if (line.size() < kShape.size()) return false;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] == 'D' ? !is_digit(line[i]) : line[i] != kShape[i]) return false;
    }
    line.remove_prefix(kShape.size());
    if (!eat_rule(line)) return false;
    return line.empty();
}

void insert_time_divider(EditorState& state, const base::datetime::DateTime& local_now) {
    const std::string divider = time_divider_line(format_stamp(local_now));
    const std::string_view text = state.text;
    // The last line that is not blank, walking back from the end.
    std::size_t keep_end = 0;  // bytes kept from the start
    std::size_t end = text.size();
    while (true) {
        // end is the text's end or the position of the LF that closes the line, so the search
        // starts one byte earlier. The test for 0 keeps end - 1 from wrapping.
        const std::size_t lf = end == 0 ? std::string_view::npos : text.rfind('\n', end - 1);
        const std::size_t start = lf == std::string_view::npos ? 0 : lf + 1;
        const std::string_view line = text.substr(start, end - start);
        if (!base::utf8::trim(line).empty()) {
            // A divider with nothing written under it falls into the replaced range, so repeated
            // calls renew the stamp instead of stacking dividers.
            keep_end = is_empty_divider(line) ? start : end;
            break;
        }
        if (lf == std::string_view::npos) break;
        end = lf;
    }
    // Also removes the blank lines above a dropped divider and trailing blanks on the last kept
    // line.
    while (keep_end > 0 && std::string_view(" \t\n\r").find(text[keep_end - 1]) != std::string_view::npos) {
        --keep_end;
    }
    // With nothing kept, the divider becomes the first line and needs no LF before it.
    std::string tail = keep_end > 0 ? "\n" : "";
    tail.append(divider).append(kLinesAfterDivider, '\n');
    Positions pos = positions(state);
    const std::uint64_t from = pos.pos_of_byte(keep_end);
    // The tail ends in 20 LFs; stepping back over 19 puts the cursor at the start of the line
    // directly below the divider.
    const std::uint64_t cursor = from + count_chars(tail) - (kLinesAfterDivider - 1);
    commit_replace(state, from, pos.count(), tail, cursor, true);
    state.scroll_to_char = state.cursor;
}

std::string image_line_text(std::string_view reference,
                            std::optional<std::pair<std::uint32_t, std::uint32_t>> natural_size,
                            float width_limit) {
    if (!natural_size) return i18n::i18n_format("![]({})", {reference});
    // The limit is never below 200, however narrow the view, and only the width is held to it.
    const double limit = std::max(static_cast<double>(width_limit), 200.0);
    auto [w, h] = *natural_size;
    if (w > limit) {
        // Computed before w is overwritten, since it needs the original width. With a limit of
        // 800, 1600 × 900 becomes 800 × 450, and 4000 × 1 rounds to height 0, which at_least_one
        // lifts to 1.
        const double scaled_h = limit / w * h;
        w = at_least_one(std::lround(limit));
        h = at_least_one(std::lround(scaled_h));
    }
    return i18n::i18n_format("![]({}){{},{}}", {reference, std::max(w, 1u), std::max(h, 1u)});
}

void insert_image_line(EditorState& state, std::string_view reference,
                       std::optional<std::pair<std::uint32_t, std::uint32_t>> natural_size,
                       float width_limit) {
    Positions text = positions(state);
    const std::uint64_t n = text.count();
    std::uint64_t p = std::min(state.cursor, n);
    // A cursor between CR and LF moves in front of the CR, so the insertion does not split the
    // pair.
    if (text.inside_cr_lf(p)) --p;
    std::string insertion;
    // An image line has to stand alone, so text before the cursor on the same line is closed off
    // first.
    if (p > 0 && text.at(p - 1) != '\n') insertion.push_back('\n');
    insertion.append(image_line_text(reference, natural_size, width_limit));
    // A CR LF that follows ends the image line as well as a LF does.
    const char32_t next = text.at(p);
    if (p < n && next != '\n' && !(next == '\r' && text.at(p + 1) == '\n')) insertion.push_back('\n');
    commit_replace(state, p, p, insertion, p + count_chars(insertion), true);
    state.scroll_to_char = state.cursor;
}

base::Result<std::string> chosen_image_extension(const std::filesystem::path& chosen) {
    const std::string name = base::utf8::from_path(chosen.filename());
    const std::size_t dot = name.rfind('.');
    std::string ext;
    // A leading dot does not start an extension: ".png" is a name without one and ends in the
    // error below, while "a.b.PNG" gives "png".
    if (dot != std::string::npos && dot != 0 && name != "..") ext = name.substr(dot + 1);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    constexpr std::string_view kSupported[] = {"png", "jpg", "jpeg", "gif", "bmp", "webp"};
    if (std::find(std::begin(kSupported), std::end(kSupported), ext) != std::end(kSupported)) return ext;
    return base::make_error(i18n::i18n_format(
        i18n::pick("Unsupported image format: .{} (png/jpg/jpeg/gif/bmp/webp are supported)",
                   "不支持的图片格式：.{}（支持 png/jpg/jpeg/gif/bmp/webp）"),
        {ext}));
}

base::Status copy_image_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    const std::error_code ec = sys::copy_file_no_replace(from, to);
    if (!ec) return {};
    return base::make_error(
        i18n::i18n_format(i18n::pick("Failed to copy the image: {} → {}", "复制图片失败：{} → {}"),
                          {base::utf8::quoted_path(from), base::utf8::quoted_path(to)}),
        ec);
}

base::Status insert_image_file(EditorState& state, const std::filesystem::path& chosen,
                               const storage::ImageLocation& location, const NaturalSizeReader& natural_size,
                               float width_limit) {
    auto extension = chosen_image_extension(chosen);
    if (!extension) return std::move(extension).error();
    // The folder has to exist before a name is chosen in it and the file is copied there.
    if (auto made = storage::ensure_image_dir(location.folder); !made) return std::move(made).error();
    const std::string name = storage::unique_image_name(location.folder, *extension);
    const std::filesystem::path target = location.folder / base::utf8::to_path(name);
    if (auto copied = copy_image_file(chosen, target); !copied) return std::move(copied).error();
    // Measures the copy, not the chosen file. Without a reader, or when it finds no size, the line
    // is written without one.
    const auto size = natural_size ? natural_size(target) : std::nullopt;
    // The text gets the location's prefix plus the name, while target is the path on disk.
    insert_image_line(state, location.prefix + name, size, width_limit);
    return {};
}

}  // namespace editor
