#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/threads/ThreadPool.h"
#include "platform/threads/Threads.h"

namespace eng {
namespace {

using namespace std::chrono_literals;

// A latch a work item blocks on until the test opens it.
class Gate {
public:
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    void Pass() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Polls until the condition holds; a generous limit keeps a broken pool from
// hanging the suite.
template <class F>
bool Eventually(F condition) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Runs each test on a pool with small limits, and leaves the pool as found.
class ThreadPoolTest : public testing::Test {
protected:
    void SetUp() override {
        ThreadPool::GetMinThreads(minWorker_, minIo_);
        ThreadPool::GetMaxThreads(maxWorker_, maxIo_);
        ASSERT_TRUE(ThreadPool::SetMinThreads(1, 1));
    }
    void TearDown() override {
        ThreadPool::Shutdown();
        ASSERT_TRUE(ThreadPool::SetMaxThreads(maxWorker_, maxIo_));
        ASSERT_TRUE(ThreadPool::SetMinThreads(minWorker_, minIo_));
    }

private:
    int minWorker_ = 0, minIo_ = 0, maxWorker_ = 0, maxIo_ = 0;
};

TEST_F(ThreadPoolTest, AtMostMaxItemsRunAtOnceAndTheRestWait) {
    ASSERT_TRUE(ThreadPool::SetMaxThreads(2, 2));
    Gate gates[3];
    std::atomic<int> started[3] = {0, 0, 0};
    std::atomic<int> running{0}, peak{0};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ThreadPool::QueueUserWorkItem([&, i] {
            int now = ++running;
            for (int p = peak; now > p && !peak.compare_exchange_weak(p, now);) {
            }
            started[i] = 1;
            gates[i].Pass();
            --running;
        }));
    }
    EXPECT_TRUE(Eventually([&] { return started[0] && started[1]; }));
    // The third item is queued, not merely late: no thread was left for it.
    EXPECT_EQ(ThreadPool::ThreadCount(), 2);
    EXPECT_EQ(ThreadPool::PendingCount(), 1);
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(started[2]);

    gates[1].Open();
    EXPECT_TRUE(Eventually([&] { return started[2].load() == 1; }));
    gates[0].Open();
    gates[2].Open();
    ThreadPool::Shutdown();
    EXPECT_EQ(peak.load(), 2);
}

TEST_F(ThreadPoolTest, RaisingTheMaximumStartsAWaitingItem) {
    ASSERT_TRUE(ThreadPool::SetMaxThreads(1, 1));
    Gate gate;
    std::atomic<bool> second{false};
    ASSERT_TRUE(ThreadPool::QueueUserWorkItem([&] { gate.Pass(); }));
    ASSERT_TRUE(ThreadPool::QueueUserWorkItem([&] { second = true; }));
    EXPECT_TRUE(Eventually([] { return ThreadPool::ThreadCount() == 1 && ThreadPool::PendingCount() == 1; }));
    EXPECT_TRUE(ThreadPool::SetMaxThreads(2, 2));
    EXPECT_TRUE(Eventually([&] { return second.load(); }));
    gate.Open();
    ThreadPool::Shutdown();  // the blocked item must return before the gate dies
}

TEST_F(ThreadPoolTest, WaitingItemsRunInQueueOrder) {
    ASSERT_TRUE(ThreadPool::SetMaxThreads(1, 1));
    Gate gate;
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<bool> blocking{false};
    ASSERT_TRUE(ThreadPool::QueueUserWorkItem([&] {
        blocking = true;
        gate.Pass();
    }));
    // Queue the rest only once the one thread is busy, so that the order
    // they come out in is the queue's alone.
    EXPECT_TRUE(Eventually([&] { return blocking.load(); }));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(ThreadPool::QueueUserWorkItem([&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
        }));
    gate.Open();
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(mutex);
        return order.size() == 20;
    }));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
}

TEST_F(ThreadPoolTest, ThreadsStartOnlyWhenNeeded) {
    ASSERT_TRUE(ThreadPool::SetMaxThreads(4, 4));
    EXPECT_EQ(ThreadPool::ThreadCount(), 0);
    std::atomic<int> done{0};
    // One item at a time: the one idle thread takes each in turn.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(ThreadPool::QueueUserWorkItem([&] { ++done; }));
        ASSERT_TRUE(Eventually([&] { return done.load() == i + 1; }));
    }
    EXPECT_EQ(ThreadPool::ThreadCount(), 1);
}

