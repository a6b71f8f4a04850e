/*
 * Builds the page an export should write, as one string joined from fixed HTML fragments. The
 * flags passed in pick the fragments for the sections and the contents, and the style sheet goes
 * whole into the head. The contents are finished before the frame around them, because an empty
 * contents string also changes the layout class there. Neither a clock nor a file is read, so
 * equal flags give equal pages and a caller can compare a whole exported page with ==.
 */
#include "sweep/export_page.h"

#include <string_view>

namespace sweep {

namespace {

// The page's style sheet, one line of it per line here.
// clang-format off
constexpr std::string_view kStyleSheet =
    "\n"
    "*{box-sizing:border-box}\n"
    "body{margin:0;font-family:\"Segoe UI\",\"Microsoft YaHei\",system-ui,sans-serif;color:#1f2328;background:#fff;line-height:1.75}\n"
    ".layout{display:flex;min-height:100vh}\n"
    ".toc{width:280px;flex:none;border-right:1px solid #e6e6e6;padding:16px 12px;position:sticky;top:0;height:100vh;overflow:auto;background:#fafafa}\n"
    ".toc-title{font-size:13px;color:#8a8a8a;letter-spacing:2px;margin-bottom:8px}\n"
    ".toc details{margin:2px 0}\n"
    ".toc summary{cursor:pointer;font-weight:600;font-size:14px;padding:3px 4px;border-radius:4px;list-style-position:inside}\n"
    ".toc a{color:#1f2328;text-decoration:none}\n"
    ".toc a:hover{color:#0b6bcb}\n"
    ".toc .branch{margin-left:11px;border-left:1px solid #e3e3e3;padding-left:5px}\n"
    ".toc .heads{padding-left:14px}\n"
    ".toc .heads a{display:block;color:#555;font-size:13px;padding:1px 4px;border-radius:3px}\n"
    ".toc .leaf{padding:2px 4px}\n"
    ".badge{font-size:11px;color:#b26a00;background:#fff3e0;border-radius:3px;padding:0 5px;margin-left:6px;font-weight:400}\n"
    "main{flex:1;padding:28px 40px;min-width:0}\n"
    ".doc-title{font-size:24px;margin:0 0 4px;padding-bottom:8px;border-bottom:2px solid #eee}\n"
    "section{margin-bottom:36px}\n"
    "h1{font-size:22px}h2{font-size:19px}h3{font-size:17px}h4{font-size:15.5px}h5{font-size:14.5px}h6{font-size:13.5px;color:#555}\n"
    "p{margin:6px 0}\n"
    "img{max-width:100%;border-radius:4px;border:1px solid #eee}\n"
    "pre{background:#f6f8fa;border:1px solid #e6e6e6;border-radius:6px;padding:10px 12px;overflow:auto;font-size:13px}\n"
    "code{font-family:Consolas,Menlo,monospace}\n"
    "hr{border:none;border-top:1px solid #ddd;margin:18px 0}\n"
    ".img-missing{color:#b3402f;background:#fdf0ef;border-left:3px solid #d9534f;padding:4px 10px;font-size:13px}\n"
    ".no-toc main{max-width:880px;margin:0 auto}\n"
    "@media (max-width:760px){\n"
    "  .layout{display:block}\n"
    "  .toc{position:static;width:auto;height:auto;max-height:40vh;border-right:none;border-bottom:1px solid #e6e6e6}\n"
    "  main{padding:18px 16px}\n"
    "}\n"
    "@media print{.toc{display:none}main{padding:0;max-width:none}section{margin-bottom:24px}.doc-title{font-size:20pt}}\n";
// clang-format on
static_assert(kStyleSheet.size() == 2014);

}  // namespace

// Three flags give six different pages, not eight: plan_read decides a text that goes out only
// when plan_listed is true, so {.plan_listed = false} and the same with .plan_read = false are one
// page.
std::string work_page(const WorkPageParts& parts) {
    // Section t1 is Work ("# Work" and one line of text), t2 its subtopic Plan.
    const std::string work_body = parts.work_read ? "<h1 id=\"t1-h1\">Work</h1>\n<p>工作</p>\n" : "";
    const std::string plan_body = parts.plan_read ? "<p>plan</p>\n" : "";
    std::string sections =
        "<section id=\"t1\"><h1 class=\"doc-title\">Work</h1>\n" + work_body + "</section>\n";
    // A subtopic not listed leaves no section, while one listed but not read keeps its section and
    // title around an empty body.
    if (parts.plan_listed)
        sections += "<section id=\"t2\"><h1 class=\"doc-title\">Plan</h1>\n" + plan_body + "</section>\n";

    std::string toc;
    // The contents go away when there would be nothing under the title to list: Work unread, so
    // without its heading, and Plan not listed.
    if (parts.work_read || parts.plan_listed) {
        toc =
            "<nav class=\"toc\"><div class=\"toc-title\">Contents</div>"
            "<details open><summary><a href=\"#t1\">Work</a></summary>";
        // The link's target, the id t1-h1, is in work_body, which is empty when Work was not read.
        if (parts.work_read)
            toc +=
                "<div class=\"heads\"><a class=\"h1\" style=\"padding-left:0px\" "
                "href=\"#t1-h1\">Work</a>\n</div>";
        if (parts.plan_listed)
            toc += "<div class=\"branch\"><div class=\"leaf\"><a href=\"#t2\">Plan</a></div>\n</div>";
        toc += "</details>\n</nav>";
    }
    // The style sheet is turned into a std::string because a literal and a string_view cannot be
    // joined with +.
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, "
           "initial-scale=1\">\n<title>Work</title>\n<style>" +
           std::string(kStyleSheet) + "</style>\n</head>\n<body>\n<div class=\"" +
           (toc.empty() ? "layout no-toc" : "layout") + "\">" + toc + "<main>" + sections +
           "</main></div>\n</body>\n</html>\n";
}

}  // namespace sweep
