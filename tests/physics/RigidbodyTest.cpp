/*
 * Steps a small physics world and checks how rigid bodies move when held kinematic, left free,
 * pushed, dropped, placed by hand or disabled. Each test builds its objects, calls Frame to
 * advance whole steps, then compares positions and velocities with values worked out by hand.
 * Those values take one step to last dt, 0.02 seconds, so dt has to match the step of the fixture.
 */
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"

using namespace eng;
using physicstest::BoxShape;
using physicstest::PhysicsFixture;
using physicstest::SphereShape;

namespace {

class RigidbodyTest : public PhysicsFixture {
protected:
    Rigidbody* Body(const char* name, Vec3 pos, bool kinematic, bool gravity, float mass = 1) {
        // The batch spans the whole setup, so place, shape and body settings are all filled in by
        // the time it ends.
        t.world().BeginCreationBatch();
        GameObject* o = t.Create(name);
        o->transform().SetPosition(pos);
        AddShape(o, SphereShape(0.5f), false);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->useGravity = gravity;
        rb->mass = mass;
        t.world().EndCreationBatch();
        return rb;
    }
    static constexpr float dt = 0.02f;
};

TEST_F(RigidbodyTest, KinematicBodyHoldsItsPlaceWhileAFreeBodyFollowsItsVelocity) {
    Rigidbody* held = Body("K", {0, 0, 0}, true, true);
    Rigidbody* free = Body("D", {0, 0, 5}, false, false);
    held->SetVelocity({2, 0, 0});
    free->SetVelocity({2, 0, 0});
    Frame(10);
    EXPECT_EQ(held->transform().position(), Vec3(0, 0, 0));
    EXPECT_NEAR(free->transform().position().x, 2 * dt * 10, 1e-4f);
    EXPECT_NEAR(free->velocity().x, 2, 1e-5f);

    // The kinematic body goes where its transform is put, and reports that motion.
    held->transform().SetPosition({0.1f, 0, 0});
    Frame();
    EXPECT_NEAR(held->position().x, 0.1f, 1e-6f);
    // Moving 0.1 in one step of 0.02 s reads as speed 5; the 2 given to SetVelocity plays no part.
    EXPECT_NEAR(held->velocity().x, 0.1f / dt, 1e-2f);
    // Once it stops being kinematic it falls.
    held->isKinematic = false;
    Frame(5);
    EXPECT_LT(held->transform().position().y, -0.01f);
}

TEST_F(RigidbodyTest, ImpulseChangesVelocityByImpulseOverMassThenGravityPullsItDown) {
    Rigidbody* rb = Body("B", {0, 10, 0}, false, true, 2);
    Frame();
    const float y0 = rb->transform().position().y;
    const float v0 = rb->velocity().y;
    rb->AddForce({0, 10, 0}, ForceMode::Impulse);
    // The impulse shows at once, before any step: 10 over mass 2 adds 5.
    EXPECT_NEAR(rb->velocity().y, v0 + 5, 1e-5f);

    Frame();
    const float v1 = v0 + 5 - 9.81f * dt;
    EXPECT_NEAR(rb->velocity().y, v1, 1e-4f);
    // Gravity changes the velocity first and the step then moves by the new value, v1 * dt, not by
    // v0 + 5.
    EXPECT_NEAR(rb->transform().position().y, y0 + v1 * dt, 1e-4f);

    Frame(50);
    EXPECT_NEAR(rb->velocity().y, v1 - 9.81f * dt * 50, 1e-3f);
    EXPECT_LT(rb->transform().position().y, y0);
}

TEST_F(RigidbodyTest, FallingBoxComesToRestOnTheGround) {
    Make("Ground", {0, -0.5f, 0}, BoxShape({20, 1, 20}), false);
    GameObject* box = Make("Box", {0, 3, 0}, BoxShape({1, 1, 1}), false);
    auto* rb = box->AddComponent<Rigidbody>();
    Frame(150);
    // The ground's top is at -0.5 + 0.5 = 0, so a unit box rests with its centre at 0.5.
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb->velocity().magnitude(), 0, 0.05f);
}

TEST_F(RigidbodyTest, MovingTheObjectOfAFreeBodyPlacesItAndKeepsItsVelocity) {
    Rigidbody* rb = Body("B", {0, 0, 0}, false, false);
    rb->freezeRotation = true;
    rb->SetVelocity({1, 0, 0});
    rb->SetAngularVelocity({0, 3, 0});
    Frame(5);
    const Quat turned = Quat::Euler(0, 30, 0);
    rb->transform().SetPositionAndRotation({0, 5, 0}, turned);
    Frame();
    // One step at speed 1 from the new x = 0 gives 0.02; what the first five steps covered is
    // gone.
    EXPECT_NEAR(rb->transform().position().x, dt, 1e-5f);
    EXPECT_NEAR(rb->transform().position().y, 5, 1e-5f);
    EXPECT_EQ(rb->transform().rotation(), turned) << "a body that may not turn keeps the game's rotation";
    EXPECT_NEAR(rb->velocity().x, 1, 1e-5f);
}

TEST_F(RigidbodyTest, DisabledBodyLeavesItsCollidersAsStaticShapes) {
    Rigidbody* rb = Body("B", {0, 0, 0}, false, true);
    Frame(5);
    EXPECT_LT(rb->transform().position().y, 0);
    rb->SetEnabled(false);
    const Vec3 p = rb->transform().position();
    Frame(5);
    EXPECT_EQ(rb->transform().position(), p);
    EXPECT_EQ(rb->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    RaycastHit hit;
    // The ray starts 3 above the centre and meets the sphere of radius 0.5 after 2.5 of its 5
    // units.
    ASSERT_TRUE(physics().Raycast(p + Vec3(0, 3, 0), {0, -1, 0}, 5, hit));
    EXPECT_EQ(hit.collider.get(), rb->GetComponent<Collider>());
}

}  // namespace