TEST_F(ThreadPoolTest, ShutdownWaitsForRunningItemsDropsWaitingOnesAndThePoolRestarts) {
    ASSERT_TRUE(ThreadPool::SetMaxThreads(1, 1));
    Gate gate;
    std::atomic<bool> firstReturned{false}, waitingRan{false};
    ASSERT_TRUE(ThreadPool::QueueUserWorkItem([&] {
        gate.Pass();
        std::this_thread::sleep_for(20ms);
        firstReturned = true;
    }));
    ASSERT_TRUE(ThreadPool::QueueUserWorkItem([&] { waitingRan = true; }));
    EXPECT_TRUE(Eventually([] { return ThreadPool::ThreadCount() == 1 && ThreadPool::PendingCount() == 1; }));

    std::thread quitter([] { ThreadPool::Shutdown(); });
    // Shutdown takes the waiting item off the queue first, then waits.
    bool drained = Eventually([] { return ThreadPool::PendingCount() == 0; });
    EXPECT_TRUE(drained);
    // While it drains, new items are refused rather than left behind.
    if (drained) {
        EXPECT_FALSE(ThreadPool::QueueUserWorkItem([] {}));
    }
    gate.Open();
    quitter.join();
    EXPECT_TRUE(firstReturned);
    EXPECT_FALSE(waitingRan);
    EXPECT_EQ(ThreadPool::ThreadCount(), 0);

    ThreadPool::Shutdown();  // a second call finds nothing to do

    std::atomic<bool> ranAfterRestart{false};
    ASSERT_TRUE(ThreadPool::QueueUserWorkItem([&] { ranAfterRestart = true; }));
    EXPECT_TRUE(Eventually([&] { return ranAfterRestart.load(); }));
    int worker = 0, io = 0;
    ThreadPool::GetMaxThreads(worker, io);
    EXPECT_EQ(worker, 1);  // the limits survive a shutdown
}

TEST_F(ThreadPoolTest, AFailingItemIsLoggedAndTheThreadCarriesOn) {
    ASSERT_TRUE(ThreadPool::SetMaxThreads(1, 1));
    ScopedLogCapture log;
    std::atomic<bool> next{false};
    ASSERT_TRUE(ThreadPool::QueueUserWorkItem([] { throw std::runtime_error("boom"); }));
    ASSERT_TRUE(ThreadPool::QueueUserWorkItem([&] { next = true; }));
    ASSERT_TRUE(Eventually([&] { return next.load(); }));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    EXPECT_FALSE(ThreadPool::QueueUserWorkItem(nullptr));
}

TEST_F(ThreadPoolTest, ShutdownFromAWorkItemIsRefused) {
    ScopedLogCapture log;
    std::atomic<bool> returned{false};
    ASSERT_TRUE(ThreadPool::QueueUserWorkItem([&] {
        ThreadPool::Shutdown();
        returned = true;
    }));
    EXPECT_TRUE(Eventually([&] { return returned.load(); }));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(ThreadPoolTest, LimitsAreChecked) {
    // Fixture minimum is 1 for both kinds.
    EXPECT_FALSE(ThreadPool::SetMaxThreads(0, 4));
    EXPECT_FALSE(ThreadPool::SetMaxThreads(4, 0));
    ASSERT_TRUE(ThreadPool::SetMaxThreads(3, 5));
    EXPECT_FALSE(ThreadPool::SetMinThreads(4, 1));  // above the maximum
    EXPECT_FALSE(ThreadPool::SetMinThreads(-1, 1));
    ASSERT_TRUE(ThreadPool::SetMinThreads(3, 2));
    EXPECT_FALSE(ThreadPool::SetMaxThreads(2, 5));  // below the minimum
    int worker = 0, io = 0;
    ThreadPool::GetMinThreads(worker, io);
    EXPECT_EQ(worker, 3);
    EXPECT_EQ(io, 2);
    ThreadPool::GetMaxThreads(worker, io);
    EXPECT_EQ(worker, 3);
    EXPECT_EQ(io, 5);
    EXPECT_GE(ThreadPool::ProcessorCount(), 1);
}

TEST_F(ThreadPoolTest, TheGameSettingMinAndMaxToTheProcessorCountSucceeds) {
    int n = ThreadPool::ProcessorCount();
    EXPECT_TRUE(ThreadPool::SetMinThreads(n, n));
    EXPECT_TRUE(ThreadPool::SetMaxThreads(n, n));
}

// Without threads (the browser build) an item is refused rather than left
// waiting for a thread that never comes, so its caller takes its own path.
TEST_F(ThreadPoolTest, WithoutThreadsAnItemIsRefusedAndNoThreadStarts) {
    ThreadPool::Shutdown();
    Threads::SetAvailable(false);
    std::atomic<bool> ran{false};
    EXPECT_FALSE(ThreadPool::QueueUserWorkItem([&] { ran = true; }));
    EXPECT_EQ(ThreadPool::ThreadCount(), 0);
    EXPECT_EQ(ThreadPool::PendingCount(), 0);
    Threads::SetAvailable(true);
    EXPECT_TRUE(ThreadPool::QueueUserWorkItem([&] { ran = true; }));
    for (int i = 0; i < 500 && !ran.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ran.load());
    ThreadPool::Shutdown();
}

}  // namespace
}  // namespace eng

