#pragma once
// The page that exporting the topic Work (a heading and a line of text) with
// its subtopic Plan ("plan") writes with the contents, written out by hand
// from the page's layout. A topic that cannot be read is exported empty and
// one that cannot be listed not at all, so the parts say which made it in.

#include <string>

namespace sweep {

struct WorkPageParts {
    bool work_read = true;
    bool plan_listed = true;
    bool plan_read = true;
};

[[nodiscard]] std::string work_page(const WorkPageParts& parts = {});

}  // namespace sweep
