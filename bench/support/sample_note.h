#pragma once
// The note the editor benchmarks type into: mixed English and Chinese
// paragraphs with headings, emphasis, fenced code, CR LF and LF line ends
// and an image line now and then.

#include <cstddef>
#include <string>

namespace bench {

inline std::string make_note(std::size_t bytes) {
    const char* paragraphs[] = {
        "Met with the team about the **quarterly plan**; the *draft* goes out on Friday and needs a review.",
        "今天整理了项目的进度，**重点**是下周的发布计划，还有几个*小问题*需要跟进。",
        "A longer paragraph that keeps going for a while, the way notes do when one writes down everything "
        "that came up in a meeting, with a 中文 word here and there and an emoji 😀 at the end.",
        "- [ ] buy milk\t- [x] call the bank",
        "",
    };
    std::string text;
    text.reserve(bytes + 512);
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        if (i % 97 == 0) text += "## 第 " + std::to_string(i) + " 节 Section\n";
        if (i % 211 == 5) text += "```\nint main() { return 0; }\n```\n";
        if (i % 401 == 7) text += "![](images/missing-" + std::to_string(i) + ".png){320,200}\n";
        text += paragraphs[i % 5];
        text += i % 3 == 0 ? "\r\n" : "\n";
    }
    return text;
}

}  // namespace bench
