// The channel between the migration worker and its progress window.

#include "base/channel.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Takes messages without blocking until the channel yields something else. That final status goes
// to `last`, so a caller can tell a queue that is merely empty from a closed channel.
std::vector<std::string> drain(base::Receiver<std::string>& receiver, base::ReceiveStatus& last) {
    std::vector<std::string> out;
    for (;;) {
        auto got = receiver.try_receive();
        last = got.status;
        if (got.status != base::ReceiveStatus::message) return out;
        out.push_back(std::move(*got.message));
    }
}

}  // namespace

TEST(Channel, ClosesOnlyOnceEverySenderIsGoneAndTheQueueIsEmpty) {
    auto channel = base::make_channel<std::string>();
    // The second sender sits in a unique_ptr so that reset() can destroy it at a chosen point.
    auto copy = std::make_unique<base::Sender<std::string>>(channel.sender);
    EXPECT_TRUE(channel.sender.send("一"));
    EXPECT_TRUE(copy->send("two"));
    base::ReceiveStatus last{};
    EXPECT_EQ(drain(channel.receiver, last), (std::vector<std::string>{"一", "two"}));
    EXPECT_EQ(last, base::ReceiveStatus::empty);

    EXPECT_TRUE(channel.sender.send("three"));
    channel.sender.close();
    // Closing affects this sender alone: its sends now return false, while "three", queued before
    // the close, is still delivered.
    EXPECT_FALSE(channel.sender.send("after close"));
    // The copy still holds the channel open.
    EXPECT_EQ(drain(channel.receiver, last), std::vector<std::string>{"three"});
    EXPECT_EQ(last, base::ReceiveStatus::empty);
    EXPECT_TRUE(copy->send("four"));
    copy.reset();
    EXPECT_EQ(drain(channel.receiver, last), std::vector<std::string>{"four"});
    EXPECT_EQ(last, base::ReceiveStatus::closed);
}

TEST(Channel, SendingAfterTheReceiverWentIsDropped) {
    auto channel = base::make_channel<std::string>();
    base::Sender<std::string> sender = std::move(channel.sender);
    { base::Receiver<std::string> gone = std::move(channel.receiver); }
    EXPECT_FALSE(sender.send("nobody listens"));
}

TEST(Channel, ReceiveWaitsForTheOtherThread) {
    auto channel = base::make_channel<std::string>();
    // The thread takes over the only sender. When the lambda is destroyed at the end of the
    // thread, the channel closes, and that ends the receive loop below.
    std::thread worker([sender = std::move(channel.sender)]() mutable {
        for (int i = 0; i < 1000; ++i) sender.send(std::to_string(i));
    });
    std::vector<std::string> got;
    for (;;) {
        auto r = channel.receiver.receive();
        if (r.status == base::ReceiveStatus::closed) break;
        ASSERT_EQ(r.status, base::ReceiveStatus::message);
        got.push_back(std::move(*r.message));
    }
    worker.join();
    // The count shows that nothing was lost or repeated; the first and last values check the
    // order.
    ASSERT_EQ(got.size(), 1000u);
    EXPECT_EQ(got.front(), "0");
    EXPECT_EQ(got.back(), "999");
}
