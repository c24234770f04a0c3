/*
 * Sends made-up SDL finger events and scripted commands into the input layer and counts the clicks
 * that come out at a button in the middle of the screen. The count is read after the world has
 * stepped.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"

using namespace eng;

namespace {

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

struct InputScene : UiTestScene {
    int clicks = 0;
    InputScene() {
        // x 440..640, y 910..1010: around the middle of the screen.
        auto* b = ImageRect("Play", nullptr, {0.5f, 0.5f}, {}, {200, 100})->gameObject().AddComponent<Button>();
        // The listener keeps this scene's address, so an InputScene has to stay where it was
        // built.
        b->onClick.Add([this] { ++clicks; });
    }
};

}  // namespace

TEST(UiInput, FingerPressAndReleaseOnTheButtonClickAtTheStartOfTheFrame) {
    InputScene s;
    Input::HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    // A second finger elsewhere does not take over the press.
    Input::HandleEvent(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));
    Input::HandleEvent(Finger(SDL_FINGERUP, 8, 0.1f, 0.1f));
    s.t.Step();
    EXPECT_EQ(s.clicks, 0);
    // 0.52 of 1080 is x 561.6, still on the button, so a finger may drift between press and
    // release.
    Input::HandleEvent(Finger(SDL_FINGERUP, 7, 0.52f, 0.5f));
    s.t.Step();
    EXPECT_EQ(s.clicks, 1);

    // Released off the button: no click.
    Input::HandleEvent(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
    Input::HandleEvent(Finger(SDL_FINGERUP, 9, 0.9f, 0.5f));
    s.t.Step();
    EXPECT_EQ(s.clicks, 1);
}

TEST(UiInput, ScriptClicksAndTapsReachTheButtonOnce) {
    InputScene s;
    InputScript& script = s.t.world().GetSystem<InputSystem>().script();
    // The first 0.06 s cover just the click by name. The next 0.2 s cover both taps, but the one
    // at (0.1, 0.1) lands on (108, 192), off the button, so the total is 2.
    script.SetCommands(InputScript::Parse("0.05 click Play\n0.1 tap 0.5 0.5\n0.15 tap 0.1 0.1\n", "test.txt"));
    s.t.StepSeconds(0.06f);
    EXPECT_EQ(s.clicks, 1);
    s.t.StepSeconds(0.2f);
    EXPECT_EQ(s.clicks, 2);
}
