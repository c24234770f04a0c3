/*
 * Checks when trigger contacts begin, go on and end, which objects are told, and in what order.
 * Tests build objects with Make, attach a recorder to the ones they watch with Record, then
 * alternate changes with calls to Frame. Recorded hooks land in the fixture's shared log as lines
 * such as "T enter M@2", meaning that T was told in step 2 that it met M. LogOf picks one object's
 * lines, while a comparison with the whole log also fixes the order between objects. Steps count
 * from 1 and go on counting when a test clears the log.
 */
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "platform/physics/LayerMask.h"

using namespace eng;
using physicstest::BoxShape;
using physicstest::CapsuleShape;
using physicstest::PhysicsFixture;
using physicstest::ShapeDef;
using physicstest::SphereShape;
using Strings = std::vector<std::string>;

namespace {

// A trigger at the origin and a mover that is scripted out, in for three
// steps, and out again.
struct PairCase {
    const char* name;
    ShapeDef trigger;
    ShapeDef mover;
    Vec3 inside;   // just touching the trigger
    Vec3 outside;  // just apart, bounding boxes still close
    // KinematicTrigger puts the body on the trigger instead of the mover. With NoBody, the default
    // for cases that leave it out, both sides are bare colliders and contacts must still be found.
    enum Body { NoBody, Kinematic, Dynamic, KinematicTrigger } body = NoBody;
};

class TriggerPairTest : public PhysicsFixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairTest, EnterOnceStayEveryStepExitOnLeaving) {
    const PairCase& c = GetParam();
    GameObject* trig = Make("T", {0, 0, 0}, c.trigger, true);
    GameObject* mover = Make("M", c.outside, c.mover, false);
    if (c.body == PairCase::Kinematic || c.body == PairCase::Dynamic) {
        auto* rb = mover->AddComponent<Rigidbody>();
        rb->isKinematic = c.body == PairCase::Kinematic;
        // Without gravity the scripted positions are the only thing that moves a dynamic mover, so
        // its narrow gaps of 0.05 hold.
        rb->useGravity = false;
    }
    if (c.body == PairCase::KinematicTrigger) trig->AddComponent<Rigidbody>()->isKinematic = true;
    Record(trig);
    Record(mover);

    // One entry per step. Step 1 is apart, step 2 enters, steps 3 and 4 stay, step 5 exits, and
    // step 6, still apart, must add nothing.
    const Vec3 script[] = {c.outside, c.inside, c.inside, c.inside, c.outside, c.outside};
    for (Vec3 p : script) {
        mover->transform().SetPosition(p);
        Frame();
    }
    EXPECT_EQ(LogOf("T"), (Strings{"T enter M@2", "T stay M@3", "T stay M@4", "T exit M@5"}));
    EXPECT_EQ(LogOf("M"), (Strings{"M enter T@2", "M stay T@3", "M stay T@4", "M exit T@5"}));
}

