/*
 * Gives tests throwaway folders and whole-file access on the real file system. TempDir cleans up
 * through error codes, so a failed removal does not throw out of its destructor, while the read
 * and write helpers record GoogleTest failures. Relative names are taken as UTF-8 and converted
 * part by part.
 */
#include "support/fixture.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "base/utf8.h"

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // create_directory returns false for a name already taken, and the next counter value then
    // gives a new name.
    for (;;) {
        path_ = fs::temp_directory_path() /
                ("velloran-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::error_code ec;
        if (fs::create_directory(path_, ec)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // Tests may leave files read-only; clear that so the folder goes.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

fs::path TempDir::operator/(std::string_view relative) const {
    fs::path out = path_;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t slash = relative.find('/', start);
        if (slash == std::string_view::npos) slash = relative.size();
        // Empty parts are skipped, so "a//b/" gives a and b below the folder, and an empty name
        // gives the folder itself.
        if (slash > start) out /= base::utf8::to_path(relative.substr(start, slash - start));
        start = slash + 1;
    }
    return out;
}

void write_file(const fs::path& path, std::string_view bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // ASSERT returns from this function only, so the caller goes on after a failed open.
    ASSERT_TRUE(out) << "cannot write " << base::utf8::from_path(path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // EXPECT, because ASSERT cannot be used in a function that returns a value; a failed open
    // gives an empty string.
    EXPECT_TRUE(in) << "cannot read " << base::utf8::from_path(path);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

bool exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

}  // namespace testing_support
