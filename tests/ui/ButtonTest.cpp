#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

using namespace eng;

namespace {

// A 200 x 100 button in the middle of the screen (x 440..640, y 910..1010),
// counting its clicks, with a label child whose image also catches presses.
struct ButtonScene : UiTestScene {
    Button* button;
    Image* labelImage;
    int clicks = 0;
    ButtonScene() {
        Image* img = ImageRect("Buy", nullptr, {0.5f, 0.5f}, {}, {200, 100});
        button = img->gameObject().AddComponent<Button>();
        button->onClick.Add([this] { ++clicks; });
        labelImage = ImageRect("Label", &img->gameObject(), {0.5f, 0.5f}, {}, {50, 50});
    }
};

}  // namespace

TEST(Button, PressAndReleaseOnTheSameButtonClicks) {
    ButtonScene s;
    s.ui.PointerDown({450, 920});
    EXPECT_TRUE(s.button->isPressed());
    EXPECT_TRUE(s.ui.PointerUp({540, 960}));  // released over the label child: same button
    EXPECT_EQ(s.clicks, 1);
    EXPECT_FALSE(s.button->isPressed());

    // Pressed on the button, released beside it: no click.
    s.ui.PointerDown({540, 960});
    EXPECT_FALSE(s.ui.PointerUp({700, 960}));
    // Pressed beside it, released on it: no click either.
    s.ui.PointerDown({700, 960});
    EXPECT_FALSE(s.ui.PointerUp({540, 960}));
    EXPECT_EQ(s.clicks, 1);

    // A tap is a press and a release at a point of 0..1 from the top left.
    EXPECT_TRUE(s.ui.Tap({0.5f, 0.5f}));
    EXPECT_FALSE(s.ui.Tap({0.9f, 0.5f}));
    EXPECT_EQ(s.clicks, 2);
}

