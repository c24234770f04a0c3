/*
 * Steps a small test world frame by frame to check when routines resume, when they end without
 * resuming, and what callbacks and handles do once their target is destroyed. Waiter supplies the
 * routines and logs each resume, so a test starts one, steps the world and compares the log.
 * Destruction takes effect only as a frame ends, so the tests step once more before they expect a
 * target to be gone.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/object/Callback.h"
#include "platform/runtime/Time.h"

using namespace eng;
using namespace testsupport;

namespace {

class Waiter : public Component {
    ENG_COMPONENT(Waiter)
public:
    std::vector<std::string> log;
    Routine Seconds(float s) {
        co_await WaitForSeconds(s);
        log.push_back("seconds@" + std::to_string(Time::frameCount()));
    }
    Routine Frames() {
        // Read before the first wait, so the entry logged after it tells how many frames passed: 1
        // for the very next frame.
        uint64_t f = Time::frameCount();
        co_await NextFrame();
        log.push_back("next+" + std::to_string(Time::frameCount() - f));
        co_await WaitForEndOfFrame();
        log.push_back("end-of-frame");
    }
    Routine Nested() {
        co_await Seconds(0.05f);
        log.push_back("after-nested");
    }

protected:
    void OnLateFrame() override { log.push_back("late"); }
};

// Copies v in order without the entries equal to drop. OnLateFrame adds "late" every frame, which
// would otherwise clutter the comparisons.
std::vector<std::string> Without(const std::vector<std::string>& v, const std::string& drop) {
    std::vector<std::string> out;
    for (auto& s : v)
        if (s != drop) out.push_back(s);
    return out;
}

TEST(RoutineTest, WaitsResumeWhenDue) {
    TestWorld t;
    auto* w = t.Add<Waiter>(t.Create("w"));
    t.Step();  // frame 1
    w->StartRoutine(w->Seconds(0.1f));
    t.Step(0.02f, 4);  // frames 2..5: t = 0.10
    EXPECT_TRUE(w->log.empty() || Without(w->log, "late").empty());
    t.Step(0.02f);  // t = 0.12: due exactly now, despite float rounding
    EXPECT_EQ(Without(w->log, "late"), (std::vector<std::string>{"seconds@6"}));

    w->log.clear();
    w->StartRoutine(w->Frames());
    t.Step();
    // Resumed next frame (before late frame), then at the end of that frame.
    EXPECT_EQ(w->log, (std::vector<std::string>{"next+1", "late", "end-of-frame"}));

    w->log.clear();
    w->StartRoutine(w->Nested());
    // 0.05 s is reached on the third step, at 0.06. Both entries are there when Step returns, so
    // the outer routine resumes in the same frame as the inner one.
    t.Step(0.02f, 3);
    EXPECT_EQ(Without(w->log, "late"), (std::vector<std::string>{"seconds@" + std::to_string(Time::frameCount()),
                                                                 "after-nested"}));
}

TEST(RoutineTest, EndsSilentlyWhenObjectDeactivatedOrDestroyed) {
    TestWorld t;
    auto* a = t.Add<Waiter>(t.Create("a"));
    auto* b = t.Add<Waiter>(t.Create("b"));
    t.Step();
    a->StartRoutine(a->Seconds(0.05f));
    b->StartRoutine(b->Seconds(0.05f));
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);  // back on at once: the routine stays ended
    // b dangles once the frame has ended, so only this handle may be asked about it afterwards.
    Ref<Waiter> bref(b);
    t.world().Destroy(&b->gameObject());
    // 0.1 s in total, twice the wait, so a routine still alive would have logged.
    t.Step(0.02f, 5);
    EXPECT_EQ(Without(a->log, "late"), std::vector<std::string>{});
    EXPECT_FALSE(bref);
}

TEST(RoutineTest, InvokeRepeatingHonoursFirstDelayAndPeriod) {
    TestWorld t;
    auto* w = t.Add<Waiter>(t.Create("w"));
    t.Step();
    std::vector<float> at;
    // The clock already stands at 0.02, so calls fall near 1.02, 1.52 and 2.02; the next, near
    // 2.52, is past the end. The 0.04 tolerance is less than one 0.05 step, so a call one frame
    // late fails.
    w->InvokeRepeating([&] { at.push_back(Time::time()); }, 1.0f, 0.5f);
    t.StepSeconds(2.05f, 0.05f);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 1.02f, 0.04f);
    EXPECT_NEAR(at[1], 1.52f, 0.04f);
    EXPECT_NEAR(at[2], 2.02f, 0.04f);
}

TEST(CallbackTest, DestroyedSubscriberIsSkippedAndEmptyListDoesNothing) {
    TestWorld t;
    CallbackList<> list;
    list.Invoke();  // nothing subscribed
    auto* a = t.Add<Waiter>(t.Create("a"));
    auto* b = t.Add<Waiter>(t.Create("b"));
    // The subscribers add 1 and 10, so the total tells which of them ran.
    int calls = 0;
    list.Add(a, [&] { ++calls; });
    list.Add(b, [&] { calls += 10; });
    t.world().Destroy(&a->gameObject());
    t.Step();
    list.Invoke();
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(list.size(), 1u);

    // A subscriber that removes itself and adds another while being raised.
    CallbackList<int> l2;
    std::vector<int> seen;
    // Declared ahead of Add because the lambda captures it by reference and reads the token that
    // Add returns later.
    CallbackList<int>::Token self = 0;
    self = l2.Add([&](int v) {
        seen.push_back(v);
        l2.Remove(self);
        l2.Add([&](int x) { seen.push_back(100 + x); });
    });
    // The subscriber added during this raise is not called by it, or seen would hold 101 as well.
    l2.Invoke(1);
    l2.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 102}));
}

TEST(HandleTest, HandleToDestroyedTargetReadsEmpty) {
    TestWorld t;
    GameObject* o = t.Create("o");
    auto* w = t.Add<Waiter>(o);
    Ref<GameObject> ro(o);
    Ref<Waiter> rw(w);
    Ref<Component> rc(rw);
    EXPECT_EQ(ro.get(), o);
    EXPECT_EQ(rc.get(), w);
    t.world().Destroy(o);
    EXPECT_TRUE(ro);  // destruction waits for the end of the frame
    t.Step();
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rw);
    EXPECT_EQ(rc.get(), nullptr);
}

}  // namespace
