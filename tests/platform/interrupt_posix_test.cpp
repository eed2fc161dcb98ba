// Ctrl+C while a catcher lives raises its flag and leaves the process running;
// afterwards the signal is handled as before.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>

#include "platform/interrupt.h"

namespace sw::platform {
namespace {

TEST(InterruptCatcherTest, RaisesTheFlagAndRestoresThePreviousHandling) {
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    std::atomic<bool> flag{false};
    {
        const InterruptCatcher catcher(flag);
        EXPECT_FALSE(flag.load());
        ASSERT_EQ(raise(SIGINT), 0);
        EXPECT_TRUE(flag.load());
    }
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace sw::platform
