/*
 * Pins down the order in which a world calls component hooks, from creation through frames to
 * destruction, and how many physics steps a frame runs. Recorder and the small components here
 * append to one shared HookLog, and the tests compare it whole or filtered by label with HooksOf.
 * Recorder reads its label as each hook runs, so entries made before the label is set appear under
 * "r". The execution order table is also global, so the fixture saves it and puts it back.
 */
#include <gtest/gtest.h>

#include <map>

#include "Recorder.h"
#include "TestWorld.h"
#include "platform/runtime/ComponentRegistry.h"

using namespace eng;
using namespace testsupport;

namespace {

// Two types whose before-first-frame order the table decides.
class EarlyStarter : public Component {
    ENG_COMPONENT(EarlyStarter)
protected:
    void OnFirstFrame() override { HookLog().push_back("EarlyStarter"); }
};
class LateStarter : public Component {
    ENG_COMPONENT(LateStarter)
protected:
    void OnFirstFrame() override { HookLog().push_back("LateStarter"); }
};

// Makes another component during its own before-first-frame step.
class Spawner : public Component {
    ENG_COMPONENT(Spawner)
protected:
    void OnFirstFrame() override {
        // Logged before the child exists, so this entry comes ahead of the child's creation hooks.
        HookLog().push_back("spawner:first");
        GameObject* o = world().CreateObject("child");
        o->AddComponent<Recorder>()->label = "late";  // label set after its creation hooks
    }
};

// Gives each test an empty HookLog and a fresh world. The saved order table is restored even after
// a failed assertion, so a test that replaces it does not affect ExecutionOrderTest, which reads
// the same table.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        HookLog().clear();
        savedOrder = ComponentRegistry::ExecutionOrder();
    }
    void TearDown() override { ComponentRegistry::SetExecutionOrder(savedOrder); }
    std::vector<std::pair<std::string, int>> savedOrder;
    TestWorld t;
};

TEST_F(LifecycleTest, BatchRunsEveryCreationBeforeAnyEnableAndFirstFrameBeforeFrames) {
    World& w = t.world();
    // Inside the batch no hook runs; EndCreationBatch then runs them in passes, every create
    // before the first enable.
    w.BeginCreationBatch();
    for (const char* label : {"a", "b"}) w.CreateObject(label)->AddComponent<Recorder>()->label = label;
    w.EndCreationBatch();
    // The labels were set after AddComponent returned, inside the batch, so
    // the hooks see them.
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"a:create", "b:create", "a:enable", "b:enable"}));
    // 0.02 s is exactly one physics step, hence a single "physics" entry.
    t.Step(0.02f);
    EXPECT_EQ(HooksOf("a"), (std::vector<std::string>{"create", "enable", "first", "physics", "frame", "late"}));
}

TEST_F(LifecycleTest, ExecutionOrderTableDecidesFirstFrameOrder) {
    // The lower number goes first, and the keys are the component type names.
    ComponentRegistry::SetExecutionOrder({{"EarlyStarter", -10}, {"LateStarter", 10}});
    // Created in the "wrong" order on purpose.
    t.Create("l")->AddComponent<LateStarter>();
    t.Create("e")->AddComponent<EarlyStarter>();
    t.Step();
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"EarlyStarter", "LateStarter"}));
}

TEST_F(LifecycleTest, ComponentMadeDuringFirstFramePassStartsBeforeItsFirstFrame) {
    t.Create("s")->AddComponent<Spawner>();
    t.Step();
    // Its creation hooks ran inside the spawner's step (label still "r"); its
    // own first-frame step ran in a later pass of the same frame.
    std::vector<std::string> expect{"spawner:first", "r:create", "r:enable", "late:first", "late:physics",
                                    "late:frame",    "late:late"};
    EXPECT_EQ(HookLog(), expect);
}

