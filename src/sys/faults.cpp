/*
 * Decides which file operations are to fail and remembers which written bytes are not flushed yet,
 * so that a crash or a power cut can be acted out. Operations pass through on_call, which counts
 * them and returns the error to report, or an empty code to go on. While recording is on, wrote,
 * flushed, truncated, moved and removed keep the unflushed ranges in step with the files.
 * crash_after starts the recording, and power_cut ends it by damaging the real files within those
 * ranges. Per-operation plans and the global plan live side by side in one table behind one mutex.
 */
#include "sys/faults.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sys/fs.h"

namespace sys::faults {
namespace {

namespace fs = std::filesystem;

// Sizes both the slots and the names, so link has to stay the highest Op value; an operation
// placed after it would index past the arrays.
constexpr std::size_t kOps = static_cast<std::size_t>(Op::link) + 1;

// Calls are numbered from 1, so a fail_call of 0 means no planned failure. A byte_budget of
// UINT64_MAX means no limit, and an empty error falls back to usual_error.
struct Slot {
    std::uint64_t calls = 0;
    std::uint64_t fail_call = 0;
    bool and_later = false;
    std::uint64_t byte_budget = UINT64_MAX;
    std::error_code error{};
};

// The plan over all operations together: a crash, or one failing call.
struct Global {
    bool armed = false;
    std::uint64_t calls = 0;
    std::uint64_t fail_call = 0;
    bool and_later = false;
    std::error_code error{};
    bool crashed = false;
};

struct Range {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// Bytes of one file written since its last flush.
struct Unflushed {
    std::wstring path;
    std::vector<Range> ranges;
};

// The mutex is not recursive: a function that holds it must not call another one that takes it.
struct Table {
    std::mutex lock;
    std::array<Slot, kOps> slots{};
    Global global;
    // By the folded path, so that two spellings of one file meet.
    std::map<std::wstring, Unflushed> unflushed;
    std::vector<Call> trace;
};

Table& table() {
    static Table t;
    return t;
}

// Kept outside the table so that the write hooks can return without locking when nothing is
// recorded. It changes only under the table's lock.
std::atomic<bool> g_recording{false};

std::error_code usual_error(Op op) {
    switch (op) {
        case Op::write:
            return {ERROR_DISK_FULL, std::system_category()};
        case Op::read:
            return {ERROR_CRC, std::system_category()};
        default:
            return {ERROR_ACCESS_DENIED, std::system_category()};
    }
}

std::error_code error_of(const Slot& slot, Op op) { return slot.error ? slot.error : usual_error(op); }

// Folding comes last, after the spelling is settled: "C:/Data/x/../B/" becomes "C:\Data\B" and is
// then case-folded. The trailing separator goes because is_within expects a folder key without
// one.
std::wstring key_of(const fs::path& path) {
    std::wstring key = path.lexically_normal().native();
    std::replace(key.begin(), key.end(), L'/', L'\\');
    while (key.size() > 1 && key.back() == L'\\') key.pop_back();
    return fold_case(key);
}

// Both arguments must come from key_of. The separator check keeps siblings apart: "c:\a" covers
// "c:\a\x" but not "c:\ab".
bool is_within(const std::wstring& key, const std::wstring& folder) {
    return key == folder || (key.size() > folder.size() && key.compare(0, folder.size(), folder) == 0 &&
                             key[folder.size()] == L'\\');
}

void erase_within(std::map<std::wstring, Unflushed>& map, const std::wstring& folder) {
    for (auto it = map.begin(); it != map.end();) {
        it = is_within(it->first, folder) ? map.erase(it) : std::next(it);
    }
}

// The caller holds the lock. The per-operation slots are left as they are.
void reset_global(Table& t) {
    t.global = {};
    t.unflushed.clear();
    t.trace.clear();
    g_recording = false;
}

// Starts from a clean count, trace and set of unflushed files, so call numbers are relative to
// this moment.
void arm_global(Global global, bool record) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    reset_global(t);
    t.global = global;
    g_recording = record;
}

// Opened past the seam: the power cut is not a call of the program.
void lose(const Unflushed& file, Loss loss) {
    HANDLE h =
        CreateFileW(file.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size{};
    GetFileSizeEx(h, &size);
    const auto end = static_cast<std::uint64_t>(size.QuadPart);
    // A cut shortens the file to its lowest unflushed offset: ranges at 100 and 40 in a 200-byte
    // file leave 40 bytes, and flushed data beyond that point goes too.
    if (loss == Loss::cut) {
        std::uint64_t first = end;
        for (const Range& r : file.ranges) first = std::min(first, r.offset);
        LARGE_INTEGER to;
        to.QuadPart = static_cast<LONGLONG>(first);
        if (first < end && SetFilePointerEx(h, to, nullptr, FILE_BEGIN)) SetEndOfFile(h);
    } else {
        const std::vector<char> zeros(64 * 1024, '\0');
        for (const Range& r : file.ranges) {
            if (r.offset >= end) continue;
            // Zeroing never makes the file longer: a range of 100 bytes at offset 150 in a
            // 200-byte file clears only the last 50.
            std::uint64_t left = std::min(r.length, end - r.offset);
            LARGE_INTEGER to;
            to.QuadPart = static_cast<LONGLONG>(r.offset);
            if (!SetFilePointerEx(h, to, nullptr, FILE_BEGIN)) continue;
            while (left > 0) {
                const DWORD ask = static_cast<DWORD>(std::min<std::uint64_t>(left, zeros.size()));
                DWORD done = 0;
                if (!WriteFile(h, zeros.data(), ask, &done, nullptr) || done == 0) break;
                left -= done;
            }
        }
    }
    CloseHandle(h);
}

}  // namespace

// Replaces all slots, so an operation that is not listed counts from zero again and has no failure
// planned. When an operation is listed twice, the later plan wins. The global plan stays in force.
void arm(std::initializer_list<Plan> plans) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    t.slots = {};
    for (const Plan& plan : plans) {
        Slot& slot = t.slots[static_cast<std::size_t>(plan.op)];
        slot.fail_call = plan.fail_call;
        slot.and_later = plan.and_later;
        slot.byte_budget = plan.byte_budget;
        slot.error = plan.error;
    }
}

void disarm() {
    // Must run before the lock below is taken, since arm locks the same mutex.
    arm({});
    Table& t = table();
    std::lock_guard guard(t.lock);
    reset_global(t);
}

std::uint64_t calls(Op op) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    return t.slots[static_cast<std::size_t>(op)].calls;
}