// Each inside and outside place lies 0.05 or about that on either side of the touching distance.
// For BoxSphere that is 1 + 0.25 = 1.25, tried at 1.2 and 1.3. The crossed capsules meet near a
// cap: the core line along x ends at 0.75, the other crosses at x = 0.8, so the distances are
// about 0.453 and 0.552 against radii summing to 0.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TriggerPairTest,
    ::testing::Values(
        PairCase{"SphereSphere", SphereShape(0.5f), SphereShape(0.5f), {0.95f, 0, 0}, {1.05f, 0, 0}},
        PairCase{"BoxBox", BoxShape({1, 1, 1}), BoxShape({1, 1, 1}), {0.95f, 0.2f, 0}, {1.05f, 0.2f, 0}},
        PairCase{"BoxSphere", BoxShape({2, 1, 1}), SphereShape(0.25f), {1.2f, 0, 0}, {1.3f, 0, 0}},
        PairCase{"CapsuleSphere", CapsuleShape(0.25f, 2, 1), SphereShape(0.25f), {0.45f, 0.7f, 0}, {0.55f, 0.7f, 0}},
        // Crossed capsules: along x at the origin, along z above it.
        PairCase{"CapsuleXCapsuleZ", CapsuleShape(0.25f, 2, 0), CapsuleShape(0.25f, 2, 2), {0.8f, 0.45f, 0},
                 {0.8f, 0.55f, 0}},
        PairCase{"BoxCapsule", BoxShape({1, 1, 1}), CapsuleShape(0.2f, 1, 1), {0, 0, 0.65f}, {0, 0, 0.75f}},
        PairCase{"KinematicMover", SphereShape(0.5f), SphereShape(0.5f), {0.95f, 0, 0}, {1.05f, 0, 0},
                 PairCase::Kinematic},
        // A non-kinematic body moved by the game's transform writes.
        PairCase{"DynamicMover", SphereShape(0.5f), BoxShape({1, 1, 1}), {0.95f, 0, 0}, {1.05f, 0, 0},
                 PairCase::Dynamic},
        PairCase{"TriggerOnKinematicBody", BoxShape({1, 1, 1}), SphereShape(0.5f), {0.95f, 0, 0}, {1.05f, 0, 0},
                 PairCase::KinematicTrigger}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

// Shapes whose bounding boxes overlap but whose surfaces stay apart.
struct NearMissCase {
    const char* name;
    ShapeDef trigger;
    Quat triggerRotation;
    ShapeDef other;
    Vec3 otherPosition;
};

class NearMissTest : public PhysicsFixture, public ::testing::WithParamInterface<NearMissCase> {};

TEST_P(NearMissTest, BoundingBoxOverlapAloneReportsNothing) {
    const NearMissCase& c = GetParam();
    GameObject* trig = Make("T", {0, 0, 0}, c.trigger, true);
    trig->transform().SetRotation(c.triggerRotation);
    // Both sides are triggers, so the pair is one that would report if it touched; silence can
    // then come only from the shapes being apart.
    GameObject* other = Make("O", c.otherPosition, c.other, true);
    Record(trig);
    Record(other);
    Frame(5);

    // This guards the test itself. If the boxes were apart on some axis, the pair could be
    // dismissed without comparing the real shapes, and the silence checked below would prove
    // nothing.
    Bounds a = trig->GetComponent<Collider>()->bounds(), b = other->GetComponent<Collider>()->bounds();
    for (int i = 0; i < 3; ++i) {
        ASSERT_LT(a.min()[i], b.max()[i]) << "bounds must overlap on axis " << i;
        ASSERT_LT(b.min()[i], a.max()[i]) << "bounds must overlap on axis " << i;
    }
    EXPECT_EQ(log, Strings{});
    // The count also catches a pair that is held as touching without any hook having been called.
    EXPECT_EQ(physics().touchingPairCount(), 0u);
}

// In TurnedBox the sphere's centre is about 0.849 from the origin along the diagonal, which leaves
// roughly 0.249 between the face at 0.5 and the sphere of radius 0.1. In CapsuleEnd the core line
// stops at y = 0.75, so the centres there are 0.6 apart while the radii sum to 0.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, NearMissTest,
    ::testing::Values(
        // Centres 1.04 apart, radii summing to 1.
        NearMissCase{"SpheresAtBoxCorners", SphereShape(0.5f), Quat::identity(), SphereShape(0.5f), {0.6f, 0.6f, 0.6f}},
        // A box turned 45 degrees: its bounding box reaches 0.707, its face only 0.5.
        NearMissCase{"TurnedBox", BoxShape({1, 1, 1}), Quat::Euler(0, 45, 0), SphereShape(0.1f), {0.6f, 0, 0.6f}},
        NearMissCase{"CapsuleEnd", CapsuleShape(0.25f, 2, 1), Quat::identity(), SphereShape(0.25f), {0.4f, 0.95f, 0.4f}}),
    [](const ::testing::TestParamInfo<NearMissCase>& info) { return std::string(info.param.name); });

