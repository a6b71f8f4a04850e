// A topic's text converted to HTML: whatever the text holds, every '<' in
// the body starts a tag the converter writes, and the body is valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "check.h"
#include "export_html/convert.h"
#include "history/log_format.h"

namespace {

constexpr std::string_view kTags[] = {"<pre><code>", "</code></pre>", "<p><img src=\"", "<p class=\"",
                                      "<p>",         "</p>",          "<br>",           "<hr>"};

// The length of the tag the converter writes that starts `at`; 0 for none.
std::size_t known_tag(std::string_view at) {
    for (std::string_view tag : kTags)
        if (at.substr(0, tag.size()) == tag) return tag.size();
    // <hN id="…"> and </hN>
    if (at.size() >= 8 && at[1] == 'h' && at[2] >= '1' && at[2] <= '6' && at.substr(3, 5) == " id=\"")
        return 8;
    if (at.size() >= 5 && at.substr(0, 3) == "</h" && at[3] >= '1' && at[3] <= '6' && at[4] == '>') return 5;
    return 0;
}

std::optional<std::string_view> embed_ok(const editor::ImageLine& image) {
    if (image.path.rfind("ok", 0) != 0) return std::nullopt;
    return std::string_view("data:image/png;base64,AAAA");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Topic texts are read as UTF-8 with replacement.
    const std::string text = history::utf8_lossy(std::string_view(reinterpret_cast<const char*>(data), size));
    export_html::ExportNode node;
    node.id = "t1";
    export_html::convert_topic_text(text, node, &embed_ok);
    FUZZ_CHECK(base::utf8::is_valid(node.body));
    const std::string_view body = node.body;
    for (std::size_t at = body.find('<'); at != std::string_view::npos;) {
        const std::size_t tag = known_tag(body.substr(at));
        FUZZ_CHECK(tag != 0);
        at = body.find('<', at + tag);
    }
    return 0;
}
