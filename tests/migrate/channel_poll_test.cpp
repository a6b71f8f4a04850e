// What the progress window makes of the worker's messages.

#include "ui/migration_dlg/channel_poll.h"

#include <gtest/gtest.h>

using storage::MigrationCopied;
using storage::MigrationFinished;
using storage::MigrationProgress;
using ui::migration_dlg::ChannelClosed;
using ui::migration_dlg::poll_channel;
using ui::migration_dlg::wait_for_outcome;

TEST(MigrationPoll, ATickTakesEveryWaitingCountAndKeepsTheLatest) {
    auto channel = base::make_channel<storage::MigrationMsg>();
    // With the channel open and empty, the poll returns at once with no count, so a tick never
    // waits for the worker.
    EXPECT_FALSE(poll_channel(channel.receiver).latest);
    for (std::uint64_t i = 1; i <= 250; ++i) channel.sender.send(MigrationProgress{i, 250});
    const auto polled = poll_channel(channel.receiver);
    ASSERT_TRUE(polled.latest);
    EXPECT_EQ(polled.latest->done, 250u);
    EXPECT_EQ(polled.latest->total, 250u);
    EXPECT_FALSE(polled.outcome);
    // Nothing is left for the next tick.
    EXPECT_FALSE(poll_channel(channel.receiver).latest);

    // A count and the end taken in the same poll must both come back: 1 of 2 in `latest` and the
    // failure text in `outcome`, neither pushing out the other.
    channel.sender.send(MigrationProgress{1, 2});
    channel.sender.send(MigrationFinished{std::string("Copy failed: x")});
    const auto last = poll_channel(channel.receiver);
    EXPECT_EQ(last.latest->done, 1u);
    ASSERT_TRUE(last.outcome);
    EXPECT_EQ(std::get<std::string>(*last.outcome), "Copy failed: x");
}

TEST(MigrationPoll, AChannelClosedWithoutFinishedIsAFailure) {
    auto channel = base::make_channel<storage::MigrationMsg>();
    channel.sender.send(MigrationProgress{1, 3});
    // Closing does not drop what was already sent: the count 1 still arrives, and the missing
    // Finished then becomes ChannelClosed in the same poll.
    channel.sender.close();
    const auto polled = poll_channel(channel.receiver);
    EXPECT_EQ(polled.latest->done, 1u);
    ASSERT_TRUE(polled.outcome);
    EXPECT_TRUE(std::holds_alternative<ChannelClosed>(*polled.outcome));

    // Here the sender is destroyed, not closed by hand. Moving it into `gone` ends its life at the
    // inner brace, so the blocking wait finds a closed channel and returns instead of hanging.
    auto other = base::make_channel<storage::MigrationMsg>();
    { auto gone = std::move(other.sender); }
    EXPECT_TRUE(std::holds_alternative<ChannelClosed>(wait_for_outcome(other.receiver)));
}

TEST(MigrationPoll, WaitingSkipsTheCountsAndGivesTheOutcome) {
    auto channel = base::make_channel<storage::MigrationMsg>();
    channel.sender.send(MigrationProgress{1, 1});
    channel.sender.send(MigrationFinished{MigrationCopied{1, {}, std::nullopt}});
    // The count queued first is dropped, and the wait ends at the Finished behind it.
    const auto outcome = wait_for_outcome(channel.receiver);
    ASSERT_TRUE(std::holds_alternative<MigrationCopied>(outcome));
    EXPECT_EQ(std::get<MigrationCopied>(outcome).files, 1u);
}