// How a contact that is under way ends.
struct EndCase {
    const char* name;
    bool actOnTrigger;  // act on the trigger's side instead of the mover's
    enum Action { MoveAway, DisableCollider, Deactivate, DeactivateParent, Destroy, DestroyCollider } action;
    // False where the acted object itself is deactivated or destroyed. When just its collider
    // goes, the object is still active and hears the exit; the other side hears it in every case.
    bool actedSideHearsExit;
};

class ContactEndTest : public PhysicsFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ContactEndTest, ExitOnceToTheSidesStillListening) {
    const EndCase& c = GetParam();
    GameObject* root = t.Create("root");
    // The root becomes the parent of whichever side is acted on, so deactivating the root reaches
    // that side and leaves the other one active.
    GameObject* trig = Make("T", {0, 0, 0}, SphereShape(0.5f), true, c.actOnTrigger ? root : nullptr);
    GameObject* mover = Make("M", {0.5f, 0, 0}, SphereShape(0.5f), false, c.actOnTrigger ? nullptr : root);
    Record(trig);
    Record(mover);
    Frame(2);

    GameObject* acted = c.actOnTrigger ? trig : mover;
    // The names are copied before the action because a destroyed object can't be asked for its
    // name when the logs are compared.
    const std::string actedName = acted->name, otherName = c.actOnTrigger ? "M" : "T";
    switch (c.action) {
        case EndCase::MoveAway: acted->transform().SetPosition({0, 5, 0}); break;
        case EndCase::DisableCollider: acted->GetComponent<Collider>()->SetEnabled(false); break;
        case EndCase::Deactivate: acted->SetActive(false); break;
        case EndCase::DeactivateParent: root->SetActive(false); break;
        case EndCase::Destroy: t.world().Destroy(acted); break;
        case EndCase::DestroyCollider: t.world().Destroy(acted->GetComponent<Collider>()); break;
    }
    Frame(3);

