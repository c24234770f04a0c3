// The floating joystick: where a press takes, the dead zone and its rescale,
// release, the keyboard, and which events count.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "InputTestEvents.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "support/TestWorld.h"

using eng::Input;
using eng::Joystick;
using eng::Vec2;
using namespace inputtest;

namespace {

// Screen 540 x 960 (the default); handle range 0.15 of 540 = 81 px.
constexpr float kRange = 81.0f;
constexpr float kW = 540.0f, kH = 960.0f;

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override { stick = t.Add<Joystick>(t.Create("Joystick")); }

    void Send(const SDL_Event& e) { Input::HandleEvent(e); }
    // A finger lands at `at` (normalised) and drags by (dx, dy) pixels.
    void Drag(Vec2 at, float dx, float dy, int64_t finger = 7) {
        Send(Finger(SDL_FINGERDOWN, finger, at.x, at.y));
        Send(Finger(SDL_FINGERMOTION, finger, at.x + dx / kW, at.y + dy / kH));
        t.Step();
    }

    testsupport::TestWorld t;
    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, DragGivesTheDeadZonedDirection) {
    struct Case {
        const char* name;
        float dx, dy;  // pixels, screen y down
        Vec2 expected;
    };
    const Case cases[] = {
        {"inside the dead zone", 0.08f * kRange, 0, {0, 0}},
        {"just past the dead zone grows from 0", 0.55f * kRange, 0, {0.5f, 0}},
        {"upward drag is +y", 0, -0.55f * kRange, {0, 0.5f}},
        {"far drag is capped at length 1", -300, 0, {-1, 0}},
        {"far diagonal", 400, 400, {0.70710677f, -0.70710677f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drag({0.5f, 0.7f}, c.dx, c.dy);
        Vec2 d = stick->Direction();
        EXPECT_NEAR(d.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(d.y, c.expected.y, 1e-4f);
        EXPECT_LE(d.magnitude(), 1.0f);
        if (c.expected == Vec2{0, 0}) {
            EXPECT_EQ(d, Vec2(0, 0));
        }
        Send(Finger(SDL_FINGERUP, 7, 0.5f, 0.7f));
        t.Step();
    }
}

TEST_F(JoystickTest, ReleaseGivesExactlyZero) {
    Drag({0.3f, 0.8f}, 37, -23);
    ASSERT_NE(stick->Direction(), Vec2(0, 0));
    EXPECT_TRUE(stick->isPressed());
    Send(Finger(SDL_FINGERUP, 7, 0.3f + 37 / kW, 0.8f - 23 / kH));
    t.Step();
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
    EXPECT_FALSE(stick->isPressed());

    // A press, drag and release within one frame also ends at zero.
    Send(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.7f));
    Send(Finger(SDL_FINGERMOTION, 9, 0.9f, 0.7f));
    Send(Finger(SDL_FINGERUP, 9, 0.9f, 0.7f));
    t.Step();
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
}

TEST_F(JoystickTest, OnlyPressesInsideTheAreaAndTheClaimingFingerCount) {
    // The upper 40% of the screen is outside the default area.
    Drag({0.5f, 0.2f}, 200, 0, 1);
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
    Send(Finger(SDL_FINGERUP, 1, 0.5f, 0.2f));

    // A second finger does not take over the stick from the first.
    Drag({0.5f, 0.7f}, 0, -200, 2);
    Drag({0.2f, 0.9f}, 200, 0, 3);
    EXPECT_NEAR(stick->Direction().y, 1.0f, 1e-5f);
    Send(Finger(SDL_FINGERUP, 3, 0.2f, 0.9f));
    t.Step();
    EXPECT_NEAR(stick->Direction().y, 1.0f, 1e-5f);

    // Mouse events SDL makes up from touches are dropped; a real mouse works.
    Send(Finger(SDL_FINGERUP, 2, 0.5f, 0.7f));
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 700, SDL_TOUCH_MOUSEID));
    Send(MouseMotion(470, 700, SDL_TOUCH_MOUSEID));
    t.Step();
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_FALSE(stick->isPressed());
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 700));
    Send(MouseMotion(470, 700));
    t.Step();
    EXPECT_NEAR(stick->Direction().x, 1.0f, 1e-5f);
}

TEST_F(JoystickTest, KeyboardDiagonalIsAtMostUnitLength) {
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_D));
    t.Step();
    Vec2 d = stick->Direction();
    EXPECT_LE(d.magnitude(), 1.0f);
    EXPECT_NEAR(d.x, 0.70710677f, 1e-5f);
    EXPECT_NEAR(d.y, 0.70710677f, 1e-5f);

    Send(Key(SDL_KEYUP, SDL_SCANCODE_W));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
    t.Step();
    EXPECT_EQ(stick->Direction(), Vec2(0, 0)) << "left and right cancel";
    Send(Key(SDL_KEYUP, SDL_SCANCODE_D));
    t.Step();
    EXPECT_EQ(stick->Direction(), Vec2(-1, 0));
    Send(Key(SDL_KEYUP, SDL_SCANCODE_LEFT));
    t.Step();
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
}

TEST_F(JoystickTest, OverrideBeatsTouchAndDisabledReadsZero) {
    Drag({0.5f, 0.7f}, 300, 0);
    Joystick::SetOverride({0, 3});
    EXPECT_EQ(stick->Direction(), Vec2(0, 1));
    Joystick::ClearOverride();
    EXPECT_NEAR(stick->Direction().x, 1.0f, 1e-5f);
    stick->SetEnabled(false);
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
}

}  // namespace

namespace {

// Whatever comes in (an input script, a designer's zero range or dead zone),
// the direction the game reads, and may save, is finite and at most unit
// length.
TEST_F(JoystickTest, DirectionIsAlwaysFiniteAndAtMostUnit) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max();
    struct Case {
        const char* name;
        Vec2 override;
        Vec2 expected;
    };
    const Case cases[] = {
        {"NaN is no direction", {nan, 0.5f}, {0, 0}},
        {"infinity is no direction", {inf, inf}, {0, 0}},
        {"minus infinity is no direction", {0, -inf}, {0, 0}},
        {"huge finite keeps its way", {big, big}, {0.70710677f, 0.70710677f}},
        {"huge along one axis", {-3e38f, 0}, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Joystick::SetOverride(c.override);
        Vec2 d = stick->Direction();
        EXPECT_NEAR(d.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(d.y, c.expected.y, 1e-6f);
        EXPECT_LE(d.magnitude(), 1.0f);
    }
    Joystick::ClearOverride();

    for (Vec2 raw : {Vec2(nan, 0), Vec2(inf, 1), Vec2(big, -big)}) {
        Vec2 d = Joystick::ApplyDeadZone(raw, 0.1f);
        EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y)) << raw.x << ", " << raw.y;
        EXPECT_LE(d.magnitude(), 1.0f);
    }
    // A designer's zero handle range and full dead zone still read finite.
    stick->handleRange = 0;
    Drag({0.5f, 0.7f}, 40, 0);
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
    stick->handleRange = 0.15f;
    stick->deadZone = 1.0f;
    Drag({0.5f, 0.7f}, 400, 0, 8);
    EXPECT_TRUE(std::isfinite(stick->Direction().x));
}

}  // namespace
