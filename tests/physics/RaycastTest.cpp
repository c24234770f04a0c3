/*
 * Casts rays into small scenes and checks which collider is reported, at what distance, and what a
 * ray passes through: other layers, triggers unless asked for, disabled colliders and a shape it
 * starts in. Objects come from the shared fixture, which puts a collider into the world at once,
 * so many casts need no step first. Moving or resizing an existing shape, by contrast, shows only
 * after a sync or a frame, and the tests rely on that order.
 */
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"

using namespace eng;
using physicstest::BoxShape;
using physicstest::PhysicsFixture;
using physicstest::SphereShape;

namespace {

using RaycastTest = PhysicsFixture;

class GroundFixture : public PhysicsFixture {
protected:
    // Ground whose top face lies `depth` below the origin.
    GameObject* Ground(const char* name, float depth, const char* layer = "Ground") {
        // The box is 1 high, so its centre sits half a unit under the top face: depth 1.5 gives
        // centre y = -2 and top y = -1.5.
        GameObject* g = Make(name, {0, -depth - 0.5f, 0}, BoxShape({20, 1, 20}), false);
        // Set after the object is already in the world. The tests cast straight afterwards, so the
        // query has to go by the layer the object has now.
        g->layer = LayerMask::NameToLayer(layer);
        return g;
    }
    const uint32_t ground = LayerMask::GetMask({"Ground"});
};

TEST_F(GroundFixture, ADownRayOfTwoUnitsFindsGroundAtOneAndAHalfButNotAtTwoAndAHalf) {
    struct Case {
        float depth;
        bool hit;
    };
    // The last case lies just within the ray's length of 2.
    for (Case c : {Case{1.5f, true}, Case{2.5f, false}, Case{1.999f, true}}) {
        SCOPED_TRACE(c.depth);
        GameObject* g = Ground("G", c.depth);
        RaycastHit hit;
        ASSERT_EQ(Physics::Raycast({0, 0, 0}, {0, -1, 0}, 2.0f, hit, ground), c.hit);
        if (c.hit) {
            EXPECT_NEAR(hit.distance, c.depth, 1e-4f);
            EXPECT_NEAR(hit.point.y, -c.depth, 1e-4f);
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
            EXPECT_EQ(hit.collider.get(), g->GetComponent<Collider>());
        }
        // The old ground must be gone before the next round: left in place, the one at 1.5 would
        // be hit in the case that expects a miss at 2.5.
        t.world().Destroy(g);
        Frame();
    }
}

TEST_F(GroundFixture, LayersOutsideTheMaskAndTriggersAreSeenThrough) {
    GameObject* water = Ground("Water", 0.5f, "Water");
    GameObject* land = Ground("Land", 1.5f);
    // The sphere spans y = -0.3 to -0.1, so the ray starts above it and meets it before the water
    // at -0.5 and the land at -1.5.
    GameObject* zone = Make("Zone", {0, -0.2f, 0}, SphereShape(0.1f), true);
    zone->layer = LayerMask::NameToLayer("Ground");
    RaycastHit hit;

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, -1, 0}, 2.0f, hit, ground));
    EXPECT_EQ(hit.collider.get(), land->GetComponent<Collider>());
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, -1, 0}, 2.0f, hit, ground, true));
    EXPECT_EQ(hit.collider.get(), zone->GetComponent<Collider>());
    // Without a mask the water counts and is nearest among the solid shapes; the zone, though
    // closer, is still skipped as a trigger.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, -1, 0}, 2.0f, hit));
    EXPECT_EQ(hit.collider.get(), water->GetComponent<Collider>());
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, -1, 0}, 2.0f, LayerMask::GetMask("Fish")));

    // Disabling takes effect without a frame. What remains under the ray is water, outside the
    // mask, and a trigger.
    land->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, -1, 0}, 2.0f, ground));
}

