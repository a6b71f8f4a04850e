// The storage-problem loop: what each way out of the dialog leads to, and
// when the dialog comes back and with which text.
#include "ui/storage_dlg/problem_loop.h"

#include <algorithm>
#include <deque>
#include <map>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "ui/storage_dlg/geometry.h"

namespace {

using ui::storage_dlg::kChooseAnotherId;
using ui::storage_dlg::kQuitId;
using ui::storage_dlg::kUseDefaultId;
using ui::storage_dlg::ProblemOutcome;

constexpr char kDefault[] = "default";

// What the user does and what each folder gives when switched to.
struct Script {
    const char* name;
    std::deque<int> results;                                     // one per dialog shown
    std::deque<std::optional<std::string>> picks;                // one per picker shown; none: cancelled
    std::map<std::string, std::optional<std::string>> unusable;  // folder -> the switch's failure text
    std::optional<std::string> loaded_error;  // left by a switch that loaded (settings not saved)
    std::vector<std::string> texts;           // the dialogs the loop must show
    std::vector<std::string> switched;        // the folders it must switch to
    ProblemOutcome outcome;
    std::optional<std::string> pending_after;  // the pending error left for the caller
};

struct Record {
    std::vector<std::string> texts;
    std::vector<std::string> switched;
    std::optional<std::string> pending;
    int picker_opened = 0;
};

ProblemOutcome run(Script s, Record& r) {
    ui::storage_dlg::ProblemSteps steps;
    steps.show_dialog = [&](const std::string& text) {
        r.texts.push_back(text);
        if (s.results.empty()) return kQuitId;  // a script overrun shows as an extra text
        const int result = s.results.front();
        s.results.pop_front();
        return result;
    };
    steps.pick_folder = [&]() -> std::optional<std::filesystem::path> {
        ++r.picker_opened;
        if (s.picks.empty()) return std::nullopt;
        auto pick = s.picks.front();
        s.picks.pop_front();
        if (!pick) return std::nullopt;
        return base::utf8::to_path(*pick);
    };
    steps.default_folder = [] { return std::filesystem::path(kDefault); };
    steps.switch_folder = [&](const std::filesystem::path& folder) {
        r.switched.push_back(base::utf8::from_path(folder));
        const auto it = s.unusable.find(r.switched.back());
        if (it != s.unusable.end()) {
            r.pending = it->second;
            return false;
        }
        r.pending = s.loaded_error;
        return true;
    };
    steps.take_pending_error = [&] { return std::exchange(r.pending, std::nullopt); };
    return ui::storage_dlg::run_problem_loop("missing", steps);
}

TEST(StorageProblemLoop, EachWayOutAndWhenTheDialogComesBack) {
    const Script scripts[] = {
        {"quit at once", {kQuitId}, {}, {}, {}, {"missing"}, {}, ProblemOutcome::Quit, {}},
        {"a result that is no button quits", {0}, {}, {}, {}, {"missing"}, {}, ProblemOutcome::Quit, {}},
        {"the default folder loads",
         {kUseDefaultId},
         {},
         {},
         {},
         {"missing"},
         {kDefault},
         ProblemOutcome::Loaded,
         {}},
        {"another folder loads",
         {kChooseAnotherId},
         {"D:\\笔记"},
         {},
         {},
         {"missing"},
         {"D:\\笔记"},
         ProblemOutcome::Loaded,
         {}},
        {"a cancelled picker shows the same text again",
         {kChooseAnotherId, kChooseAnotherId, kQuitId},
         {std::nullopt, std::nullopt},
         {},
         {},
         {"missing", "missing", "missing"},
         {},
         ProblemOutcome::Quit,
         {}},
        {"an unusable choice shows its own text, then another folder loads",
         {kChooseAnotherId, kChooseAnotherId},
         {"bad", "good"},
         {{"bad", "cannot use bad"}},
         {},
         {"missing", "cannot use bad"},
         {"bad", "good"},
         ProblemOutcome::Loaded,
         {}},
        {"a default folder that cannot be made names it, and the user quits",
         {kUseDefaultId, kQuitId},
         {},
         {{kDefault, "cannot use default"}},
         {},
         {"missing", "cannot use default"},
         {kDefault},
         ProblemOutcome::Quit,
         {}},
        {"the text of the latest failure replaces the older one",
         {kUseDefaultId, kChooseAnotherId, kQuitId},
         {"bad"},
         {{kDefault, "cannot use default"}, {"bad", "cannot use bad"}},
         {},
         {"missing", "cannot use default", "cannot use bad"},
         {kDefault, "bad"},
         ProblemOutcome::Quit,
         {}},
        {"a failure without a text keeps the last one",
         {kUseDefaultId, kQuitId},
         {},
         {{kDefault, std::nullopt}},
         {},
         {"missing", "missing"},
         {kDefault},
         ProblemOutcome::Quit,
         {}},
        // The folder is in use: the save failure is an ordinary error for the caller.
        {"a folder that loaded with unsaved settings goes on",
         {kUseDefaultId},
         {},
         {},
         "Failed to save the settings: disk full",
         {"missing"},
         {kDefault},
         ProblemOutcome::Loaded,
         "Failed to save the settings: disk full"},
    };
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        Record r;
        EXPECT_EQ(run(s, r), s.outcome);
        EXPECT_EQ(r.texts, s.texts);
        EXPECT_EQ(r.switched, s.switched);
        EXPECT_EQ(r.pending, s.pending_after);
        // The picker opens for "Choose another folder…" only.
        EXPECT_EQ(r.picker_opened, std::count(s.results.begin(), s.results.end(), kChooseAnotherId));
    }
}

}  // namespace