    // A destroy waits for the end of the next frame, after its physics step.
    const bool destroy = c.action == EndCase::Destroy || c.action == EndCase::DestroyCollider;
    // Two steps have run before the action, so an ordinary ending exits in step 3. A destroyed
    // side is still there during step 3, which therefore logs one more stay, and the exit comes in
    // step 4.
    const int endStep = destroy ? 4 : 3;
    // For a destroyed mover, the trigger's list becomes enter@1, stay@2, stay@3, exit@4, and the
    // mover's own list is the same without the exit.
    auto expected = [&](const std::string& self, const std::string& other, bool hearsExit) {
        Strings s = {self + " enter " + other + "@1"};
        for (int step = 2; step < endStep; ++step) s.push_back(self + " stay " + other + "@" + std::to_string(step));
        if (hearsExit) s.push_back(self + " exit " + other + "@" + std::to_string(endStep));
        return s;
    };
    EXPECT_EQ(LogOf(otherName), expected(otherName, actedName, true));
    EXPECT_EQ(LogOf(actedName), expected(actedName, otherName, c.actedSideHearsExit));
    EXPECT_EQ(physics().touchingPairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ContactEndTest,
    ::testing::Values(EndCase{"MoverMovesAway", false, EndCase::MoveAway, true},
                      EndCase{"MoverColliderDisabled", false, EndCase::DisableCollider, true},
                      EndCase{"MoverDeactivated", false, EndCase::Deactivate, false},
                      EndCase{"MoverParentDeactivated", false, EndCase::DeactivateParent, false},
                      EndCase{"MoverDestroyed", false, EndCase::Destroy, false},
                      EndCase{"MoverColliderDestroyed", false, EndCase::DestroyCollider, true},
                      EndCase{"TriggerColliderDisabled", true, EndCase::DisableCollider, true},
                      EndCase{"TriggerDeactivated", true, EndCase::Deactivate, false},
                      EndCase{"TriggerDestroyed", true, EndCase::Destroy, false}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// Takes the other side out of the world from inside its own enter hook, the
// way a caught fish switches its collider off.
class Catcher : public Component {
    ENG_COMPONENT(Catcher)
public:
    // Has to be set before the first contact, since the hook writes through it without a check.
    std::vector<std::string>* log = nullptr;

protected:
    void OnTriggerEnter(Collider& other) override {
        // Logged before the collider is switched off, so the line marks the start of the catch,
        // ahead of anything the switch may cause.
        log->push_back("caught " + other.gameObject().name);
        other.SetEnabled(false);
    }
};

using TriggerDispatchTest = PhysicsFixture;

TEST_F(TriggerDispatchTest, ColliderDisabledInsideADispatchExitsNextStepAndCanComeBack) {
    // The range is created first, which makes it the older side of both pairs: its catch runs
    // before the caught object's own enter hook. That hook still arrives in the same step, and the
    // exit waits for the next one. The range has no recorder, so its only lines are the "caught"
    // ones.
    GameObject* range = Make("R", {0, 0, 0}, SphereShape(2), true);
    range->AddComponent<Catcher>()->log = &log;
    GameObject* a = Make("A", {1, 0, 0}, SphereShape(0.5f), false);
    GameObject* b = Make("B", {-1, 0, 0}, SphereShape(0.5f), false);
    Record(a);
    Record(b);
    Frame(3);
    // Both enter in step 1; A's collider goes while the pass is under way, B's too.
    EXPECT_EQ(log, (Strings{"caught A", "A enter R@1", "caught B", "B enter R@1", "A exit R@2", "B exit R@2"}));

    log.clear();
    // Nothing has moved, so the collider is inside the range as soon as it is back. Step 4 reports
    // a new enter, not a stay, and the catcher switches it off again.
    a->GetComponent<Collider>()->SetEnabled(true);
    Frame();
    EXPECT_EQ(log, (Strings{"caught A", "A enter R@4"}));
}

TEST_F(TriggerDispatchTest, PairsOfOneStepAreDeliveredInCreationOrder) {
    GameObject* t1 = Make("T", {0, 0, 0}, SphereShape(2), true);
    GameObject* c = Make("C", {5, 0, 0}, SphereShape(0.5f), false);
    GameObject* a = Make("A", {10, 0, 0}, SphereShape(0.5f), true);
    GameObject* b = Make("B", {15, 0, 0}, BoxShape({1, 1, 1}), false);
    // Recorders are attached, and the objects moved further down, in orders that differ from the
    // creation order T, C, A, B. The expected log can then be explained by creation alone.
    for (GameObject* o : {b, t1, a, c}) Record(o);
    Frame();
    // The first step ran with everything 5 units apart or more, so all the pairs under test begin
    // together in step 2.
    log.clear();
    for (GameObject* o : {b, a, c}) o->transform().SetPosition({0.5f, 0, 0});
    Frame();
    // Pairs by (older, newer): T-C, T-A, T-B, then the movers among themselves
    // (A is a trigger, so it touches C and B too), each told to the older side first.
    EXPECT_EQ(log, (Strings{"T enter C@2", "C enter T@2", "T enter A@2", "A enter T@2", "T enter B@2", "B enter T@2",
                            "C enter A@2", "A enter C@2", "A enter B@2", "B enter A@2"}));
}

TEST_F(TriggerDispatchTest, TriggerFollowsTheLossyScaleOfItsObject) {
    GameObject* parent = t.Create("P");
    GameObject* trig = Make("T", {0, 0, 0}, SphereShape(0.5f), true, parent);
    // The probe's near edge is at 1.4 - 0.1 = 1.3: beyond the plain radius of 0.5, within the
    // scaled radius of 1.5.
    GameObject* probe = Make("O", {1.4f, 0, 0}, SphereShape(0.1f), false);
    Record(probe);
    Frame();
    EXPECT_EQ(log, Strings{});
    parent->transform().SetLocalScale({3, 1, 1});  // sphere radius 0.5 * 3
    Frame();
    // A third under a parent scale of 3 brings the x scale back to 1 and the radius to 0.5, so the
    // contact ends though neither object was moved.
    trig->transform().SetLocalScale({1.0f / 3.0f, 1, 1});
    Frame();
    EXPECT_EQ(log, (Strings{"O enter T@2", "O exit T@3"}));
    EXPECT_NEAR(trig->GetComponent<Collider>()->bounds().size.x, 1.0f, 1e-5f);
}

TEST_F(TriggerDispatchTest, BoxTriggerTurnsAndShiftsWithItsObject) {
    GameObject* trig = Make("T", {0, 0, 0}, BoxShape({4, 0.5f, 0.5f}), true);
    trig->GetComponent<Collider>()->center = {0, 0, 1};
    // Before the turn the box ends at z = 1.25 and the probe begins at 2.4, so step 1 stays
    // silent.
    GameObject* probe = Make("O", {0, 0, 2.6f}, SphereShape(0.2f), false);
    Record(probe);
    Frame();
    trig->transform().SetRotation(Quat::Euler(0, 90, 0));  // the long side now along z, its centre at x = 1
    // The turned box covers z from -2 to 2 around x = 1. It takes both the turned sides and the
    // turned centre to reach this place: with either one left as it was, the box would miss the
    // probe.
    probe->transform().SetPosition({1, 0, 1.9f});
    Frame();
    EXPECT_EQ(log, (Strings{"O enter T@2"}));
}

TEST_F(TriggerDispatchTest, TriggerBelowABodyAlsoReportsToTheBodysObject) {
    t.world().BeginCreationBatch();
    GameObject* boat = t.Create("Boat");
    boat->AddComponent<Rigidbody>()->isKinematic = true;
    // The boat's own box is made before the range below it, which decides the order of the reports
    // in the second half of the test.
    AddShape(boat, BoxShape({1, 1, 1}), false);
    t.world().EndCreationBatch();
    GameObject* range = Make("Range", {0, 0, 3}, SphereShape(1), true, boat);
    GameObject* fish = Make("Fish", {0, 0, 3.5f}, CapsuleShape(0.1f, 0.5f, 2), true);
    Record(boat);
    Record(range);
    Frame();
    // A collider without a body on its own object belongs to the body of the parent, and that is
    // why the boat hears of the range's contacts too.
    EXPECT_EQ(range->GetComponent<Collider>()->attachedRigidbody(), boat->GetComponent<Rigidbody>());
    EXPECT_EQ(log, (Strings{"Range enter Fish@1", "Boat enter Fish@1"}));

    // Out of the range and onto the boat's own box: the box's pair is older.
    log.clear();
    // The fish now spans z from 0.35 to 0.85, across the box's face at 0.5 and clear of the range,
    // which begins at 2. The boat gets both an enter and an exit for the same fish because its two
    // colliders form separate pairs.
    fish->transform().SetPosition({0, 0, 0.6f});
    Frame();
    EXPECT_EQ(log, (Strings{"Boat enter Fish@2", "Range exit Fish@2", "Boat exit Fish@2"}));
}

TEST_F(TriggerDispatchTest, SwitchingABodyKinematicKeepsItsContactsGoing) {
    GameObject* dock = Make("D", {0, 0, 0}, BoxShape({4, 4, 4}), true);
    GameObject* ship = Make("S", {0.5f, 0, 0}, BoxShape({1, 1, 1}), false);
    auto* rb = ship->AddComponent<Rigidbody>();
    rb->useGravity = false;
    Record(dock);
    for (int i = 0; i < 4; ++i) {
        // Kinematic in the first and third step, free in the second and fourth. A switch that
        // dropped and rebuilt the pair would show up as an extra exit or enter.
        rb->isKinematic = i % 2 == 0;
        Frame();
    }
    EXPECT_EQ(log, (Strings{"D enter S@1", "D stay S@2", "D stay S@3", "D stay S@4"}));
}

TEST_F(TriggerDispatchTest, SolidsTouchingEachOtherReportNothing) {
    Make("G", {0, 0, 0}, BoxShape({10, 1, 10}), false);
    // The box's underside is at 0.4 and the ground's top at 0.5, so the two overlap from the first
    // step on.
    GameObject* box = Make("B", {0, 0.9f, 0}, BoxShape({1, 1, 1}), false);
    box->AddComponent<Rigidbody>();
    Record(box);
    Frame(20);
    EXPECT_EQ(log, Strings{});
}

TEST_F(TriggerDispatchTest, ColliderTurnedIntoATriggerStartsAndStopsReporting) {
    GameObject* a = Make("A", {0, 0, 0}, BoxShape({1, 1, 1}), false);
    GameObject* b = Make("B", {0.5f, 0, 0}, SphereShape(0.5f), false);
    Record(b);
    Frame();
    // The pair already overlaps and nothing moves from here on; the flag alone starts the contact
    // in step 2 and ends it in step 4.
    a->GetComponent<Collider>()->isTrigger = true;
    Frame(2);
    a->GetComponent<Collider>()->isTrigger = false;
    Frame();
    EXPECT_EQ(log, (Strings{"B enter A@2", "B stay A@3", "B exit A@4"}));
}

TEST_F(TriggerDispatchTest, IgnoredLayersDoNotTouch) {
    const int fishLayer = LayerMask::NameToLayer("Fish");
    physics().IgnoreLayerCollision(fishLayer, fishLayer);
    GameObject* range = Make("R", {0, 0, 0}, SphereShape(1), true);
    GameObject* f1 = Make("F1", {0.2f, 0, 0}, SphereShape(0.3f), true);
    GameObject* f2 = Make("F2", {0.4f, 0, 0}, SphereShape(0.3f), true);
    // Set before the first step, so the two fish never count as touching under the layer they were
    // made with.
    f1->layer = f2->layer = fishLayer;
    Record(f1);
    Frame();
    EXPECT_EQ(log, (Strings{"F1 enter R@1"}));

    // Lifting the rule is enough for the overlapping fish to meet in the next step. The stay with
    // R comes first because R is older than both fish.
    physics().IgnoreLayerCollision(fishLayer, fishLayer, false);
    Frame();
    EXPECT_EQ(log, (Strings{"F1 enter R@1", "F1 stay R@2", "F1 enter F2@2"}));
    (void)range;
}

// A school's fish: triggers on a layer set to ignore itself. They never meet
// each other, but must meet everything else exactly as any trigger does:
// a range on another layer, a second layer of self-ignoring triggers, a
// kinematic body and a static solid; and not a layer they ignore.
class FishTriggerTest : public PhysicsFixture {
protected:
    void SetUp() override {
        physics().IgnoreLayerCollision(fish, fish);
        physics().IgnoreLayerCollision(bait, bait);
        // A single call covers the pair in both directions: the fish are older than the shunned
        // object in the test below, and neither reports the other.
        physics().IgnoreLayerCollision(fish, shunned);
    }
    // Hands the object back so that it can wrap Make; the layer is then in place before the first
    // step.
    GameObject* On(int layer, GameObject* o) {
        o->layer = layer;
        return o;
    }
    // Filled in when the fixture is constructed, which comes before SetUp uses them.
    const int fish = LayerMask::NameToLayer("Fish");
    const int bait = 12;
    const int shunned = 13;
};

TEST_F(FishTriggerTest, FishMeetEveryLayerButTheirOwnAndTheOnesTheyIgnore) {
    GameObject* f1 = On(fish, Make("F1", {0, 0, 0}, SphereShape(0.3f), true));
    GameObject* f2 = On(fish, Make("F2", {0.3f, 0, 0}, SphereShape(0.3f), true));
    GameObject* range = On(LayerMask::NameToLayer("Trigger"), Make("R", {5, 0, 0}, SphereShape(0.5f), true));
    On(bait, Make("B", {-0.3f, 0, 0}, SphereShape(0.2f), true));  // touches F1 only
    t.world().BeginCreationBatch();
    GameObject* keel = t.Create("K");  // over both fish
    keel->transform().SetPosition({0.15f, 0.45f, 0});
    AddShape(keel, BoxShape({1, 0.4f, 1}), false);
    keel->AddComponent<Rigidbody>()->isKinematic = true;
    t.world().EndCreationBatch();
    // The block's top is at y = -0.25, within F2's radius of 0.3. Its nearest edge to F1 is about
    // 0.32 away, just out of reach.
    Make("W", {0.3f, -0.45f, 0}, BoxShape({0.2f, 0.4f, 0.2f}), false);  // under F2 only
    On(shunned, Make("X", {0, 0, 0}, SphereShape(2), true));
    Record(f1);
    Record(f2);

    // In the middle step the range is about 0.52 from each fish, with radii summing to 0.8; in the
    // others it is far away. R was created before B and K, so its lines come first in steps 2 and
    // 3.
    for (Vec3 p : {Vec3{5, 0, 0}, Vec3{0.15f, 0, 0.5f}, Vec3{5, 0, 0}}) {
        range->transform().SetPosition(p);
        Frame();
    }
    EXPECT_EQ(LogOf("F1"), (Strings{"F1 enter B@1", "F1 enter K@1", "F1 enter R@2", "F1 stay B@2", "F1 stay K@2",
                                    "F1 exit R@3", "F1 stay B@3", "F1 stay K@3"}));
    EXPECT_EQ(LogOf("F2"), (Strings{"F2 enter K@1", "F2 enter W@1", "F2 enter R@2", "F2 stay K@2", "F2 stay W@2",
                                    "F2 exit R@3", "F2 stay K@3", "F2 stay W@3"}));
}

TEST_F(FishTriggerTest, AFishLeavingTheLayerMeetsTheSchoolUntilItReturns) {
    GameObject* f1 = On(fish, Make("F1", {0, 0, 0}, SphereShape(0.3f), true));
    GameObject* f2 = On(fish, Make("F2", {0.3f, 0, 0}, SphereShape(0.3f), true));
    On(fish, Make("F3", {-0.3f, 0, 0}, SphereShape(0.3f), true));
    Record(f1);
    Frame();
    // F2 overlaps F1 all along, so the layer change alone makes them meet. F3 overlaps F1 too but
    // keeps its layer, and its absence from the log shows that the rest of the school is still
    // ignored.
    f2->layer = 0;
    Frame(2);
    f2->layer = fish;
    Frame();
    EXPECT_EQ(log, (Strings{"F1 enter F2@2", "F1 stay F2@3", "F1 exit F2@4"}));
}

TEST_F(FishTriggerTest, ASchoolThatStopsIgnoringItselfMeetsItselfAndTheRangeAsBefore) {
    GameObject* f1 = On(fish, Make("F1", {0, 0, 0}, SphereShape(0.3f), true));
    On(fish, Make("F2", {0.3f, 0, 0}, SphereShape(0.3f), true));
    Make("R", {0, 0.5f, 0}, SphereShape(0.5f), true);
    Record(f1);
    Frame();
    // The range's contact must run through both changes of the rule without a break: enter in step
    // 1, then stay in steps 2 and 3. F2 is older than R, so its lines come first.
    physics().IgnoreLayerCollision(fish, fish, false);
    Frame();
    physics().IgnoreLayerCollision(fish, fish);
    Frame();
    EXPECT_EQ(log, (Strings{"F1 enter R@1", "F1 enter F2@2", "F1 stay R@2", "F1 exit F2@3", "F1 stay R@3"}));
}

}  // namespace
