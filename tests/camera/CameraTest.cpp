// The brain's choice of virtual camera and its blends, and the camera's
// projections between world and screen.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "support/TestWorld.h"

using eng::Camera;
using eng::CameraBlendDefinition;
using eng::CameraBrain;
using eng::Quat;
using eng::Vec3;
using eng::VirtualCamera;

namespace {

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance. Callers
// widen it where blending or projection adds rounding.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Puts a camera and its brain on one object, with two virtual cameras to choose from. They differ
// in position, rotation and field of view, so a wrong choice shows in each of these.
class CameraBrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* main = t.Create("Main Camera");
        main->tag = "MainCamera";
        camera = t.Add<Camera>(main);
        brain = t.Add<CameraBrain>(main);
        // The order matters: b is created after a and so is enabled last, which decides ties. At
        // the start a wins by priority, 1 against 0.
        a = MakeVirtual("Character Camera", {0, 10, -10}, Quat::Euler(45, 0, 0), 60, 1);
        b = MakeVirtual("Ship Camera", {20, 6, 4}, Quat::Euler(30, 90, 0), 40, 0);
    }

    VirtualCamera* MakeVirtual(const char* name, Vec3 at, Quat rotation, float fov, int priority) {
        auto* o = t.Create(name);
        o->transform().SetPositionAndRotation(at, rotation);
        auto* v = t.Add<VirtualCamera>(o);
        v->fieldOfView = fov;
        v->priority = priority;
        return v;
    }

    // Reads the real camera, which the brain moves during a step, not the virtual one it copies
    // from.
    Vec3 CameraPosition() const { return camera->transform().position(); }

    testsupport::TestWorld t;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* a = nullptr;
    VirtualCamera* b = nullptr;
};

TEST_F(CameraBrainTest, CutLandsAtOnceAndTiesGoToTheLastEnabled) {
    brain->defaultBlend = CameraBlendDefinition::Cut();
    t.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    // Exact equality is meant: a cut takes over the values as they are, with no interpolation to
    // round them.
    EXPECT_EQ(CameraPosition(), a->transform().position());

    a->priority = 0;
    b->priority = 1;
    t.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CameraPosition(), b->transform().position());
    EXPECT_EQ(camera->transform().rotation(), b->transform().rotation());
    EXPECT_EQ(camera->fieldOfView, 40.0f);

    // Equal priorities: the one enabled last is live.
    a->priority = 1;
    // Both priorities are now 1. Switching a off and on again below makes it the last enabled, and
    // so the live one.
    t.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    a->SetEnabled(false);
    a->SetEnabled(true);
    t.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_EQ(CameraPosition(), a->transform().position());
}

TEST_F(CameraBrainTest, EaseInOutIsHalfwayAtHalfTimeAndArrivesAtTheEnd) {
    // Even with a blend set, the first live camera is cut to.
    brain->defaultBlend = CameraBlendDefinition::EaseInOut(1.0f);
    t.Step();
    EXPECT_EQ(CameraPosition(), a->transform().position());

    // Copied before the priorities change, so the expected points are worked out from fixed ends.
    const Vec3 from = a->transform().position(), to = b->transform().position();
    a->priority = 0;
    b->priority = 1;
    // Frames of 0.025 s: ten make a quarter of the blend.
    t.Step(0.025f, 10);
    EXPECT_TRUE(brain->IsBlending());
    // Smoothstep, not linear: a quarter of the time covers 15.625% of the way.
    ExpectNear(CameraPosition(), Vec3::Lerp(from, to, 0.15625f), 1e-3f);
    // Ten more frames reach 0.5 s, where 3t² - 2t³ is exactly 0.5; at 0.25 s it was 0.1875 -
    // 0.03125 = 0.15625, which put x at 3.125 on its way from 0 to 20. The field of view is
    // halfway too, 50 between 60 and 40.
    t.Step(0.025f, 10);
    ExpectNear(CameraPosition(), Vec3::Lerp(from, to, 0.5f), 1e-3f);
    EXPECT_NEAR(camera->fieldOfView, 50.0f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(camera->transform().rotation(),
                            Quat::Slerp(a->transform().rotation(), b->transform().rotation(), 0.5f)),
                0.0f, 0.05f);
    // 39 frames make 0.975 s, just short of the end; the 40th reaches 1 s and finishes the blend.
    t.Step(0.025f, 19);
    EXPECT_TRUE(brain->IsBlending());
    t.Step(0.025f);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(CameraPosition(), to);
    EXPECT_NEAR(camera->fieldOfView, 40.0f, 1e-4f);

    // Field of view written by game code every frame reaches the camera.
    b->fieldOfView = 55.0f;
    t.Step();
    EXPECT_EQ(camera->fieldOfView, 55.0f);
}

