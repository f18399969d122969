// The watchdog's clock and its cause, with a kill that only counts.
#include "platform/office/office_watchdog.h"

#include "platform/cancel_token.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Checks OfficeWatchdog with a kill function that only raises a counter, and CancelToken with
// hooks that count their runs. A Watch lives as long as one call and carries its name and its
// limit in milliseconds, zero meaning no limit. The dog strikes while the test's own thread
// sleeps, so the counters are atomic and the tests poll them up to a generous deadline. Whatever
// asks for an end later, the first cause recorded is the one that stays.
TEST(OfficeWatchdog, KillsOnlyWhenACallOutlivesItsLimit)
{
    std::atomic<int> kills{0};
    OfficeWatchdog dog([&] { ++kills; });
    {
        const OfficeWatchdog::Watch watch(dog, "quick", 2000);
    }
    {
        const OfficeWatchdog::Watch watch(dog, "unlimited", 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(dog.cause(), OfficeWatchdog::Cause::none);
    {
        const OfficeWatchdog::Watch watch(dog, "export", 50);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (kills == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(dog.cause(), OfficeWatchdog::Cause::timedOut);
    EXPECT_EQ(dog.timedOutCall(), "export (50 ms)");
    // The first cause stays.
    dog.end(OfficeWatchdog::Cause::cancelled);
    EXPECT_EQ(kills, 2);
    EXPECT_EQ(dog.cause(), OfficeWatchdog::Cause::timedOut);
}

// A cancel lets the call under way come back: the cause is set at once (so
// the calls after it are refused), the kill waits for the grace, and an end
// asked for meanwhile is at once.
TEST(OfficeWatchdog, EndsAfterTheGraceWhenAskedToEndAfterTheCallUnderWay)
{
    std::atomic<int> kills{0};
    OfficeWatchdog dog([&] { ++kills; });
    // Taken before endAfter, so the time measured further down cannot come out shorter than a
    // grace that was kept.
    const auto start = std::chrono::steady_clock::now();
    {
        // The limit of 60 seconds is out of reach here, which leaves the grace of 400 ms as the
        // cause of the kill.
        const OfficeWatchdog::Watch watch(dog, "export", 60000);
        dog.endAfter(OfficeWatchdog::Cause::cancelled, 400);
        EXPECT_EQ(dog.cause(), OfficeWatchdog::Cause::cancelled);
        // 100 ms into a grace of 400 ms: the cause is already set, but the kill must not have come
        // yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(kills, 0) << "killed in the middle of the call";
        EXPECT_FALSE(dog.killed());
    }
    const auto deadline = start + std::chrono::seconds(10);
    // The watch has ended by now; the kill still has to come although no call is under way.
    while (kills == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(dog.killed());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    // Killed once: a later ask changes nothing.
    dog.endAfter(OfficeWatchdog::Cause::timedOut, 0);
    // Leaves time for a second kill to show, should one come.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(dog.cause(), OfficeWatchdog::Cause::cancelled);

    std::atomic<int> others{0};
    OfficeWatchdog other([&] { ++others; });
    // The end() that follows cuts the grace of 60 seconds short: the count is 1 without any wait,
    // and the cause is still that of the first ask.
    other.endAfter(OfficeWatchdog::Cause::cancelled, 60000);
    other.end(OfficeWatchdog::Cause::timedOut);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(other.cause(), OfficeWatchdog::Cause::cancelled);
}

// The memory is looked at only while a call is under way, also one without
// a time limit; the first cause stays.
TEST(OfficeWatchdog, EndsAnOfficeThatOutgrowsItsMemoryDuringACall)
{
    std::atomic<int> kills{0}, looks{0};
    std::atomic<bool> outgrown{false};
    OfficeWatchdog dog([&] { ++kills; },
                       [&] {
                           // Stands in for the memory reading: it counts how often it is asked and
                           // answers true once the test says the office has outgrown its limit.
                           ++looks;
                           return outgrown.load();
                       });
    // Five polling intervals without a watch, enough for a dog that looks all the time to give
    // itself away.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * OfficeWatchdog::kMemoryPollMs));
    EXPECT_EQ(looks, 0);
    {
        const OfficeWatchdog::Watch watch(dog, "open", 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Two looks show that the reading is repeated within one call. As long as it answers false
        // there must be no kill.
        while (looks < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(kills, 0);
        outgrown = true;
        while (kills == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(dog.cause(), OfficeWatchdog::Cause::outOfMemory);
    // The name is kept for time-outs, and this call was ended for its memory.
    EXPECT_EQ(dog.timedOutCall(), "");
    {
        // The second kill may come from the 50 ms limit or from another look at the memory, as
        // outgrown is still true. Either way the cause must not change.
        const OfficeWatchdog::Watch watch(dog, "export", 50);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (kills < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(dog.cause(), OfficeWatchdog::Cause::outOfMemory);
}

TEST(CancelToken, RunsEachHookOnceAndLateHooksAtOnce)
{
    CancelToken token;
    int first = 0, removed = 0, late = 0;
    token.addHook([&] { ++first; });
    // addHook returns what removeHook needs to take the hook out again. It is gone before the
    // cancel, so removed stays 0.
    token.removeHook(token.addHook([&] { ++removed; }));
    EXPECT_FALSE(token.cancelled());
    // The join puts the other thread's writes before the reads below, so the counters can be plain
    // ints.
    std::thread([&] { token.cancel(); }).join();
    // A second cancel must not run the first hook again.
    token.cancel();
    EXPECT_TRUE(token.cancelled());
    token.addHook([&] { ++late; });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(late, 1);
    {
        const CancelScope scope(&token);
        EXPECT_EQ(CancelScope::current(), &token);
        // A scope is the thread's own.
        CancelToken* elsewhere = &token;
        // elsewhere starts out as the token, so the null checked below has to come from current()
        // on the other thread.
        std::thread([&] { elsewhere = CancelScope::current(); }).join();
        EXPECT_EQ(elsewhere, nullptr);
    }
    EXPECT_EQ(CancelScope::current(), nullptr);
}

}  // namespace
