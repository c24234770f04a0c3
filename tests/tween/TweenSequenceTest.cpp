// Sequences: order of appended items, pauses and calls, joins, filling a
// sequence after it was made, completing one early.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestWorld.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

using eng::Ease;
using eng::Vec3;
namespace Tweens = eng::Tweens;

namespace {

// Game time is a sum of float steps, and 0.1f is not exactly 0.1, so event times are compared
// within this margin.
constexpr double kSlack = 1e-4;

// Logs which callbacks ran, in order, with the game time of each. The callbacks hold a pointer to
// this object, so it must neither move nor die while a tween can still call them.
struct Events {
    testsupport::TestWorld* world;
    std::vector<std::pair<std::string, double>> list;
    std::function<void()> Mark(std::string name) {
        // The name is copied into the callback, but the time is read when the callback runs, not
        // when Mark is called.
        return [this, name] { list.emplace_back(name, world->world().time().time); };
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& e : list) out.push_back(e.first);
        return out;
    }
    // Returns the time of the first event of that name, or -1 if there is none. Times in these
    // tests are not negative, so a result below 0 means that it has not happened.
    double At(const std::string& name) const {
        for (auto& e : list)
            if (e.first == name) return e.second;
        return -1;
    }
};

TEST(TweenSequence, ItemsRunOneAfterAnotherWithPauseAndCall) {
    testsupport::TestWorld t;
    Events ev{&t, {}};
    auto* o = t.Create("o");
    // On the timeline the move takes 0 to 0.5, the pause lasts until 0.8, the call comes at 0.8,
    // and the scale runs from 0.8 to 1.0, where the sequence ends too.
    Tweens::Sequence()
        .Append(Tweens::MoveLocal(o->transform(), {1, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete(ev.Mark("move")))
        .AppendInterval(0.3f)
        .AppendCallback(ev.Mark("call"))
        .Append(Tweens::ScaleLocal(o->transform(), {3, 3, 3}, 0.2f).SetEase(Ease::Linear).OnComplete(ev.Mark("scale")))
        .OnComplete(ev.Mark("sequence"));

    t.Step(0.1f, 4);  // 0.4
    // Linear progress is 0.4 / 0.5 = 0.8 of the way to x = 1.
    EXPECT_NEAR(o->transform().localPosition().x, 0.8f, 1e-5f);
    EXPECT_EQ(o->transform().localScale(), Vec3(1, 1, 1)) << "the second tween waits for the first and the pause";
    t.Step(0.1f, 2);  // 0.6, in the pause
    // The scale tween reads its start when it starts moving, at 0.8.
    o->transform().SetLocalScale({2, 2, 2});
    t.Step(0.1f, 1);  // 0.7
    EXPECT_TRUE(ev.At("call") < 0) << "no call before the pause is over";
    t.Step(0.1f, 2);  // 0.9
    // Half way from the late start of 2 to 3 gives 2.5. Had the scale of 1 been read when the
    // sequence was built, this would be 2.
    EXPECT_NEAR(o->transform().localScale().x, 2.5f, 1e-5f);
    t.Step(0.1f, 3);  // 1.2

    // The last item and the sequence end at the same moment, and the item's callback must come
    // first.
    EXPECT_EQ(ev.Names(), (std::vector<std::string>{"move", "call", "scale", "sequence"}));
    EXPECT_NEAR(ev.At("move"), 0.5, kSlack);
    EXPECT_NEAR(ev.At("call"), 0.8, kSlack);
    EXPECT_NEAR(ev.At("scale"), 1.0, kSlack);
    EXPECT_NEAR(ev.At("sequence"), 1.0, kSlack);
    EXPECT_EQ(o->transform().localScale(), Vec3(3, 3, 3));
}

TEST(TweenSequence, JoinRunsWithThePreviousItemAndDelaysCountOnTheTimeline) {
    testsupport::TestWorld t;
    Events ev{&t, {}};
    auto noop = [](float) {};
    // Both "a" and "b" are placed at 0: "a" ends at 0.5, and "b" ends at 0.1 + 0.3 = 0.4. So "c"
    // runs from 0.5 to 0.7, and the length is 0.7.
    auto seq = Tweens::Sequence()
                   .Append(Tweens::Value(0.0f, 1.0f, 0.5f, noop).OnComplete(ev.Mark("a")))
                   .Join(Tweens::Value(0.0f, 1.0f, 0.3f, noop).SetDelay(0.1f).OnComplete(ev.Mark("b")))
                   // After the longest of the two, not after the joined one.
                   .Append(Tweens::Value(0.0f, 1.0f, 0.2f, noop).OnComplete(ev.Mark("c")))
                   .OnComplete(ev.Mark("sequence"));
    EXPECT_NEAR(seq.Length(), 0.7, 1e-6);
    t.Step(0.1f, 10);
    EXPECT_EQ(ev.Names(), (std::vector<std::string>{"b", "a", "c", "sequence"}));
    EXPECT_NEAR(ev.At("b"), 0.4, kSlack);
    EXPECT_NEAR(ev.At("a"), 0.5, kSlack);
    EXPECT_NEAR(ev.At("c"), 0.7, kSlack);
    EXPECT_NEAR(ev.At("sequence"), 0.7, kSlack);
}

// Made in a per-frame hook, filled at the end of that frame (the way the
// island scale-in builds its chain): it must not run empty and finish first.
class ScaleInChain : public eng::Component {
    ENG_COMPONENT(ScaleInChain)
public:
    // These pointers are borrowed and must be set before the first step, because the routine uses
    // them without a check.
    eng::GameObject* first = nullptr;
    eng::GameObject* second = nullptr;
    Events* events = nullptr;

protected:
    void OnFrame() override {
        // OnFrame runs every frame; without this flag each frame would start another chain on the
        // same objects.
        if (started_) return;
        started_ = true;
        StartRoutine(Build());
    }

private:
    eng::Routine Build() {
        auto seq = Tweens::Sequence();
        // The sequence already exists but is empty while the routine waits here. Its handle must
        // still accept items when the routine resumes at the end of the frame.
        co_await eng::WaitForEndOfFrame();
        seq.Append(Tweens::ScaleLocal(first->transform(), {1, 1, 1}, 0.6f))
            .Append(Tweens::ScaleLocal(second->transform(), {1, 1, 1}, 0.6f))
            .AppendCallback(events->Mark("rebuild"));
    }
    bool started_ = false;
};

TEST(TweenSequence, FilledAtTheEndOfTheFrameItWasMadeIn) {
    testsupport::TestWorld t;
    Events ev{&t, {}};
    auto* a = t.Create("a");
    auto* b = t.Create("b");
    a->transform().SetLocalScale({0, 0, 0});
    b->transform().SetLocalScale({0, 0, 0});
    auto* chain = t.Add<ScaleInChain>(t.Create("chain"));
    chain->first = a;
    chain->second = b;
    chain->events = &ev;

    t.Step(0.1f);  // made at 0.1
    // Time counts from the creation at 0.1, not from the world's start: the first scale spans 0.1
    // to 0.7 and the second 0.7 to 1.3, when the callback follows.
    t.Step(0.1f, 6);  // 0.7: the first is done, the second has not started
    EXPECT_EQ(a->transform().localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(b->transform().localScale(), Vec3(0, 0, 0));
    t.Step(0.1f, 6);  // 1.3
    EXPECT_EQ(b->transform().localScale(), Vec3(1, 1, 1));
    EXPECT_NEAR(ev.At("rebuild"), 1.3, kSlack);
}

TEST(TweenSequence, KilledWithCompletionRunsTheRestInOrder) {
    testsupport::TestWorld t;
    Events ev{&t, {}};
    float a = 0, b = 0;
    // This sequence is made on its own and then nested, so its tween must follow the outer
    // timeline and start at 1.0 instead of at once.
    auto inner = Tweens::Sequence().Append(Tweens::Value(0.0f, 2.0f, 1.0f, [&](float x) { b = x; }).OnComplete(ev.Mark("b")));
    auto seq = Tweens::Sequence()
                   .Append(Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { a = x; }).OnComplete(ev.Mark("a")))
                   .AppendCallback(ev.Mark("call"))
                   .Append(inner)
                   .OnComplete(ev.Mark("sequence"));
    // The length stays 1 for the first tween, 0 for the call and 1 for the inner sequence; a
    // self-append leaves it unchanged and still returns a usable handle.
    EXPECT_NEAR(seq.Append(seq).Length(), 2.0, 1e-6) << "a sequence does not take itself";
    t.Step(0.1f, 5);
    // At 0.5 the first tween is half way and the rest has not begun. The checks follow without
    // another step, so Kill itself must write the end values and make the calls, nested ones
    // included, in timeline order.
    seq.Kill(true);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(ev.Names(), (std::vector<std::string>{"a", "call", "b", "sequence"}));
    // These steps reach 2.5 s, past the full length of 2, so anything still scheduled would have
    // run a second time.
    t.Step(0.1f, 20);
    EXPECT_EQ(ev.list.size(), 4u) << "nothing runs twice";
    EXPECT_EQ(t.world().GetSystem<eng::TweenSystem>().AliveCount(), 0);
}

}  // namespace
