// The main of every test program: registers the component types the scene
// files and the tests name, then runs the tests.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "game/GameTypes.h"
#include "platform/scene/ComponentRegistry.h"

int main(int argc, char** argv) {
    game::RegisterGameTypes();
    eng::ComponentRegistry::Get<testsupport::Recorder>();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
