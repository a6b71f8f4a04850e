#pragma once
// Fault injection for tests: every operation of the seam counts its calls,
// and a test can make call k of one operation fail (and the later ones, if
// it asks), or let reads and writes pass only so many bytes. Nothing is
// armed in the program, where this costs one counter per call.

#include <cstdint>
#include <initializer_list>
#include <system_error>

namespace sys::faults {

enum class Op : std::uint8_t {
    open,
    read,
    write,
    flush,
    truncate,
    replace,
    rename,
    copy,
    remove,
    create_folder,
    list,
    recycle,
};

struct Plan {
    Op op = Op::write;
    // The call that fails, counted from 1 since arming; 0 for none.
    std::uint64_t fail_call = 0;
    bool and_later = false;
    // Reads and writes: bytes that still go through, over all calls.
    std::uint64_t byte_budget = UINT64_MAX;
    // The error to fail with; empty for the operation's usual one (a full
    // disk for writes, a bad sector for reads, access denied otherwise).
    std::error_code error{};
};

// Replaces every plan and starts all counts at 0.
void arm(std::initializer_list<Plan> plans);
void disarm();
[[nodiscard]] std::uint64_t calls(Op op);

// For the seam itself: counts a call and says whether it must fail.
[[nodiscard]] std::error_code on_call(Op op);
// Bytes that may still pass for `op`, and taking some of them.
[[nodiscard]] std::uint64_t bytes_left(Op op);
void spend(Op op, std::uint64_t bytes);
[[nodiscard]] std::error_code budget_error(Op op);

}  // namespace sys::faults
