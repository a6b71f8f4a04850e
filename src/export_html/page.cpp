/*
 * Assembles one HTML document from a converted topic tree, with its style sheet inline.
 * build_html_page first writes the table of contents into a string of its own, then puts head,
 * contents and sections together. Both walks over the tree are recursive and take a node before
 * its children, so contents and sections have the same order and meet through the node and heading
 * ids. Bodies and heading titles are HTML already and go in unchanged, while node titles are plain
 * and must be escaped at each use.
 */
#include "export_html/page.h"

#include "export_html/html_text.h"
#include "i18n/texts.h"

namespace export_html {
namespace {

// The class names must match those written by the functions below, and "img-missing" the one from
// missing_image_html; renaming one side alone loses the styling without any error. The text goes
// unescaped into a <style> element, so it must not contain that element's closing tag.
constexpr std::string_view kStyleSheet =
    "\n"
    "*{box-sizing:border-box}\n"
    "body{margin:0;font-family:\"Segoe UI\",\"Microsoft "
    "YaHei\",system-ui,sans-serif;color:#1f2328;background:#fff;line-height:1.75}\n"
    ".layout{display:flex;min-height:100vh}\n"
    ".toc{width:280px;flex:none;border-right:1px solid #e6e6e6;padding:16px "
    "12px;position:sticky;top:0;height:100vh;overflow:auto;background:#fafafa}\n"
    ".toc-title{font-size:13px;color:#8a8a8a;letter-spacing:2px;margin-bottom:8px}\n"
    ".toc details{margin:2px 0}\n"
    ".toc summary{cursor:pointer;font-weight:600;font-size:14px;padding:3px "
    "4px;border-radius:4px;list-style-position:inside}\n"
    ".toc a{color:#1f2328;text-decoration:none}\n"
    ".toc a:hover{color:#0b6bcb}\n"
    ".toc .branch{margin-left:11px;border-left:1px solid #e3e3e3;padding-left:5px}\n"
    ".toc .heads{padding-left:14px}\n"
    ".toc .heads a{display:block;color:#555;font-size:13px;padding:1px 4px;border-radius:3px}\n"
    ".toc .leaf{padding:2px 4px}\n"
    ".badge{font-size:11px;color:#b26a00;background:#fff3e0;border-radius:3px;padding:0 "
    "5px;margin-left:6px;font-weight:400}\n"
    "main{flex:1;padding:28px 40px;min-width:0}\n"
    ".doc-title{font-size:24px;margin:0 0 4px;padding-bottom:8px;border-bottom:2px solid #eee}\n"
    "section{margin-bottom:36px}\n"
    "h1{font-size:22px}h2{font-size:19px}h3{font-size:17px}h4{font-size:15.5px}h5{font-size:14.5px}h6{font-"
    "size:13.5px;color:#555}\n"
    "p{margin:6px 0}\n"
    "img{max-width:100%;border-radius:4px;border:1px solid #eee}\n"
    "pre{background:#f6f8fa;border:1px solid #e6e6e6;border-radius:6px;padding:10px "
    "12px;overflow:auto;font-size:13px}\n"
    "code{font-family:Consolas,Menlo,monospace}\n"
    "hr{border:none;border-top:1px solid #ddd;margin:18px 0}\n"
    ".img-missing{color:#b3402f;background:#fdf0ef;border-left:3px solid #d9534f;padding:4px "
    "10px;font-size:13px}\n"
    ".no-toc main{max-width:880px;margin:0 auto}\n"
    "@media (max-width:760px){\n"
    "  .layout{display:block}\n"
    "  .toc{position:static;width:auto;height:auto;max-height:40vh;border-right:none;border-bottom:1px solid "
    "#e6e6e6}\n"
    "  main{padding:18px 16px}\n"
    "}\n"
    "@media print{.toc{display:none}main{padding:0;max-width:none}section{margin-bottom:24px}.doc-title{font-"
    "size:20pt}}\n";

void append_badge(const ExportNode& node, std::string& out) {
    if (!node.closed) return;
    out.append("<span class=\"badge\">").append(i18n::text(i18n::TextId::Closed)).append("</span>");
}

// The sections' share of the page, so that it is allocated once: the page of
// a large tree is tens of megabytes, and growing it copies it each time.
std::size_t sections_size(const ExportNode& node) {
    // An estimate: the doubled title leaves room for entities, and the constant for the tags and
    // the badge. Too low a value costs a reallocation, not correctness.
    std::size_t size = node.body.size() + 2 * node.title.size() + node.id.size() + 128;
    for (const ExportNode& child : node.children) size += sections_size(child);
    return size;
}

}  // namespace

std::string_view style_sheet() { return kStyleSheet; }

void write_html_sections(const ExportNode& node, std::string& out) {
    out.append("<section id=\"").append(node.id).append("\"><h1 class=\"doc-title\">");
    append_escaped(out, node.title);
    append_badge(node, out);
    out.append("</h1>\n").append(node.body).append("</section>\n");
    // The children follow the closed section instead of nesting in it, so each title is an h1 of
    // its own section whatever its depth in the tree.
    for (const ExportNode& child : node.children) write_html_sections(child, out);
}

void write_html_toc(const ExportNode& node, std::string& out) {
    std::string link = "<a href=\"#";
    link.append(node.id).append("\">");
    append_escaped(link, node.title);
    link.append("</a>");
    // Added after the closing </a>, so the badge stands beside the link and is not part of it.
    append_badge(node, link);
    // With nothing to unfold, the entry is a plain line instead of a <details> element.
    if (node.headings.empty() && node.children.empty()) {
        out.append("<div class=\"leaf\">").append(link).append("</div>\n");
        return;
    }
    out.append("<details open><summary>").append(link).append("</summary>");
    if (!node.headings.empty()) {
        out.append("<div class=\"heads\">");
        for (const ExportHeading& h : node.headings) {
            const std::string level = std::to_string(h.level);
            out.append("<a class=\"h").append(level).append("\" style=\"padding-left:");
            // Level 1 gets 0px and level 3 gets 20px. The level is unsigned and must be at least
            // 1, or the subtraction wraps; heading_level yields 1 to 6 for a heading.
            out.append(std::to_string((h.level - 1) * 10)).append("px\" href=\"#").append(h.id).append("\">");
            // Escaped by emit_heading already; a second pass would show "&amp;" to the reader.
            out.append(h.title).append("</a>\n");
        }
        out.append("</div>");
    }
    if (!node.children.empty()) {
        out.append("<div class=\"branch\">");
        // Each depth sits in its parent's "branch" box, so the style sheet's margin adds up to the
        // indent without a depth counter.
        for (const ExportNode& child : node.children) write_html_toc(child, out);
        out.append("</div>");
    }
    out.append("</details>\n");
}

std::string build_html_page(const ExportNode& node, bool include_contents) {
    std::string toc;
    // A lone topic without headings would list only itself, so it gets no contents even when they
    // were asked for.
    const bool with_toc = include_contents && (!node.headings.empty() || !node.children.empty());
    if (with_toc) {
        toc.append("<nav class=\"toc\"><div class=\"toc-title\">");
        append_escaped(toc, i18n::text(i18n::TextId::Contents));
        toc.append("</div>");
        write_html_toc(node, toc);
        toc.append("</nav>");
    }
    std::string page;
    // Adds up all the parts before the first append; the last number allows for the fixed mark-up
    // around them.
    page.reserve(kStyleSheet.size() + toc.size() + 2 * node.title.size() + sections_size(node) + 512);
    page.append("<!DOCTYPE html>\n<html lang=\"").append(i18n::is_english() ? "en" : "zh");
    page.append(
        "\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>");
    append_escaped(page, node.title);
    page.append("</title>\n<style>").append(kStyleSheet).append("</style>\n</head>\n<body>\n<div class=\"");
    // Without contents `toc` is empty and adds nothing, and the "no-toc" class centres the text in
    // a narrower column.
    page.append(with_toc ? "layout" : "layout no-toc").append("\">").append(toc).append("<main>");
    write_html_sections(node, page);
    page.append("</main></div>\n</body>\n</html>\n");
    return page;
}

}  // namespace export_html