TEST_F(LifecycleTest, ObjectMadeAtRunTimeStartsNextFrame) {
    t.Step();
    GameObject* o = t.Create("x");
    o->AddComponent<Recorder>()->label = "x";
    // Outside a batch the create and enable hooks run within AddComponent, so they were logged as
    // "r", not "x".
    EXPECT_TRUE(HooksOf("x").empty());  // created before the label was set
    t.Step();
    EXPECT_EQ(HooksOf("x"), (std::vector<std::string>{"first", "physics", "frame", "late"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitAndDeactivationDisables) {
    GameObject* parent = t.Create("p");
    parent->SetActive(false);
    GameObject* child = t.Create("c", parent);
    child->AddComponent<Recorder>()->label = "c";
    t.Step();
    // Under an inactive parent even the create hook is held back, not just enable.
    EXPECT_TRUE(HookLog().empty());
    parent->SetActive(true);
    t.Step();
    parent->SetActive(false);
    t.Step();
    // One full set of frame hooks: the last Step adds none, because the child went inactive with
    // its parent before it.
    EXPECT_EQ(HooksOf("c"),
              (std::vector<std::string>{"create", "enable", "first", "physics", "frame", "late", "disable"}));
}

TEST_F(LifecycleTest, DestroyRunsAtEndOfFrameAndDelayedDestroyWaits) {
    GameObject* a = t.Create("a");
    a->AddComponent<Recorder>()->label = "a";
    Ref<GameObject> ref(a);
    t.Step();
    t.world().Destroy(a, 0.1f);
    t.Step(0.02f, 4);  // 0.08 s later
    EXPECT_TRUE(ref);
    // The fifth step brings the elapsed time to 0.1 s, when the destroy falls due.
    t.Step(0.02f);
    EXPECT_FALSE(ref);
    auto hooks = HooksOf("a");
    EXPECT_EQ(std::vector<std::string>(hooks.end() - 2, hooks.end()), (std::vector<std::string>{"disable", "destroy"}));
}

TEST_F(LifecycleTest, DestroyingParentAndChildInOneFrameRunsEachHookOnce) {
    GameObject* parent = t.Create("p");
    parent->AddComponent<Recorder>()->label = "p";
    GameObject* child = t.Create("c", parent);
    child->AddComponent<Recorder>()->label = "c";
    t.Step();
    t.world().Destroy(child);
    t.world().Destroy(parent);
    // The child is now requested twice directly and once through its parent, yet may be destroyed
    // only once.
    t.world().Destroy(child);
    t.Step();
    EXPECT_EQ(t.world().objects().size(), 0u);
    for (const char* label : {"p", "c"}) {
        auto hooks = HooksOf(label);
        EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "destroy"), 1) << label;
    }
}

TEST_F(LifecycleTest, PhysicsCadenceFollowsTheAccumulator) {
    struct Case {
        float dt;
        int frames;
        int expectedSteps;
    };
    // 0.005 x 40 = 0.2 s -> 10 steps; 0.05 x 4 = 0.2 s -> 10 steps; a 5 s stall
    // is capped at one third of a second -> 16 steps.
    for (Case c : {Case{0.005f, 40, 10}, Case{0.02f, 10, 10}, Case{0.05f, 4, 10}, Case{5.0f, 1, 16}}) {
        // Every case uses the label "p", so entries left from the previous case would be counted
        // again.
        HookLog().clear();
        TestWorld w;
        w.Create("p")->AddComponent<Recorder>()->label = "p";
        w.world().Frame(0);  // first-frame steps, no physics time yet
        // A 0.05 s frame holds two and a half 0.02 s steps. Four frames reach 10 only if the
        // remainder carries over; dropping it would give 8.
        w.Step(c.dt, c.frames);
        auto hooks = HooksOf("p");
        EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "physics"), c.expectedSteps) << "dt " << c.dt;
    }
}

}  // namespace

namespace {
TEST(ExecutionOrderTest, GameTableStartsItsSingletonsBeforeTheGameController) {
    std::map<std::string, int> order;
    for (auto& [name, o] : ComponentRegistry::ExecutionOrder()) order[name] = o;
    ASSERT_TRUE(order.count("GameController"));
    for (const char* early : {"SoundsContoller", "ShipController", "FishingRange2", "DockController"}) {
        // Must come before the comparison: order[early] would insert a missing name with 0, and
        // the test could then pass without the entry.
        ASSERT_TRUE(order.count(early)) << early;
        EXPECT_LT(order[early], order["GameController"]) << early;
    }
}
}  // namespace