// Lets k calls through and fails all that follow: with k = 3, fail_call is 4, so calls 1 to 3 pass
// and 4 onwards are aborted. With k = 0 the very first call fails.
void crash_after(std::uint64_t k) {
    arm_global({.armed = true,
                .fail_call = k + 1,
                .and_later = true,
                .error = {ERROR_OPERATION_ABORTED, std::system_category()}},
               true);
}

// Fails call number j over all operations, counted from 1, and lets later ones through. Passing 0
// fails nothing but still counts and traces the calls. Unflushed bytes are not recorded.
void fail_one_call(std::uint64_t j, std::error_code error) {
    arm_global({.armed = true, .fail_call = j, .error = error}, false);
}

std::uint64_t calls_total() {
    Table& t = table();
    std::lock_guard guard(t.lock);
    return t.global.calls;
}

bool crashed() {
    Table& t = table();
    std::lock_guard guard(t.lock);
    return t.global.crashed;
}

std::size_t unflushed_files() {
    Table& t = table();
    std::lock_guard guard(t.lock);
    return t.unflushed.size();
}

void power_cut(Loss loss) {
    std::map<std::wstring, Unflushed> unflushed;
    {
        Table& t = table();
        std::lock_guard guard(t.lock);
        // Taken out before disarm, which would clear it. The block also releases the lock that
        // disarm needs and keeps the file work below outside it.
        unflushed = std::move(t.unflushed);
    }
    disarm();
    if (loss == Loss::none) return;
    for (const auto& [key, file] : unflushed) lose(file, loss);
}

std::vector<Call> trace() {
    Table& t = table();
    std::lock_guard guard(t.lock);
    return t.trace;
}

// The names stand in the order of the Op values; a reordered enum needs the same change here.
const char* op_name(Op op) {
    static const char* const names[kOps] = {"open",    "read",    "write", "flush",  "truncate",
                                            "replace", "rename",  "copy",  "remove", "create folder",
                                            "list",    "recycle", "link"};
    return names[static_cast<std::size_t>(op)];
}

