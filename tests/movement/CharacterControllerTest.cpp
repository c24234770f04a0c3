// The walking character: velocity and animation speed from the stick, and
// the ground ray that refuses steps off walkable ground.
#include <gtest/gtest.h>

#include <algorithm>

#include "MovementScene.h"
#include "platform/storage/SettingsStore.h"

namespace movementtest {
namespace {

using eng::Vec3;
using game::CharacterMovement;

float SpeedParameter(const MovementScene& s) { return s.animator->GetFloat("Speed"); }

TEST(CharacterWalking, VelocityAndAnimationFollowTheStickOnGround) {
    MovementScene s;  // speed 4
    s.PlaceCharacter({3, 0, -12});
    s.Start();
    ASSERT_TRUE(s.character->active);

    struct Row {
        float x, y;
        Vec3 velocity;
        float animation;
        CharacterMovement movement;
    } rows[] = {
        {0, 1, {0, 0, 4}, 1, CharacterMovement::Moving},
        {0.3f, 0.4f, {1.2f, 0, 1.6f}, 0.5f, CharacterMovement::Moving},
        {0, 0, {0, 0, 0}, 0, CharacterMovement::NotMoving},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "stick " << r.x << ", " << r.y);
        s.Stick(r.x, r.y);
        s.Step();
        const Vec3 v = s.characterBody->velocity();
        EXPECT_NEAR(v.x, r.velocity.x, 1e-4f);
        EXPECT_NEAR(v.y, 0.0f, 1e-4f);
        EXPECT_NEAR(v.z, r.velocity.z, 1e-4f);
        EXPECT_NEAR(SpeedParameter(s), r.animation, 1e-5f);
        EXPECT_EQ(s.character->movement, r.movement);
        EXPECT_TRUE(s.character->inArae);
    }
}

TEST(CharacterWalking, WalkingOffTheShoreIsRefused) {
    MovementScene s;
    // Toward the shore at z = 0, clear of the dock's boarding volume.
    s.PlaceCharacter({3, 0, -1});
    s.Start();
    s.Stick(0, 1);

    float furthest = -1;
    int refused = 0;
    for (int i = 0; i < 50; ++i) {
        s.Step();
        furthest = std::max(furthest, s.character->transform().position().z);
        if (!s.character->inArae) {
            ++refused;
            EXPECT_EQ(SpeedParameter(s), 0.0f);
        }
    }
    EXPECT_GT(refused, 0);
    // At most one step's walk (4 x 0.02) past the last grounded spot.
    EXPECT_LT(furthest, 0.08f + 0.09f);
    EXPECT_LE(s.character->lastAreaPos.z, 0.0f + 0.09f);
}

TEST(CharacterWalking, GroundFurtherThanTwoUnitsBelowTheRayIsNotFound) {
    struct Row {
        float height;  // ground top at 0, the ray starts 0.5 above
        bool grounded;
    } rows[] = {{1.4f, true}, {2.0f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "height " << r.height);
        MovementScene s;
        s.PlaceCharacter({3, r.height, -12});
        s.Start();  // its physics step is the first ground check
        EXPECT_EQ(s.character->inArae, r.grounded);
        // No ground ever found: back to the origin.
        const Vec3 expected = r.grounded ? Vec3{3, r.height, -12} : Vec3{0, 0, 0};
        const Vec3 p = s.character->transform().position();
        EXPECT_NEAR(p.x, expected.x, 1e-4f);
        EXPECT_NEAR(p.y, expected.y, 1e-4f);
        EXPECT_NEAR(p.z, expected.z, 1e-4f);
    }
}

}  // namespace
}  // namespace movementtest
