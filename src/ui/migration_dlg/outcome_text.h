#pragma once
// What the user is told when a migration ends. Pure.

#include <string>
#include <string_view>
#include <variant>

#include "storage/migrate/migrate.h"

namespace ui::migration_dlg {

// The worker's channel closed without its Finished message.
struct ChannelClosed {};

using MigrationOutcome = std::variant<storage::MigrationCopied, std::string, ChannelClosed>;

struct OutcomeNotice {
    std::string_view title;
    std::string text;
};

[[nodiscard]] OutcomeNotice outcome_notice(const MigrationOutcome& outcome);

}  // namespace ui::migration_dlg
