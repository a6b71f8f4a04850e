// Every write stopped after each of its file-system calls, as a crash or a
// power cut would stop it, and every single call of it failing in turn: the
// storage folder opened again with the real code must hold every note whole.

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "i18n/texts.h"
#include "sweep/checks.h"
#include "sweep/operations.h"
#include "sys/faults.h"

namespace sweep {
namespace {

using sys::faults::Loss;

// Loss::none has to come first: the crash sweep always runs it, and leaves out the power cuts when
// that run ends with no unflushed file.
constexpr Loss kLosses[] = {Loss::none, Loss::zeros, Loss::cut};
const char* loss_name(Loss loss) {
    switch (loss) {
        case Loss::none:
            return "process crash";
        case Loss::zeros:
            return "power cut, unflushed bytes zero";
        default:
            return "power cut, unflushed bytes cut";
    }
}

struct Injected {
    const char* name;
    DWORD code;
};
constexpr Injected kInjected[] = {
    {"disk full", ERROR_DISK_FULL},
    {"access denied", ERROR_ACCESS_DENIED},
    {"sharing violation", ERROR_SHARING_VIOLATION},
    {"path not found", ERROR_PATH_NOT_FOUND},
};

// rfind with position 0 can only match at the start, so this is a prefix test. An empty list
// matches nothing: for an operation without partial_errors, no error counts as partial.
bool starts_with_any(const std::string& text, const std::vector<std::string>& beginnings) {
    for (const std::string& b : beginnings) {
        if (text.rfind(b, 0) == 0) return true;
    }
    return false;
}

// Each case gets a fresh world, so nothing carries over from the case before. The history and
// meta.txt are read before open(), so they show what setup wrote and not what opening or tidying
// made of it.
std::unique_ptr<World> prepare(const Operation& op) {
    auto world = std::make_unique<World>();
    op.setup(*world);
    world->history_before = read_history(world->history_dir());
    if (const auto meta = world->root() / "meta.txt"; testing_support::exists(meta))
        world->meta_before = testing_support::read_file(meta);
    // Without the variable, trash_before stays empty. A folder that cannot be opened gives an end
    // iterator through ec instead of an exception.
    if (const char* trash = std::getenv("VELLORAN_TEST_TRASH")) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(trash), ec))
            world->trash_before.insert(e.path().filename().native());
    }
    world->open(!op.untidied);
    return world;
}

// Disarming first starts the call count again, so the calls made in prepare() do not shift the
// numbers of the operation's own calls. Run it after prepare() and before crash_after or
// fail_one_call.
void arm_plans(const Operation& op) {
    sys::faults::disarm();
    for (const sys::faults::Plan& plan : op.plans) sys::faults::arm({plan});
}

std::string joined(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults) out += "\n    " + f;
    return out;
}

// A failed read of meta.txt that is not another program's hold: the file
// goes aside whole and the store starts empty, as an unreadable one does.
bool sets_meta_aside(const sys::faults::Call& call, DWORD code) {
    return (call.op == sys::faults::Op::open || call.op == sys::faults::Op::read) &&
           call.path.filename() == L"meta.txt" && code != ERROR_SHARING_VIOLATION;
}

// Names the call by its operation, the parent folder and the file name; the path of the temporary
// folder would only lengthen the failure text.
std::string describe(const sys::faults::Call& call) {
    return std::string(sys::faults::op_name(call.op)) + " " +
           base::utf8::from_path(call.path.parent_path().filename() / call.path.filename());
}

// The parameter is an index into operations(), so each operation runs through both tests on its
// own.
class Sweep : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        // The sweep compares error texts by their beginnings, so the language is fixed before an
        // operation runs.
        i18n::set_ui_language(1);
        // The Recycle Bin is reached through COM on this thread.
        (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    }
    // Runs after a failed ASSERT too, so a test that stops early leaves no fault armed for the
    // next one.
    void TearDown() override { sys::faults::disarm(); }

    const Operation& op() const { return operations()[GetParam()]; }

    // Runs the operation to its end, checks that it did its whole job, and
    // gives the number of its calls with the trace of them.
    std::uint64_t count_calls(std::vector<sys::faults::Call>& trace) {
        auto world = prepare(op());
        arm_plans(op());
        // A limit that no run reaches: the calls are counted and traced, and none is stopped.
        sys::faults::crash_after(UINT64_MAX - 1);
        const auto error = op().run(*world);
        // The count and the trace are taken before power_cut, which disarms; disarming starts the
        // count again.
        const std::uint64_t n = sys::faults::calls_total();
        trace = sys::faults::trace();
        sys::faults::power_cut(Loss::none);
        // EXPECT and not ASSERT, because an ASSERT cannot return from a function that gives a
        // value. The message is evaluated only when the check fails, so *error is never read from
        // an empty optional.
        EXPECT_FALSE(error.has_value()) << *error;
        world->open();
        auto faults = check_new_state(*world);
        auto more = check_invariants(*world);
        faults.insert(faults.end(), more.begin(), more.end());
        EXPECT_TRUE(faults.empty()) << "the uninterrupted run:" << joined(faults);
        return n;
    }

    // The numbers cover all cases, while the list holds at most twelve: with 30 run and 10 held it
    // reports 20 of 30 and describes the first 12.
    void verdict(unsigned run, unsigned held, const std::vector<std::string>& failures) {
        if (run != held)
            ADD_FAILURE() << (run - held) << " of " << run << " cases do not hold:" << joined(failures);
    }
};