TEST_F(RaycastTest, ARayStartingInsideAShapeDoesNotHitIt) {
    // The top face is at y = -1, below the lowest body tried (the capsule reaches -0.8), so the
    // ray leaves the body before it meets the floor at distance 1.
    GameObject* floor = Make("Floor", {0, -1.5f, 0}, BoxShape({4, 1, 4}), false);
    for (const physicstest::ShapeDef& body :
         {SphereShape(0.5f), BoxShape({1, 1, 1}), physicstest::CapsuleShape(0.3f, 1.6f, 1)}) {
        GameObject* player = Make("Player", {0, 0, 0}, body, false);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, -1, 0}, 2.0f, hit));
        EXPECT_EQ(hit.collider.get(), floor->GetComponent<Collider>()) << body.kind;
        EXPECT_NEAR(hit.distance, 1.0f, 1e-4f);
        t.world().Destroy(player);
        Frame();
    }
}

TEST_F(RaycastTest, ReportsWhichColliderOfABodyWasHit) {
    t.world().BeginCreationBatch();
    GameObject* boat = t.Create("Boat");
    boat->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* bow = t.Create("Bow", boat);
    bow->transform().SetLocalPosition({0, 0, 2});
    GameObject* stern = t.Create("Stern", boat);
    stern->transform().SetLocalPosition({0, 0, -2});
    auto* bowBox = bow->AddComponent<BoxCollider>();
    auto* sternBox = stern->AddComponent<BoxCollider>();
    t.world().EndCreationBatch();
    Frame();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, -2}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider.get(), sternBox);
    EXPECT_EQ(sternBox->attachedRigidbody(), boat->GetComponent<Rigidbody>());
    // Taking the first child out moves the last one into its place.
    bowBox->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 5, -2}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider.get(), sternBox);
    EXPECT_FALSE(Physics::Raycast({0, 5, 2}, {0, -1, 0}, 10, hit));

    // A body's collider that grows is rebuilt within the body at the next step.
    EXPECT_FALSE(Physics::Raycast({0, 5, -3}, {0, -1, 0}, 10, hit));
    // Length 3 about z = -2 covers z = -3.5 to -0.5, which takes in the ray at -3 that missed
    // before.
    sternBox->size = {1, 1, 3};
    Frame();
    ASSERT_TRUE(Physics::Raycast({0, 5, -3}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider.get(), sternBox);
}

TEST_F(RaycastTest, SeesShapesWhereTheLastStepPutThem) {
    GameObject* wall = Make("Wall", {0, 0, 3}, BoxShape({4, 4, 1}), false);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 5));
    // Moving the transform alone leaves the physics shape behind, so the next cast still hits at
    // the old place until SyncTransforms.
    wall->transform().SetPosition({10, 0, 3});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 5));
    physics().SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 5));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 5)) << "no direction";
}

TEST_F(RaycastTest, FishOnALayerIgnoringItselfAreHitWithTriggersOnly) {
    const int fish = LayerMask::NameToLayer("Fish");
    // Ignoring a layer pair concerns contacts between shapes; the casts below must find the fish
    // regardless.
    physics().IgnoreLayerCollision(fish, fish);
    GameObject* near = Make("Near", {0, 0, 2}, SphereShape(0.5f), true);
    GameObject* far = Make("Far", {0, 0, 4}, SphereShape(0.5f), true);
    near->layer = far->layer = fish;
    GameObject* wall = Make("Wall", {0, 0, 6}, BoxShape({2, 2, 0.2f}), false);
    Frame();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, hit, LayerMask::kEverything, true));
    EXPECT_EQ(hit.collider.get(), near->GetComponent<Collider>());
    // Centre at 2 less radius 0.5.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    // Starts in the gap between the two fish, past the near one's end at 2.5 and before the far
    // one's start at 3.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 3}, {0, 0, 1}, 10.0f, hit, LayerMask::kEverything, true));
    EXPECT_EQ(hit.collider.get(), far->GetComponent<Collider>());
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, hit));
    EXPECT_EQ(hit.collider.get(), wall->GetComponent<Collider>());
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, hit, LayerMask::GetMask("Ground"), true));
}

}  // namespace
