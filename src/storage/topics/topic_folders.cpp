/*
 * Decides which directory entries count as topic files, as subfolders and as year or quarter
 * folders, from their kind and exact name. Single paths go through sys::entry_of and folders
 * through sys::list, and both end at the same entry test, so a lookup and a listing agree on what
 * a topic file is. The functions hold no state and change nothing on disk.
 */
#include "storage/topics/topic_folders.h"

#include "base/utf8.h"
#include "storage/paths.h"
#include "sys/fs.h"

namespace fs = std::filesystem;

namespace storage {
namespace {

bool is_topic_file_entry(const sys::DirEntry& e) {
    return !e.folder && !e.link && has_txt_extension(e.name.native());
}

}  // namespace

bool is_year_dir_name(const fs::path& name) {
    const std::wstring& n = name.native();
    if (n.size() != 4) return false;
    for (wchar_t c : n) {
        if (c < L'0' || c > L'9') return false;
    }
    return true;
}

bool is_quarter_dir_name(const fs::path& path) {
    const std::wstring n = path.filename().native();
    return n.size() == 2 && n[0] == L'Q' && n[1] >= L'1' && n[1] <= L'4';
}

std::optional<std::string> topic_name_of(const fs::path& file) {
    const std::wstring n = file.filename().native();
    const std::size_t dot = n.rfind(L'.');
    // Cuts at the last dot, so "a.b.txt" gives "a.b"; a leading dot starts no extension, so ".txt"
    // stays whole. "..txt" gives ".", which the next line turns away.
    const std::wstring stem = (dot == std::wstring::npos || dot == 0 || n == L"..") ? n : n.substr(0, dot);
    if (stem == L"." || stem == L"..") return std::nullopt;
    return base::utf8::narrow_strict(stem);
}

bool is_topic_file(const fs::path& file) {
    const auto e = sys::entry_of(file);
    return e && is_topic_file_entry(*e);
}

std::vector<fs::path> topic_files_of(const std::vector<sys::DirEntry>& entries) {
    std::vector<fs::path> out;
    for (const sys::DirEntry& e : entries) {
        if (is_topic_file_entry(e)) out.push_back(e.path);
    }
    return out;
}

std::vector<fs::path> subdirs_of(const std::vector<sys::DirEntry>& entries) {
    std::vector<fs::path> out;
    for (const sys::DirEntry& e : entries) {
        if (e.folder && !e.link) out.push_back(e.path);
    }
    return out;
}

std::vector<fs::path> list_topic_files(const fs::path& folder) { return topic_files_of(sys::list(folder)); }

std::vector<fs::path> list_subdirs(const fs::path& folder) { return subdirs_of(sys::list(folder)); }

bool has_txt_file(const fs::path& folder) {
    for (const sys::DirEntry& e : sys::list(folder)) {
        // "..txt" alone would show children that no listing gives.
        if (is_topic_file_entry(e) && topic_name_of(e.name)) return true;
    }
    return false;
}

std::uint64_t count_txt_files(const fs::path& folder) {
    std::uint64_t n = 0;
    for (const sys::DirEntry& e : sys::list(folder)) {
        // Skipping links before looking at their kind keeps the recursion from circling back
        // through a linked folder.
        if (e.link) continue;
        if (e.folder) {
            if (e.name.native() != L"assets") n += count_txt_files(e.path);
        } else if (has_txt_extension(e.name.native())) {
            ++n;
        }
    }
    return n;
}

std::optional<std::string> file_name_string(const fs::path& path) {
    const fs::path name = path.filename();
    // A path ending in a separator has no last component.
    if (name.empty()) return std::nullopt;
    return base::utf8::narrow(name.native());
}

}  // namespace storage
