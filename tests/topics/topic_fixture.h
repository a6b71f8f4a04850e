/*
 * Gives topic tests a storage opened on a temporary folder of their own. SetUp must have succeeded
 * before storage_ is used, so a fixture that overrides it has to call this one first. The file
 * helpers resolve names against that folder, while entry passes its string on as a metadata key,
 * which is why topics/A.txt can name both a file and its entry.
 */
#pragma once
// A fresh storage folder for topic tests, with helpers to lay files out and
// to set metadata times.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/datetime.h"
#include "base/utf8.h"
#include "storage/meta/meta.h"
#include "storage/storage.h"
#include "support/fixture.h"

namespace topic_test {

// A text that does not parse fails the test but still yields a default DateTime, so the caller
// runs on.
inline base::datetime::DateTime at(const char* rfc3339) {
    auto t = base::datetime::parse_rfc3339(rfc3339);
    EXPECT_TRUE(t.has_value()) << rfc3339;
    return t.value_or(base::datetime::DateTime{});
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = storage::open_storage(dir_.path());
        ASSERT_TRUE(opened.ok()) << opened.error().text();
        storage_ = std::move(opened).value();
    }

    std::filesystem::path path(std::string_view relative) const { return dir_ / relative; }
    void file(std::string_view relative, std::string_view text = "") {
        testing_support::write_file(path(relative), text);
    }
    void folder(std::string_view relative) { std::filesystem::create_directories(path(relative)); }
    bool exists(std::string_view relative) const { return testing_support::exists(path(relative)); }
    std::string read(std::string_view relative) const { return testing_support::read_file(path(relative)); }

    void set_times(std::string_view relative, std::optional<std::string> modified,
                   std::optional<std::string> closed = std::nullopt,
                   std::optional<std::uint32_t> scroll = std::nullopt) {
        std::optional<base::datetime::DateTime> m, c;
        if (modified) m = at(modified->c_str());
        if (closed) c = at(closed->c_str());
        // ASSERT returns from this helper alone; the calling test carries on after a failed write.
        ASSERT_TRUE(storage::meta::meta_put(storage_, path(relative), scroll, m, c).ok());
    }
    std::optional<storage::meta::MetaEntry> entry(std::string_view key) const {
        return storage::meta::meta_get(storage_, key);
    }

    // Declared before storage_, so it is destroyed after it.
    testing_support::TempDir dir_;
    storage::Storage storage_;
};

}  // namespace topic_test
