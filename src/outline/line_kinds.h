#pragma once
// Fenced code and ATX headings, one line at a time, and the walk through a
// document that combines them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace outline {

struct Fence {
    char ch = '`';        // '`' or '~'
    std::size_t run = 0;  // 3 or more
    friend bool operator==(const Fence&, const Fence&) = default;
};

struct Heading {
    int level = 0;  // 1 to 6
    std::string title;
};

// Lines are passed without their LF (and, where the caller says so, without one trailing CR).
[[nodiscard]] std::optional<Fence> fence_open(std::string_view line);
[[nodiscard]] bool fence_close(std::string_view line, std::size_t run, char ch);
[[nodiscard]] std::optional<Heading> atx_heading(std::string_view line);

// The walk: each line is fence content (the opening and closing lines
// included) or may be a heading; an unclosed fence runs to the end.
struct FenceWalk {
    std::optional<Fence> open;  // inside this fence when present

    struct Step {
        bool fence_content = false;
        bool opens = false;  // this line opened the fence
        std::optional<Heading> heading;
    };
    Step next(std::string_view line);
    // Like `next` for a line already known not to be a heading.
    Step next_fence_only(std::string_view line);
};

}  // namespace outline
