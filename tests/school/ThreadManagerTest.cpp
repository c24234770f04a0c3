// The background loops of worker-mode schools and the worker mode itself.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "SchoolTestUtil.h"
#include "school/ThreadManager.h"

namespace {

using namespace std::chrono_literals;
using game::Shoalwise::ThreadManager;
using game::Shoalwise::ThreadProcess;
using testsupport::TestWorld;

// Polls until cond holds or the time is up.
template <class F>
bool WaitFor(F cond, std::chrono::milliseconds limit = 2000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

struct Counter {
    std::shared_ptr<std::atomic<int>> n = std::make_shared<std::atomic<int>>(0);
    std::function<void()> callback() const {
        return [n = n] { n->fetch_add(1); };
    }
    int operator()() const { return n->load(); }
};

TEST(ShoalwiseWorker, RunsTwiceAtOnceThenOncePerFrameAndEveryTenthOfASecondWithoutFrames) {
    TestWorld t;
    Counter calls;
    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<ThreadProcess> p = ThreadManager::DoTask(calls.callback());
    ASSERT_TRUE(WaitFor([&] { return calls() >= 2; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 90ms) << "the second pass does not wait for a wake";

    // The manager is hidden, kept across scene loads, and wakes every loop once a frame.
    ASSERT_TRUE(ThreadManager::instance);
    EXPECT_EQ(ThreadManager::instance->name, "ShoalwiseThreadManager");
    EXPECT_EQ(ThreadManager::instance->hideFlags, eng::HideAndDontSave);
    EXPECT_EQ(ThreadManager::instance->scene(), &t.world().persistentScene());

    std::this_thread::sleep_for(20ms);
    for (int frame = 0; frame < 10; ++frame) {
        const int before = calls();
        t.Step(0.02f);
        ASSERT_TRUE(WaitFor([&] { return calls() > before; }, 500ms)) << "frame " << frame;
    }
    // Wakes that arrive while a pass runs collapse: never more passes than wakes.
    const int afterFrames = calls();
    EXPECT_LE(afterFrames, 2 + 10 + 3);

    // No frames for half a second: the loop still runs about every 100 ms.
    std::this_thread::sleep_for(520ms);
    EXPECT_GE(calls() - afterFrames, 3);
    EXPECT_LE(calls() - afterFrames, 7);
    ThreadManager::EndTask(p);
}

TEST(ShoalwiseWorker, ASceneUnloadStopsEveryLoop) {
    TestWorld t;
    Counter a, b;
    auto pa = ThreadManager::DoTask(a.callback());
    auto pb = ThreadManager::DoTask(b.callback());
    ASSERT_EQ(ThreadManager::singleton->processes().size(), 2u);
    t.Step(0.02f);  // the manager subscribes to unloads before its first frame
    eng::Scene& other = t.world().CreateScene("Other");
    t.world().UnloadScene(other);
    EXPECT_TRUE(ThreadManager::singleton->processes().empty());
    EXPECT_FALSE(pa->running.load());
    EXPECT_FALSE(pb->running.load());
    EXPECT_TRUE(WaitFor([&] { return pa->ended() && pb->ended(); }, 1000ms));
    ASSERT_TRUE(ThreadManager::singleton) << "the manager itself survives the unload";
    t.Step(0.02f);  // nothing left to wake
}

TEST(ShoalwiseWorker, EndingATaskTwiceIsHarmless) {
    TestWorld t;
    Counter a, b;
    auto pa = ThreadManager::DoTask(a.callback());
    auto pb = ThreadManager::DoTask(b.callback());
    ThreadManager::EndTask(pa);
    ThreadManager::EndTask(pa);
    const auto left = ThreadManager::singleton->processes();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], pb);
    EXPECT_TRUE(pb->running.load());
    EXPECT_TRUE(WaitFor([&] { return pa->ended(); }, 1000ms));
    ThreadManager::EndTask(pb);
}

TEST(ShoalwiseWorker, AWorkerSchoolMovesItsFishOffTheMainThreadAndStopsWithIt) {
    TestWorld t;
    game::ShoalwiseController* s = schooltest::MakeSchool(t, [](game::ShoalwiseController& c) {
        c.computationMode = game::FlockComputationMode::CPU_AND_ONE_THREAD;
        c.fishesCount = 200;
    });
    std::shared_ptr<ThreadProcess> loop = s->worker();
    ASSERT_TRUE(loop);
    const std::vector<game::FishData> start = s->fishesData;
    bool moved = false;
    for (int frame = 0; frame < 50 && !moved; ++frame) {
        t.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(2ms);
        moved = !schooltest::SameBits(start, s->fishesData);
    }
    EXPECT_TRUE(moved);
    // A re-creation ends the old loop and starts a new one.
    s->fishesCount = 150;
    t.Step(1.0f / 60.0f);
    EXPECT_FALSE(loop->running.load());
    ASSERT_TRUE(s->worker());
    EXPECT_NE(s->worker(), loop);
    EXPECT_EQ(s->fishesData.size(), 150u);
    loop = s->worker();
    // Destroyed while its loop may be inside a pass: the loop finishes on its own copy.
    t.world().Destroy(&s->gameObject());
    t.Step(1.0f / 60.0f);
    EXPECT_FALSE(loop->running.load());
    EXPECT_TRUE(WaitFor([&] { return loop->ended(); }, 1000ms));
}

}  // namespace
