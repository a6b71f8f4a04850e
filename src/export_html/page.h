#pragma once
// The exported page around the converted topics: the sections, the table of
// contents and the HTML document with its style sheet. Pure; the texts are
// taken in the current UI language.

#include <string>
#include <string_view>

#include "export_html/export_node.h"

namespace export_html {

// The node's section, then its descendants' sections, one flat sequence.
void write_html_sections(const ExportNode& node, std::string& out);
// The node's entry of the table of contents with its descendants.
void write_html_toc(const ExportNode& node, std::string& out);

[[nodiscard]] std::string_view style_sheet();

// The whole page; the table of contents only when asked for and the node
// has a heading or a child.
[[nodiscard]] std::string build_html_page(const ExportNode& node, bool include_contents);

}  // namespace export_html
