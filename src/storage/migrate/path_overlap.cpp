/*
 * Reduces two folder paths to lists of case-folded components and sorts their relation by how far
 * those lists agree. Only migration_path_form resolves links; folder_relation works on the paths
 * as given, so a link counts only when both paths went through migration_path_form first.
 */
#include "storage/migrate/path_overlap.h"

#include <algorithm>

#include "sys/fs.h"

namespace fs = std::filesystem;

namespace storage {

fs::path migration_path_form(const fs::path& path) {
    if (auto canonical = sys::canonical_path(path)) return std::move(canonical).value();
    // A folder that is not there yet: resolve what exists of it, so that a
    // link or another spelling of an ancestor still compares.
    const fs::path full = sys::full_path(path);
    std::vector<fs::path> missing;
    fs::path existing = full;
    while (true) {
        fs::path trimmed = existing;
        // A trailing separator leaves no file name, so it is cut off first; otherwise an empty
        // name would be collected.
        while (!trimmed.empty() && !trimmed.has_filename() && trimmed != trimmed.root_path())
            trimmed = trimmed.parent_path();
        const fs::path parent = trimmed.parent_path();
        // The parent of a root is the root itself and that of a bare name is empty; either ends
        // the climb.
        if (parent.empty() || parent == trimmed) return full;
        missing.push_back(trimmed.filename());
        existing = parent;
        if (auto canonical = sys::canonical_path(existing)) {
            fs::path out = std::move(canonical).value();
            // Names were collected innermost first, so they go back in reverse: with only C:\Notes
            // present, C:\Notes\New\Sub collects Sub, New and appends New, Sub.
            for (auto it = missing.rbegin(); it != missing.rend(); ++it) out /= *it;
            return out;
        }
    }
}

std::vector<std::wstring> folded_components(const fs::path& path) {
    std::vector<std::wstring> out;
    for (const fs::path& part : path.lexically_normal()) {
        if (part.empty() || part == L".") continue;
        out.push_back(sys::fold_case(part.native()));
    }
    return out;
}

FolderRelation folder_relation(const fs::path& current, const fs::path& candidate) {
    const auto a = folded_components(current);
    const auto b = folded_components(candidate);
    const std::size_t common = std::min(a.size(), b.size());
    // Whole components are compared, so C:\Notes and C:\Notes2 are apart although one text begins
    // with the other.
    if (!std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(common), b.begin())) {
        return FolderRelation::apart;
    }
    if (a.size() == b.size()) return FolderRelation::same;
    return b.size() > a.size() ? FolderRelation::inside : FolderRelation::parent;
}

}  // namespace storage
