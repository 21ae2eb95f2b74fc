#include "platform/thread_mailbox.h"

#include "wait_until.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

struct Mail {
    int sender;
    int sequence;
};

// Two senders post in bursts while the receiver drains on its own thread: every value arrives once, each
// sender's in its order, however the posts and the drains interleave (a lost wake-up would stall the wait).
TEST(ThreadMailbox, EveryValueArrivesInItsSendersOrder)
{
    constexpr int kPerSender = 20000;
    auto mailbox = std::make_shared<ThreadMailbox<Mail>>();
    ASSERT_TRUE(mailbox->IsUsable());
    QObject receiver;
    std::vector<int> next(2, 0);
    bool inOrder = true;
    mailbox->Watch(&receiver, [&] {
        while (std::optional<Mail> mail = mailbox->Take()) {
            inOrder = inOrder && mail->sequence == next[mail->sender];
            ++next[mail->sender];
        }
    });
    std::vector<std::thread> senders;
    for (int sender = 0; sender < 2; ++sender)
        senders.emplace_back([mailbox, sender] {
            for (int sequence = 0; sequence < kPerSender; ++sequence) {
                mailbox->Post({sender, sequence});
                if (sequence % 1000 == 0)
                    std::this_thread::yield();
            }
        });
    EXPECT_TRUE(WaitUntil([&] { return next[0] == kPerSender && next[1] == kPerSender; }));
    for (std::thread& sender : senders)
        sender.join();
    EXPECT_TRUE(inOrder);
}

TEST(ThreadMailbox, ClosedMailboxDropsWhatWaitsAndWhatComes)
{
    ThreadMailbox<int> mailbox;
    mailbox.Post(1);
    mailbox.Close();
    mailbox.Post(2);
    EXPECT_FALSE(mailbox.Take().has_value());
}

}  // namespace
