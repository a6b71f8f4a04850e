/*
 * Compares paths by reducing both to lists of normalised components, so whole names are matched
 * and the disk is never consulted.
 */
#include "storage/assets/path_compare.h"

#include <vector>

namespace fs = std::filesystem;

namespace storage {
namespace {

std::vector<fs::path> components(const fs::path& path) {
    std::vector<fs::path> out;
    for (const fs::path& part : path.lexically_normal()) {
        // A trailing separator gives an empty last part, so "notes/" and "notes" both become one
        // component.
        if (part.empty() || part == L".") continue;
        out.push_back(part);
    }
    return out;
}

}  // namespace

bool same_path(const fs::path& a, const fs::path& b) { return components(a) == components(b); }

bool lies_inside(const fs::path& path, const fs::path& folder) {
    const std::vector<fs::path> p = components(path);
    const std::vector<fs::path> f = components(folder);
    if (p.size() <= f.size()) return false;
    for (const fs::path& part : p) {
        // Normalising leaves ".." only where nothing precedes it to cancel, as in "../a".
        if (part == L"..") return false;
    }
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (p[i] != f[i]) return false;
    }
    return true;
}

fs::path folder_of(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(L".") : folder;
}

}  // namespace storage
