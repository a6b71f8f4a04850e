/*
 * Drains the migration worker's messages into a result, either by polling or by blocking. Both
 * ways feed each message to `take`, which decides whether the outcome is settled.
 */
#include "ui/migration_dlg/channel_poll.h"

namespace ui::migration_dlg {
namespace {

// Moves the result out of `finished`, widening its variant to one that can also hold
// `ChannelClosed`.
MigrationOutcome outcome_of(storage::MigrationFinished& finished) {
    return std::visit([](auto& result) -> MigrationOutcome { return std::move(result); }, finished.result);
}

// Gives true once `received` settles the outcome.
bool take(base::Received<storage::MigrationMsg>& received, PollResult& out) {
    // `message` is dereferenced below, so callers must handle an empty receive first, as
    // `poll_channel` does.
    if (received.status == base::ReceiveStatus::closed) {
        out.outcome = ChannelClosed{};
        return true;
    }
    if (auto* progress = std::get_if<storage::MigrationProgress>(&*received.message)) {
        // A later count overwrites an earlier one: with 3 and then 7 waiting, only 7 is kept.
        out.latest = *progress;
        return false;
    }
    out.outcome = outcome_of(std::get<storage::MigrationFinished>(*received.message));
    return true;
}

}  // namespace

PollResult poll_channel(base::Receiver<storage::MigrationMsg>& receiver) {
    PollResult out;
    for (;;) {
        auto received = receiver.try_receive();
        if (received.status == base::ReceiveStatus::empty || take(received, out)) return out;
    }
}

MigrationOutcome wait_for_outcome(base::Receiver<storage::MigrationMsg>& receiver) {
    PollResult out;
    for (;;) {
        auto received = receiver.receive();
        // `take` gives true only after setting the outcome, so the dereference holds. Progress is
        // dropped here.
        if (take(received, out)) return std::move(*out.outcome);
    }
}

}  // namespace ui::migration_dlg
