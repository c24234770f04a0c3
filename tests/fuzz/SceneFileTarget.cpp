#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Definations.h"
#include "fuzz/FuzzTargets.h"
#include "game/GameTypes.h"
#include "platform/log/Log.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/runtime/World.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneLoaderSystem.h"
#include "platform/storage/SettingsStore.h"
#include "school/ShoalwiseController.h"

namespace fuzz {

namespace {

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "scene fuzz: %s\n", what.c_str());
    std::abort();
}

// Within its ranges a scene may still ask for more than a fuzz run can
// afford per input (three schools of 20,000 fish step in seconds): such a
// scene is loaded and saved, but not run.
bool SmallEnoughToRun(eng::World& world) {
    long long fish = 0;
    for (auto* s : world.FindObjectsOfType<game::ShoalwiseController>()) fish += s->fishesCount;
    for (auto* d : world.FindObjectsOfType<game::Definations>())
        for (const auto& f : d->fishes) fish += f.count;
    if (fish > 2000) return false;
    for (auto* n : world.FindObjectsOfType<eng::NavMeshSurface>()) {
        double cells = (static_cast<double>(n->size.x) / n->cellSize) * (static_cast<double>(n->size.y) / n->cellSize);
        if (cells > 250000) return false;
    }
    return true;
}

}  // namespace

int SceneFile(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (game::RegisterGameTypes(), true);
    (void)registered;
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::ScopedLogCapture quiet;
    eng::SettingsStore::UseInMemory();

    eng::Json doc;
    try {
        doc = eng::ParseJson(text, "fuzz.json");
    } catch (const eng::SceneLoadError&) {
        return 0;
    }
    eng::World world;
    try {
        world.GetSystem<eng::SceneLoaderSystem>().SwitchNow("Fuzz", doc, "fuzz.json");
    } catch (const eng::SceneLoadError&) {
        return 0;
    }

    // What the loader accepted and wrote back must load again.
    eng::Json saved = eng::SaveSceneObjects(world, world.activeScene());
    {
        eng::World again;
        try {
            again.GetSystem<eng::SceneLoaderSystem>().SwitchNow("Fuzz", saved, "saved.json");
        } catch (const eng::SceneLoadError& e) {
            Broken(std::string("a saved scene does not load again: ") + e.what());
        }
    }

    if (SmallEnoughToRun(world))
        for (int i = 0; i < 3; ++i) world.Frame(0.02f);
    return 0;
}

}  // namespace fuzz
