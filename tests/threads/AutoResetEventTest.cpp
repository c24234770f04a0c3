/*
 * These tests run real threads against the steady clock to pin down two blocking primitives: an
 * event whose signal is used up by one wait, and a lock that its owner may take again. The event
 * tests tell a release from a timeout by the result of a wait and by how long it took. Threads
 * report through locals captured by reference, so each test joins its threads before those locals
 * go out of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/threads/AutoResetEvent.h"
#include "platform/threads/Monitor.h"

namespace eng {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(AutoResetEventTest, SignalsAreConsumedOneWaitEach) {
    struct Case {
        const char* name;
        bool initial;
        int sets;
        bool reset;
        std::vector<bool> waits;  // results of successive short waits
    };
    // The signal is a flag, not a count. In "two sets collapse" both Set calls come before any
    // wait, so the first wait returns true and the second times out after 5 ms with false.
    const std::vector<Case> cases = {
        {"initially signalled", true, 0, false, {true, false}},
        {"initially clear", false, 0, false, {false}},
        {"one set", false, 1, false, {true, false}},
        {"two sets collapse", false, 2, false, {true, false}},
        {"signalled plus a set collapse", true, 1, false, {true, false}},
        {"reset drops the signal", true, 1, true, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoResetEvent event(c.initial);
        for (int i = 0; i < c.sets; ++i) event.Set();
        if (c.reset) event.Reset();
        for (bool expected : c.waits) EXPECT_EQ(event.WaitOne(5ms), expected);
    }
}

TEST(AutoResetEventTest, APendingSignalReleasesAtOnce) {
    AutoResetEvent event(true);
    auto start = Clock::now();
    EXPECT_TRUE(event.WaitOne(10s));
    // The limit lies far below the 10 s timeout, so passing shows that the pending signal ended
    // the wait.
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_FALSE(event.WaitOne(0ms));
}

TEST(AutoResetEventTest, ATimedWaitLastsAtLeastItsTimeout) {
    AutoResetEvent event;
    auto start = Clock::now();
    EXPECT_FALSE(event.WaitOne(50ms));
    auto elapsed = Clock::now() - start;
    // The lower bound is strict because a wait must not end early; the upper one is loose because
    // a busy machine may wake the thread late.
    EXPECT_GE(elapsed, 50ms);
    EXPECT_LT(elapsed, 5s);
}

TEST(AutoResetEventTest, OneSetReleasesOneOfTwoWaiters) {
    AutoResetEvent event;
    std::atomic<int> released{0}, timedOut{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] { ++(event.WaitOne(10s) ? released : timedOut); });
    // Give both a moment to start waiting (not required for correctness: a
    // signal left before a wait is consumed by it).
    std::this_thread::sleep_for(20ms);
    event.Set();
    auto deadline = Clock::now() + 5s;
    while (released.load() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(released.load(), 1);
    // This pause gives a wrongly released second waiter time to count itself before the next
    // check.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(released.load(), 1) << "one signal released two waits";
    // Without this second signal the remaining waiter would sit out its 10 s and be counted in
    // timedOut, and the joins would wait for it.
    event.Set();
    for (std::thread& t : waiters) t.join();
    EXPECT_EQ(released.load(), 2);
    EXPECT_EQ(timedOut.load(), 0);
}

TEST(MonitorTest, ReentrantForItsOwnerExclusiveForOthers) {
    Monitor monitor;
    std::lock_guard outer(monitor);
    {
        std::unique_lock inner(monitor);  // the owner takes it again
        EXPECT_TRUE(inner.owns_lock());
    }
    bool otherGotIt = true;
    // The attempt must come from another thread, since the owner itself would succeed. try_lock
    // returns at once, so the join cannot deadlock against the lock held here.
    std::thread other([&] { otherGotIt = monitor.try_lock(); });
    other.join();
    EXPECT_FALSE(otherGotIt);
}

TEST(MonitorTest, GuardsSharedDataAcrossThreads) {
    Monitor monitor;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                monitor.Enter();
                // The counter is a plain int, so only the monitor keeps increments from being
                // lost: 4 threads of 10000 give 40000.
                ++counter;
                monitor.Exit();
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, 40000);
}

}  // namespace
}  // namespace eng
