// The frame's raw input: the back key lasts one frame and is counted once.
#include <gtest/gtest.h>

#include "InputTestEvents.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "support/TestWorld.h"

using eng::Input;
using namespace inputtest;

namespace {

// An event handed to Input shows only after the next step. Each case therefore steps twice: the
// first step must show the key if it counts as back, and the second must clear it although no
// key-up was sent.
TEST(InputTest, BackKeyIsDownForTheFrameItArrivesIn) {
    testsupport::TestWorld t;
    t.world().GetSystem<eng::InputSystem>();
    struct Case {
        const char* name;
        SDL_Event event;
        bool back;
    };
    SDL_Event repeat = Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    // A nonzero repeat marks the key-downs sent while a key is held, which must not count as new
    // presses.
    repeat.key.repeat = 1;
    const Case cases[] = {
        {"escape", Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), true},
        {"android back", Key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK), true},
        {"held key repeating", repeat, false},
        {"another key", Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::HandleEvent(c.event);
        EXPECT_FALSE(Input::GetBackKeyDown()) << "held until the frame starts";
        t.Step();
        EXPECT_EQ(Input::GetBackKeyDown(), c.back);
        t.Step();
        EXPECT_FALSE(Input::GetBackKeyDown());
    }
}

}  // namespace