// Both counters advance before any failure is chosen, so a failed call is counted too. The global
// plan is asked first and its error wins over the slot's. With a slot's fail_call of 2 and no
// and_later, calls 1 and 3 pass and only call 2 fails.
std::error_code on_call(Op op, const fs::path& path) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    Slot& slot = t.slots[static_cast<std::size_t>(op)];
    const std::uint64_t n = ++slot.calls;
    if (t.global.armed) {
        const std::uint64_t all = ++t.global.calls;
        // Traced before the check, so the trace includes the calls that were made to fail.
        t.trace.push_back({op, path});
        const Global& g = t.global;
        if (g.fail_call != 0 && (all == g.fail_call || (g.and_later && all > g.fail_call))) {
            // Set by the first call that fails, not by arming: a crash planned after more calls
            // than were made leaves it false.
            if (g.and_later) t.global.crashed = true;
            return g.error;
        }
    }
    if (slot.fail_call == 0) return {};
    if (n == slot.fail_call || (slot.and_later && n > slot.fail_call)) return error_of(slot, op);
    return {};
}

std::uint64_t bytes_left(Op op) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    return t.slots[static_cast<std::size_t>(op)].byte_budget;
}

void spend(Op op, std::uint64_t bytes) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    std::uint64_t& budget = t.slots[static_cast<std::size_t>(op)].byte_budget;
    // An unlimited budget stays unlimited, and a limited one stops at 0 instead of wrapping:
    // spending 15 of 10 leaves 0.
    if (budget != UINT64_MAX) budget -= std::min(budget, bytes);
}

std::error_code budget_error(Op op) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    return error_of(t.slots[static_cast<std::size_t>(op)], op);
}

bool recording() { return g_recording.load(std::memory_order_relaxed); }

// Ranges are appended without merging, so they may overlap. The path is kept beside the folded key
// because power_cut opens the file by it.
void wrote(const fs::path& file, std::uint64_t offset, std::uint64_t length) {
    if (!recording() || length == 0) return;
    Table& t = table();
    std::lock_guard guard(t.lock);
    Unflushed& entry = t.unflushed[key_of(file)];
    entry.path = file.native();
    entry.ranges.push_back({offset, length});
}

// One flush settles the whole file, whatever ranges it had.
void flushed(const fs::path& file) {
    if (!recording()) return;
    Table& t = table();
    std::lock_guard guard(t.lock);
    t.unflushed.erase(key_of(file));
}

void truncated(const fs::path& file, std::uint64_t length) {
    if (!recording()) return;
    Table& t = table();
    std::lock_guard guard(t.lock);
    const auto it = t.unflushed.find(key_of(file));
    if (it == t.unflushed.end()) return;
    std::vector<Range>& ranges = it->second.ranges;
    // Dropping the ranges past the new end first keeps the subtraction below from wrapping. At
    // length 100, a range at 100 goes, and one of 50 bytes at 80 shrinks to 20.
    std::erase_if(ranges, [&](const Range& r) { return r.offset >= length; });
    for (Range& r : ranges) r.length = std::min(r.length, length - r.offset);
    if (ranges.empty()) t.unflushed.erase(it);
}

void moved(const fs::path& from, const fs::path& to) {
    if (!recording()) return;
    Table& t = table();
    std::lock_guard guard(t.lock);
    const std::wstring from_key = key_of(from);
    const std::wstring to_key = key_of(to);
    // What was at the target is replaced, so its unflushed bytes no longer matter. This has to
    // happen before the moved entries take over those keys.
    erase_within(t.unflushed, to_key);
    std::vector<Unflushed> carried;
    for (auto it = t.unflushed.begin(); it != t.unflushed.end();) {
        if (!is_within(it->first, from_key)) {
            ++it;
            continue;
        }
        Unflushed entry = std::move(it->second);
        // The part of the path below the moved file or folder stays.
        const std::size_t below = it->first.size() - from_key.size();
        // Moving C:\a to D:\b, an entry for C:\a\x.txt keeps its last 6 characters, "\x.txt", and
        // becomes D:\b\x.txt. For a single moved file the kept part is empty.
        entry.path = to.native() + entry.path.substr(entry.path.size() - below);
        carried.push_back(std::move(entry));
        it = t.unflushed.erase(it);
    }
    // Put back only after the walk, so that it meets just the old entries.
    for (Unflushed& entry : carried) {
        const std::wstring key = key_of(fs::path(entry.path));
        t.unflushed[key] = std::move(entry);
    }
}

// Removing a folder also forgets the files below it.
void removed(const fs::path& path) {
    if (!recording()) return;
    Table& t = table();
    std::lock_guard guard(t.lock);
    erase_within(t.unflushed, key_of(path));
}

}  // namespace sys::faults
