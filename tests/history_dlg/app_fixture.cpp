/*
 * Forces a snapshot into the App's own history index and fails the test if that errors.
 */
#include "app_fixture.h"

#include <gtest/gtest.h>

namespace history_test {

void App::snapshot(std::string_view key, std::string_view text, std::int64_t time) {
    const base::Status st = history::append_snapshot(state.notes.history, key, text, true, time);
    ASSERT_TRUE(st.ok()) << st.error().text();
}

}  // namespace history_test
