/*
 * Both tests look only at the text of a path, without asking the file system, and letter case must
 * match exactly.
 */
#include "storage/paths.h"

#include <vector>

namespace fs = std::filesystem;

namespace storage {

std::optional<fs::path> strip_prefix(const fs::path& base, const fs::path& path) {
    std::vector<fs::path> prefix(base.begin(), base.end());
    // "C:\x\" ends in an empty component that no file path has.
    while (!prefix.empty() && prefix.back().empty()) prefix.pop_back();
    auto it = path.begin();
    for (const fs::path& part : prefix) {
        if (it == path.end() || *it != part) return std::nullopt;
        ++it;
    }
    fs::path rest;
    for (; it != path.end(); ++it) rest /= *it;
    // Empty, but not none, when `path` equals `base`.
    return rest;
}

bool has_txt_extension(std::wstring_view name) {
    const std::size_t dot = name.rfind(L'.');
    // "a.b.txt" passes; ".txt" and "a.TXT" do not.
    return dot != std::wstring_view::npos && dot != 0 && name.substr(dot + 1) == L"txt";
}

}  // namespace storage
