/*
 * Turns a topic's text into HTML in one pass, one line at a time. convert_topic_text splits the
 * text and gives each line to convert_line, which tests for a fence first, then a heading, a rule,
 * an image line and a blank line, and takes what is left as paragraph text. The shared state holds
 * the two blocks that can span lines, the paragraph and the fence. Paragraph text reaches the body
 * through flush_paragraph, so a branch that starts another block flushes first to keep the order
 * of the text.
 */
#include "export_html/convert.h"

#include "base/utf8.h"
#include "export_html/html_text.h"
#include "i18n/texts.h"

namespace export_html {
namespace {

std::string_view trim_start(std::string_view s) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        std::size_t next = pos;
        if (!base::utf8::is_white_space(base::utf8::decode(s, next))) break;
        pos = next;
    }
    return s.substr(pos);
}

// The fence text was escaped as it was gathered, so it goes out as it is. The reset matters: an
// engaged `fence` is what makes convert_line treat the next lines as code.
void close_fence(ConversionState& state) {
    state.body.append("<pre><code>").append(*state.fence).append("</code></pre>\n");
    state.fence.reset();
}

// The level of a heading line: 1 to 6 number signs at the very start,
// followed by a space or the end of the line.
std::size_t heading_level(std::string_view line) {
    std::size_t k = 0;
    while (k < line.size() && line[k] == '#') ++k;
    // "####### x" gives k = 7 and "#tag" stops at k = 1 before a 't'; both return 0 and end up as
    // paragraph text.
    if (k < 1 || k > 6) return 0;
    if (k < line.size() && line[k] != ' ') return 0;
    return k;
}

void emit_heading(ConversionState& state, const std::string& node_id, std::string_view line, std::size_t k) {
    flush_paragraph(state);
    ++state.heading_count;
    std::string hid = node_id;
    // The third heading of node "t2" gets the id "t2-h3", which the table of contents links to.
    hid.append("-h").append(std::to_string(state.heading_count));
    std::string title = escape_html(base::utf8::trim(line.substr(k)));
    const std::string level = std::to_string(k);
    state.body.append("<h").append(level).append(" id=\"").append(hid).append("\">");
    state.body.append(title).append("</h").append(level).append(">\n");
    state.headings.push_back({std::move(hid), std::move(title), k});
}

void emit_image(ConversionState& state, const editor::ImageLine& image, const ImageSource& images) {
    flush_paragraph(state);
    const std::optional<std::string_view> uri = images(image);
    if (!uri) {
        state.body.append(missing_image_html(image.path));
        return;
    }
    // Six is the length of the longest entity, "&quot;", so the alt text fits even if each
    // character needs escaping.
    state.body.reserve(state.body.size() + uri->size() + image.alt.size() * 6 + 64);
    state.body.append("<p><img src=\"").append(*uri).append("\"");
    if (image.size)
        state.body.append(" style=\"width:").append(std::to_string(image.size->first)).append("px\"");
    state.body.append(" alt=\"");
    append_escaped(state.body, image.alt);
    state.body.append("\"></p>\n");
}

void convert_line(ConversionState& state, const std::string& node_id, std::string_view line,
                  const ImageSource& images) {
    const bool fence_line = trim_start(line).starts_with("```");
    // Inside a fence only another fence line has a meaning; "# x" or "---" stays code there.
    if (state.fence) {
        if (fence_line) {
            close_fence(state);
        } else {
            append_escaped(*state.fence, line);
            state.fence->push_back('\n');
        }
        return;
    }
    if (fence_line) {
        flush_paragraph(state);
        // An empty string rather than none, so the state counts as inside a fence before any code
        // line arrives. Text after the backticks, as in "```cpp", is dropped.
        state.fence.emplace();
        return;
    }
    if (const std::size_t k = heading_level(line)) {
        emit_heading(state, node_id, line, k);
        return;
    }
    const std::string_view trimmed = base::utf8::trim(line);
    // The three bytes are the UTF-8 form of U+2500, a horizontal box line; what follows it on the
    // line is not kept.
    if (line.starts_with("\xE2\x94\x80") || trimmed == "---") {
        flush_paragraph(state);
        state.body.append("<hr>\n");
        return;
    }
    if (const auto image = editor::parse_image_line(line)) {
        emit_image(state, *image, images);
        return;
    }
    if (trimmed.empty()) {
        flush_paragraph(state);
        return;
    }
    // Lines without a blank one between them share a paragraph: "a" then "b" becomes "a<br>b".
    if (!state.paragraph.empty()) state.paragraph.append("<br>");
    append_escaped(state.paragraph, trimmed);
}

}  // namespace

void flush_paragraph(ConversionState& state) {
    if (state.paragraph.empty()) return;
    state.body.append("<p>").append(state.paragraph).append("</p>\n");
    state.paragraph.clear();
}

std::string missing_image_html(std::string_view reference) {
    std::string out = "<p class=\"img-missing\">";
    append_escaped(out, i18n::i18n_format(i18n::text(i18n::TextId::MissingImage), {reference}));
    out.append("</p>\n");
    return out;
}

void convert_topic_text(std::string_view text, ExportNode& node, const ImageSource& images) {
    ConversionState state{node.body, node.headings, {}, std::nullopt, 0};
    node.body.reserve(node.body.size() + text.size() + text.size() / 4);
    std::size_t start = 0;
    while (true) {
        const std::size_t lf = text.find('\n', start);
        std::string_view line =
            text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        // With CRLF text the CR would otherwise stay in fenced code, and "#\r" would fail the test
        // for a space or the end of the line.
        if (line.ends_with('\r')) line.remove_suffix(1);
        convert_line(state, node.id, line, images);
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    // At most one of the two blocks is open here, because opening a fence flushes the paragraph. A
    // fence without a closing line runs to the end of the text.
    flush_paragraph(state);
    if (state.fence) close_fence(state);
}

}  // namespace export_html