TEST(Button, NotInteractableIgnoresEveryKindOfClick) {
    struct Case {
        const char* what;
        void (*change)(ButtonScene&);
    };
    const Case cases[] = {
        {"interactable off", [](ButtonScene& s) { s.button->interactable = false; }},
        {"component disabled", [](ButtonScene& s) { s.button->SetEnabled(false); }},
        {"group above with interaction off",
         [](ButtonScene& s) { s.canvasObject->AddComponent<CanvasGroup>()->interactable = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonScene s;
        c.change(s);
        ScopedLogCapture log;
        EXPECT_FALSE(s.button->IsInteractable());
        s.ui.PointerDown({540, 960});
        EXPECT_FALSE(s.ui.PointerUp({540, 960}));
        EXPECT_FALSE(s.ui.Tap({0.5f, 0.5f}));
        EXPECT_FALSE(s.ui.Click("Buy"));
        EXPECT_FALSE(s.button->Click());
        EXPECT_EQ(s.clicks, 0);
    }
}

TEST(Button, BecomingNotInteractableWhileHeldCancelsTheClick) {
    ButtonScene s;
    s.ui.PointerDown({540, 960});
    s.button->interactable = false;
    EXPECT_FALSE(s.ui.PointerUp({540, 960}));
    EXPECT_EQ(s.clicks, 0);
}

TEST(Button, ClickByNameFindsTheFirstInteractableButtonBelowTheObject) {
    UiTestScene s;
    // Row > Disabled (a button that is not interactable), Row > Inner >
    // BuyButton; a second "Row" made later has a button of its own.
    GameObject* row = &s.Rect("Row", nullptr, {0.5f, 0.5f}, {}, {400, 100})->gameObject();
    auto* disabled = s.ImageRect("Disabled", row, {0.5f, 0.5f}, {}, {10, 10})->gameObject().AddComponent<Button>();
    disabled->interactable = false;
    GameObject* inner = &s.Rect("Inner", row, {0.5f, 0.5f}, {}, {100, 100})->gameObject();
    auto* buy = s.ImageRect("BuyButton", inner, {0.5f, 0.5f}, {}, {50, 50})->gameObject().AddComponent<Button>();
    GameObject* row2 = &s.Rect("Row", nullptr, {0.5f, 0.5f}, {}, {400, 100})->gameObject();
    auto* other = row2->AddComponent<Button>();
    int disabledClicks = 0, buyClicks = 0, otherClicks = 0;
    disabled->onClick.Add([&] { ++disabledClicks; });
    buy->onClick.Add([&] { ++buyClicks; });
    other->onClick.Add([&] { ++otherClicks; });

    EXPECT_TRUE(s.ui.Click("Row"));
    EXPECT_EQ(buyClicks, 1);
    EXPECT_EQ(disabledClicks, 0);
    EXPECT_EQ(otherClicks, 0);

    // An inactive child is skipped, and the next object of the name is tried.
    inner->SetActive(false);
    EXPECT_TRUE(s.ui.Click("Row"));
    EXPECT_EQ(otherClicks, 1);

    row2->SetActive(false);
    ScopedLogCapture log;
    EXPECT_FALSE(s.ui.Click("Row"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no interactable button"));
    EXPECT_FALSE(s.ui.Click("Nowhere"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no active object"));
    EXPECT_EQ(buyClicks + otherClicks + disabledClicks, 2);
}

TEST(Button, ClickHandlerMayDestroyTheButton) {
    ButtonScene s;
    s.button->onClick.Add([&] { s.t.world().Destroy(&s.button->gameObject()); });
    EXPECT_TRUE(s.ui.Tap({0.5f, 0.5f}));
    s.t.Step();
    EXPECT_EQ(s.ui.Raycast({540, 960}), nullptr);
    EXPECT_FALSE(s.ui.Tap({0.5f, 0.5f}));
    EXPECT_EQ(s.clicks, 1);
}

#include "input/InputTestEvents.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"

TEST(Button, APressOnAButtonOverTheStickAreaIsNotTheStick) {
    ButtonScene s;
    Joystick* stick = s.t.Create("Stick")->AddComponent<Joystick>();
    Input::SetScreenSize(1080, 1920);
    struct Case {
        float x, y;  // where the finger lands, 0..1 from the top left
        bool stickMoves;
    };
    for (Case c : {Case{0.5f, 0.5f, false}, Case{0.1f, 0.9f, true}}) {
        Input::HandleEvent(inputtest::Finger(SDL_FINGERDOWN, 1, c.x, c.y));
        s.t.Step();
        Input::HandleEvent(inputtest::Finger(SDL_FINGERMOTION, 1, c.x, c.y - 0.2f));
        s.t.Step();
        EXPECT_EQ(stick->Direction() != Vec2::zero(), c.stickMoves) << c.x << "," << c.y;
        Input::HandleEvent(inputtest::Finger(SDL_FINGERUP, 1, c.x, c.y - 0.2f));
        s.t.Step();
    }
}

#include "platform/ui/JoystickView.h"

TEST(JoystickViewTest, RingAndKnobShowWhileHeldAndTheKnobStaysInRange) {
    UiTestScene s;
    Joystick* stick = s.t.Create("Stick")->AddComponent<Joystick>();
    Input::SetScreenSize(1080, 1920);
    RectTransform* ring = s.Rect("Ring", nullptr, {0, 0}, {}, {200, 200});
    RectTransform* knob = s.Rect("Knob", nullptr, {0, 0}, {}, {80, 80});
    auto* view = s.t.Create("View")->AddComponent<JoystickView>();
    view->joystick = stick;
    view->ring = ring;
    view->knob = knob;
    s.t.Step();
    EXPECT_FALSE(ring->gameObject().activeSelf());

    Input::HandleEvent(inputtest::Finger(SDL_FINGERDOWN, 1, 0.5f, 0.75f));
    s.t.Step();
    Input::HandleEvent(inputtest::Finger(SDL_FINGERMOTION, 1, 0.5f, 0.25f));  // far up
    s.t.Step();
    ASSERT_TRUE(ring->gameObject().activeSelf());
    EXPECT_NEAR(ring->screenPosition().x, 540, 1);
    EXPECT_NEAR(ring->screenPosition().y, 480, 1);  // 0.75 from the top = 480 from the bottom
    // The knob sits straight above, at the stick's range (0.15 x 1080).
    EXPECT_NEAR(knob->screenPosition().x, 540, 1);
    EXPECT_NEAR(knob->screenPosition().y, 480 + 162, 1);

    Input::HandleEvent(inputtest::Finger(SDL_FINGERUP, 1, 0.5f, 0.25f));
    s.t.Step();
    EXPECT_FALSE(knob->gameObject().activeSelf());
}
