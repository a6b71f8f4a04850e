#pragma once
// What the progress window takes from the worker's channel. A channel that
// closes without the worker's Finished message counts as a failed
// migration, so the window never waits for ever. Pure.

#include <optional>

#include "base/channel.h"
#include "storage/migrate/migrate.h"
#include "ui/migration_dlg/outcome_text.h"

namespace ui::migration_dlg {

struct PollResult {
    std::optional<storage::MigrationProgress> latest;  // the last count waiting, if any
    std::optional<MigrationOutcome> outcome;
};

// Takes every message waiting, without blocking, up to the outcome.
[[nodiscard]] PollResult poll_channel(base::Receiver<storage::MigrationMsg>& receiver);

// Blocks until the outcome arrives or the channel closes.
[[nodiscard]] MigrationOutcome wait_for_outcome(base::Receiver<storage::MigrationMsg>& receiver);

}  // namespace ui::migration_dlg
