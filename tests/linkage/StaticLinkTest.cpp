// This program links the static game library and, unlike the other test
// programs, registers nothing before its tests run: it shows that no
// component type registers itself behind the program's back, and that the
// explicit registration alone is enough to load and run "Main".
#include <gtest/gtest.h>

#include "core/GameController.h"
#include "game/GameTypes.h"
#include "platform/log/Log.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/SettingsStore.h"

namespace {

TEST(StaticGameLibrary, FindsEveryTypeOfMainThroughTheRegistrationAlone) {
    // Before the call, the loader knows no type by name: a static
    // initialiser would have filled these in.
    for (const char* name : {"GameController", "ShoalwiseController", "BoxCollider", "Text", "UITween2"})
        EXPECT_EQ(eng::ComponentRegistry::Find(name), nullptr) << name << " registered itself";

    game::RegisterGameTypes();
    game::RegisterGameTypes();  // a second call changes nothing
    for (const char* name : {"GameController", "ShoalwiseController", "BoxCollider", "Text", "UITween2"})
        EXPECT_NE(eng::ComponentRegistry::Find(name), nullptr) << name;

    eng::ScopedLogCapture quiet;  // no GL context here: the big school computes on the CPU
    eng::SettingsStore::UseInMemory();
    eng::World world;
    ASSERT_NO_THROW(eng::SceneManager::LoadSceneNow(world, "Main"));
    for (int i = 0; i < 10; ++i) world.Frame(0.02f);
    ASSERT_EQ(world.FindObjectsOfType<game::GameController>().size(), 1u);
    EXPECT_TRUE(world.FindObjectsOfType<game::GameController>()[0]->inited);
}

}  // namespace
