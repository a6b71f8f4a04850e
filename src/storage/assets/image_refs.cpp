/*
 * Finds image references in a note's text, judges whether a reference names an image, and replaces
 * one target by another. Extraction and rewriting both cut the target at the first closing
 * parenthesis and trim it, so a string from extract_image_refs can be given to rewrite_image_ref
 * as it is.
 */
#include "storage/assets/image_refs.h"

#include <algorithm>

#include "base/utf8.h"

namespace storage {

std::vector<std::string> extract_image_refs(std::string_view text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t bang = text.find("![", pos);
        if (bang == std::string_view::npos) break;
        const std::size_t close = text.find(']', bang + 2);
        // Without a closing bracket from here on, no later image can be complete either, so the
        // scan ends.
        if (close == std::string_view::npos) break;
        if (close + 1 >= text.size() || text[close + 1] != '(') {
            pos = bang + 2;
            continue;
        }
        const std::size_t open = close + 1;
        const std::size_t end = text.find(')', open + 1);
        if (end == std::string_view::npos) break;
        if (end == open + 1) {
            pos = bang + 2;
            continue;
        }
        const std::string_view target = base::utf8::trim(text.substr(open + 1, end - open - 1));
        // Repeated targets are kept once, in order of first appearance: "![a]( x.png )
        // ![b](x.png)" gives a single x.png.
        if (!target.empty() && std::find(out.begin(), out.end(), target) == out.end()) {
            out.emplace_back(target);
        }
        pos = end + 1;
    }
    return out;
}

namespace {

// Folds ASCII letters only, independent of the locale.
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view last_component(std::string_view reference) {
    const std::size_t sep = reference.find_last_of("/\\");
    return sep == std::string_view::npos ? reference : reference.substr(sep + 1);
}

}  // namespace

bool is_image_name(std::string_view reference) {
    const std::string_view name = last_component(reference);
    if (name.empty() || name == "..") return false;
    const std::size_t dot = name.rfind('.');
    // A name needs something before its last dot: a/b.PNG passes as png, while .png and b. do not.
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view ext = name.substr(dot + 1);
    if (ext.empty() || !base::utf8::is_valid(ext)) return false;
    std::string folded(ext);
    std::transform(folded.begin(), folded.end(), folded.begin(), fold);
    return folded == "png" || folded == "jpg" || folded == "gif" || folded == "bmp" || folded == "webp" ||
           folded == "jpeg";
}

bool is_bare_image_name(std::string_view reference) {
    if (reference.empty()) return false;
    // The colon rules out drive paths and web addresses, so an accepted name joined to a folder
    // lies directly in it.
    if (reference.find_first_of("/\\:") != std::string_view::npos) return false;
    if (reference.find("..") != std::string_view::npos) return false;
    return is_image_name(reference);
}

std::string rewrite_image_ref(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        const std::size_t open = text.find("](", pos);
        if (open == std::string_view::npos) break;
        const std::size_t end = text.find(')', open + 2);
        if (end == std::string_view::npos) break;
        // Only the text side is trimmed, so a target passed with outer spaces never matches.
        if (base::utf8::trim(text.substr(open + 2, end - open - 2)) != from) {
            // Copies up to and including the opening parenthesis and resumes right after it, so a
            // later match inside the skipped span is still found.
            out.append(text.substr(pos, open + 2 - pos));
            pos = open + 2;
            continue;
        }
        out.append(text.substr(pos, open - pos));
        // Outer spaces go with the old target: "]( a.png )" becomes "](b.png)".
        out.append("](").append(to).append(")");
        pos = end + 1;
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace storage