TEST_F(CameraBrainTest, FollowAndLookAtTrackTheirTargets) {
    auto* boat = t.Create("Boat");
    b->follow = boat;
    b->followOffset = {0, 8, -6};
    b->lookAt = boat;
    b->priority = 5;
    brain->defaultBlend = CameraBlendDefinition::Cut();

    boat->transform().SetPosition({3, 0, 7});
    t.Step();
    // The boat's position plus the offset: (3, 0, 7) + (0, 8, -6) = (3, 8, 1). Looking back at the
    // boat from there gives the direction (0, -8, 6).
    ExpectNear(CameraPosition(), {3, 8, 1});
    ExpectNear(camera->transform().forward(), Vec3{0, -8, 6}.normalized());
    boat->transform().SetPosition({-4, 0, 2});
    t.Step();
    ExpectNear(CameraPosition(), {-4, 8, -4});
    // The virtual camera's own transform is moved as well, not just the real camera's.
    ExpectNear(b->transform().position(), {-4, 8, -4});
}

TEST(CameraTest, WorldAndScreenRoundTrip) {
    testsupport::TestWorld t;
    auto* o = t.Create("Camera");
    auto* cam = t.Add<Camera>(o);
    o->transform().SetPositionAndRotation({2, 12, -9}, Quat::Euler(50, 20, 0));
    ASSERT_EQ(cam->pixelWidth(), 540);
    ASSERT_EQ(cam->pixelHeight(), 960);

    // Straight ahead lands in the middle; the top of the frustum on the top row.
    const Vec3 ahead = o->transform().position() + o->transform().forward() * 10;
    // Screen x and y are pixels, with y counted upwards from the bottom, and z is the distance
    // along the view direction in world units.
    ExpectNear(cam->WorldToScreenPoint(ahead), {270, 480, 10}, 1e-3f);
    // Half of a 60 degree vertical field of view is 30 degrees, so at a distance of 10 the top
    // edge lies 10 * tan 30° = 5.77 above the centre line.
    const float up = 10 * std::tan(30.0f * eng::MathUtil::Deg2Rad);
    ExpectNear(cam->WorldToScreenPoint(ahead + o->transform().up() * up), {270, 960, 10}, 1e-2f);
    EXPECT_LT(cam->WorldToScreenPoint(o->transform().position() - o->transform().forward()).z, 0) << "behind";

    // Works out the same pixels from the matrices, so the two ways must agree: clip coordinates
    // run from -1 to 1, and x = 0 maps to (0 + 1) * 0.5 * 540 = 270.
    const eng::Mat4 viewProj = cam->ProjectionMatrix() * cam->ViewMatrix();
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{5, 1, 3}, Vec3{-7, 0, 12}, Vec3{2, 4, 0}}) {
        SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y << ", " << p.z);
        const Vec3 screen = cam->WorldToScreenPoint(p);
        ExpectNear(cam->ScreenToWorldPoint(screen), p, 1e-3f);
        const Vec3 ndc = viewProj.MultiplyPoint(p);
        EXPECT_NEAR((ndc.x + 1) * 0.5f * 540, screen.x, 0.05f);
        EXPECT_NEAR((ndc.y + 1) * 0.5f * 960, screen.y, 0.05f);
    }

    // Twice the size in both directions keeps the shape, so the centre moves to (540, 960) while
    // the depth stays 10.
    cam->SetViewportSize(1080, 1920);
    ExpectNear(cam->WorldToScreenPoint(ahead), {540, 960, 10}, 1e-3f);
}

TEST(CameraTest, MainPrefersTheTaggedCamera) {
    testsupport::TestWorld t;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* first = t.Add<Camera>(t.Create("Overlay"));
    EXPECT_EQ(Camera::main(), first);
    auto* o = t.Create("Main Camera");
    o->tag = "MainCamera";
    auto* tagged = t.Add<Camera>(o);
    EXPECT_EQ(Camera::main(), tagged);
    // A disabled camera is passed over even with the tag, and the untagged one that is still
    // enabled takes its place.
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
}

}  // namespace