TEST_P(Sweep, EveryCrashPointLeavesEveryNoteWhole) {
    std::vector<sys::faults::Call> trace;
    const std::uint64_t n = count_calls(trace);
    ASSERT_GT(n, 0u);
    unsigned run = 0;
    unsigned held = 0;
    std::vector<std::string> failures;
    // Both ends count: k = 0 stops before the first call and k = n lets every call pass. With n =
    // 3 there are four stopping points and at most 12 cases.
    for (std::uint64_t k = 0; k <= n; ++k) {
        bool unflushed = true;
        for (const Loss loss : kLosses) {
            // With every byte on the disk, a power cut is the same case as a crash.
            if (loss != Loss::none && !unflushed) break;
            auto world = prepare(op());
            arm_plans(op());
            sys::faults::crash_after(k);
            (void)op().run(*world);
            unflushed = sys::faults::unflushed_files() > 0;
            sys::faults::power_cut(loss);
            world->open();
            std::vector<std::string> faults = check_invariants(*world);
            // Only the run that got all its calls and lost no bytes must show the finished change.
            // After an earlier stop or a power cut, the invariants alone are required.
            if (k == n && loss == Loss::none) {
                auto more = check_new_state(*world);
                faults.insert(faults.end(), more.begin(), more.end());
            }
            ++run;
            if (faults.empty()) {
                ++held;
            } else if (failures.size() < 12) {
                // Calls are numbered from 1 and the trace from 0, so a stop after call 3 names
                // trace[2]; k = 0 has no call to name.
                failures.push_back("stopped after call " + std::to_string(k) +
                                   (k > 0 ? " (" + describe(trace[k - 1]) + ")" : std::string()) + ", " +
                                   loss_name(loss) + ":" + joined(faults));
            }
        }
    }
    std::printf("crash sweep, %s: n = %llu, cases run %u, held %u\n", op().name.c_str(),
                static_cast<unsigned long long>(n), run, held);
    verdict(run, held, failures);
}

TEST_P(Sweep, EveryFailingCallIsShownKeepsTheNotesAndTheNextTrySucceeds) {
    std::vector<sys::faults::Call> trace;
    const std::uint64_t n = count_calls(trace);
    ASSERT_GT(n, 0u);
    unsigned run = 0;
    unsigned held = 0;
    unsigned aside = 0;
    std::vector<std::string> failures;
    for (std::uint64_t j = 1; j <= n; ++j) {
        for (const Injected& injected : kInjected) {
            auto world = prepare(op());
            // Foreseen from the trace of the uninterrupted run, where call j is entry j - 1.
            world->meta_set_aside = sets_meta_aside(trace[j - 1], injected.code);
            arm_plans(op());
            sys::faults::fail_one_call(j, {static_cast<int>(injected.code), std::system_category()});
            const auto error = op().run(*world);
            // Disarmed before the folder is opened, so that neither the injected error nor the
            // operation's own plans touch the opening.
            sys::faults::disarm();
            world->open();
            std::vector<std::string> faults = check_invariants(*world);
            const bool partial = error && starts_with_any(*error, op().partial_errors);
            if (error && !starts_with_any(*error, op().errors))
                faults.push_back("shows a text the operation does not name: " + *error);
            // With meta.txt aside, the next try files the notes without their metadata.
            const bool exact = !world->meta_set_aside;
            // An error, or an operation that reports nothing, calls for a second try with only the
            // operation's own plans in force; it must succeed and reach the new state. After a
            // partial error the command cannot be repeated, so only the invariants count.
            if (error || op().silent) {
                if (!partial) {
                    arm_plans(op());
                    const auto again = op().run(*world);
                    sys::faults::disarm();
                    if (again) faults.push_back("the next try fails too: " + *again);
                    world->open();
                    if (exact) {
                        auto more = check_new_state(*world);
                        faults.insert(faults.end(), more.begin(), more.end());
                    }
                }
            } else if (exact) {
                // No error was shown, so the change must be complete although one call failed.
                auto more = check_new_state(*world);
                faults.insert(faults.end(), more.begin(), more.end());
            }
            ++run;
            if (faults.empty()) {
                ++held;
                // Counts the cases where the file really was set aside, which can be fewer than
                // sets_meta_aside foresaw.
                if (world->meta_set_aside && testing_support::exists(world->root() / "meta.unreadable.txt"))
                    ++aside;
            } else if (failures.size() < 12) {
                failures.push_back("call " + std::to_string(j) + " (" + describe(trace[j - 1]) +
                                   ") fails with " + injected.name + ":" + joined(faults));
            }
        }
    }
    std::printf("fault injection, %s: n = %llu, faults run %u, held %u (meta.txt set aside whole in %u)\n",
                op().name.c_str(), static_cast<unsigned long long>(n), run, held, aside);
    verdict(run, held, failures);
}

// Test names may hold only letters, digits and underscores, so "a b" becomes "a_b". They must also
// be unique: two operations whose names differ only in punctuation would collide. The cast keeps
// isalnum defined for bytes above 127.
std::string case_name(const ::testing::TestParamInfo<std::size_t>& info) {
    std::string out;
    for (char c : operations()[info.param].name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

INSTANTIATE_TEST_SUITE_P(Writes, Sweep, ::testing::Range<std::size_t>(0, operations().size()), case_name);

}  // namespace
}  // namespace sweep
