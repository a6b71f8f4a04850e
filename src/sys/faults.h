#pragma once
// Fault injection for tests: every operation of the seam counts its calls,
// and a test can make call k of one operation fail (and the later ones, if
// it asks), or let reads and writes pass only so many bytes. Nothing is
// armed in the program, where this costs one counter per call.
//
// A test can also stop the world after call k of all operations together,
// as a crash or a power cut would: later calls fail and change nothing. The
// model of the disk: a call that changed names (create, rename, replace,
// remove) is on the disk once it returned; bytes written are on the disk
// only after a flush of their file, and the power cut decides what became
// of the others.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <system_error>
#include <vector>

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
    link,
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

// Counts every call of every operation from now on; the call after the
// k-th and all later ones fail with ERROR_OPERATION_ABORTED. Bytes written
// and not yet flushed are recorded until `power_cut`. Per-operation plans
// armed before stay in force.
void crash_after(std::uint64_t k);
// Call j alone (counted over all operations) fails with `error`.
void fail_one_call(std::uint64_t j, std::error_code error);
// Calls of all operations since `crash_after` or `fail_one_call`.
[[nodiscard]] std::uint64_t calls_total();
// A call was refused because the world had stopped.
[[nodiscard]] bool crashed();

// What became of bytes not flushed when the power went.
enum class Loss : std::uint8_t {
    none,   // the process died; the system wrote its cache out
    zeros,  // the sizes reached the disk, the data did not: zeros
    cut,    // neither reached the disk: each file ends where its unflushed bytes began
};
// Files with bytes written since their last flush.
[[nodiscard]] std::size_t unflushed_files();
// Applies the loss to the files on disk and disarms everything.
void power_cut(Loss loss);

// The calls counted since `crash_after` or `fail_one_call`, in order, with
// the path each one named.
struct Call {
    Op op;
    std::filesystem::path path;
};
[[nodiscard]] std::vector<Call> trace();
[[nodiscard]] const char* op_name(Op op);

// For the seam itself: counts a call and says whether it must fail.
[[nodiscard]] std::error_code on_call(Op op, const std::filesystem::path& path = {});
// Bytes that may still pass for `op`, and taking some of them.
[[nodiscard]] std::uint64_t bytes_left(Op op);
void spend(Op op, std::uint64_t bytes);
[[nodiscard]] std::error_code budget_error(Op op);

// For the seam: what happened to bytes and names, recorded only while a
// crash is armed. Offsets are bytes from the start of the file.
[[nodiscard]] bool recording();
void wrote(const std::filesystem::path& file, std::uint64_t offset, std::uint64_t length);
void flushed(const std::filesystem::path& file);
void truncated(const std::filesystem::path& file, std::uint64_t length);
// A file or folder moved; what `to` held before is gone.
void moved(const std::filesystem::path& from, const std::filesystem::path& to);
void removed(const std::filesystem::path& path);

}  // namespace sys::faults
