#include "sys/faults.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <mutex>

namespace sys::faults {
namespace {

constexpr std::size_t kOps = static_cast<std::size_t>(Op::recycle) + 1;

struct Slot {
    std::uint64_t calls = 0;
    std::uint64_t fail_call = 0;
    bool and_later = false;
    std::uint64_t byte_budget = UINT64_MAX;
    std::error_code error{};
};

struct Table {
    std::mutex lock;
    std::array<Slot, kOps> slots{};
};

Table& table() {
    static Table t;
    return t;
}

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

}  // namespace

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

void disarm() { arm({}); }

std::uint64_t calls(Op op) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    return t.slots[static_cast<std::size_t>(op)].calls;
}

std::error_code on_call(Op op) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    Slot& slot = t.slots[static_cast<std::size_t>(op)];
    const std::uint64_t n = ++slot.calls;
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
    if (budget != UINT64_MAX) budget -= std::min(budget, bytes);
}

std::error_code budget_error(Op op) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    return error_of(t.slots[static_cast<std::size_t>(op)], op);
}

}  // namespace sys::faults
