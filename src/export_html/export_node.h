#pragma once
// One exported topic as the page will show it. Pure data.

#include <cstdint>
#include <string>
#include <vector>

namespace export_html {

struct ExportHeading {
    std::string id;     // the section id, "-h" and the heading's number in its topic
    std::string title;  // already HTML-escaped
    std::uint64_t level = 1;
};

struct ExportNode {
    std::string title;  // the topic's own name, not escaped
    std::string id;     // "t" and the topic's number in the run, in pre-order
    std::string body;   // the topic's text as HTML
    std::vector<ExportHeading> headings;
    std::vector<ExportNode> children;  // open subtopics, then closed ones
    bool closed = false;
};

}  // namespace export_html
