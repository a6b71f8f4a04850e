#pragma once
// File names typed by the user for memos and topics.

#include <string>
#include <string_view>

namespace storage {

// Drops the characters Windows refuses in a name and control characters,
// trims white space, removes trailing dots and white space until neither is
// left (Windows drops them, so "a. ." would share a name with "a"), and
// gives "Untitled" / "未命名" when nothing is left.
[[nodiscard]] std::string sanitize_file_name(std::string_view typed);

// A name that `sanitize_file_name` leaves unchanged and that is not "." or
// "..": it can only ever name a file inside its own folder.
[[nodiscard]] bool is_plain_name(std::string_view name);

}  // namespace storage
