// The engine systems run in the order of their slots (SystemOrder.h), in
// every way the game is run: each mode makes its systems in another order
// (a fixed step makes the scene loader first, an input script the input
// system, the autopilot comes last, a window or a headless context the
// renderer's), and none of that may show in the frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "autoplay/Autopilot.h"
#include "platform/content/ContentDir.h"
#include "platform/host/Engine.h"
#include "platform/log/Log.h"
#include "platform/runtime/EngineSystem.h"
#include "platform/runtime/World.h"
#include "platform/storage/SettingsStore.h"

using namespace eng;

namespace {

struct Mode {
    const char* name;
    const char* scene;
    bool fixedStep;
    bool headless;
    bool noDraw;
    bool script;
    bool autopilot;
    bool window;  // SDL's offscreen video driver, when it gives one
};

const Mode kModes[] = {
    {"start scene, measured time, headless", "Start", false, true, false, false, false, false},
    {"start scene, fixed step, headless", "Start", true, true, false, false, false, false},
    {"main scene, fixed step, no drawing", "Main", true, true, true, false, false, false},
    {"main scene, measured time, no drawing", "Main", false, true, true, false, false, false},
    {"main scene, fixed step, input script", "Main", true, true, true, true, false, false},
    {"main scene, measured time, input script", "Main", false, true, true, true, false, false},
    {"main scene, fixed step, autopilot", "Main", true, true, true, false, true, false},
    {"main scene, fixed step, headless drawing", "Main", true, true, false, true, true, false},
    {"main scene, fixed step, window", "Main", true, false, false, true, true, true},
};

std::vector<SystemOrder> SlotsAfterAFewFrames(const Mode& mode, bool& windowed) {
    ScopedLogCapture quiet;
    const auto dir = std::filesystem::temp_directory_path() / ("system-order-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::remove_all(dir / "save.db");
    const auto script = dir / "script.txt";
    if (mode.script) {
        std::FILE* f = std::fopen(script.c_str(), "w");
        std::fputs("0.1 stick 0 1\n", f);
        std::fclose(f);
    }
    if (mode.window) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RunnerOptions options;
    options.scene = mode.scene;
    options.headless = mode.headless;
    options.noDraw = mode.noDraw;
    if (mode.fixedStep) options.dt = 0.02f;
    options.seed = 1;
    options.store = (dir / "save.db").string();
    // The game's own content, whatever folder an earlier test in this
    // process left the content root on.
    options.content = FISHING_CONTENT_DIR;
    if (mode.script) options.inputScript = script.string();
    std::vector<SystemOrder> slots;
    {
        Engine engine(options);
        if (!engine.Start()) {
            ADD_FAILURE() << mode.name << ": " << engine.error();
            return slots;
        }
        windowed = engine.windowed();
        if (mode.autopilot) engine.world().GetSystem<game::Autopilot>();
        for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
        for (const EngineSystem* s : engine.world().systems()) slots.push_back(s->slot());
        engine.Stop();
    }
    if (mode.window) unsetenv("SDL_VIDEODRIVER");
    SettingsStore::UseInMemory();
    std::filesystem::remove_all(dir);
    return slots;
}

std::string Shown(const std::vector<SystemOrder>& slots) {
    std::string out;
    for (SystemOrder s : slots) out += std::string(out.empty() ? "" : ", ") + SystemOrderName(s);
    return out;
}

TEST(SystemOrder, EveryRunModeCallsItsSystemsInTheTablesOrder) {
    std::vector<SystemOrder> main;  // the systems of the main scene's fixed-step run
    for (const Mode& mode : kModes) {
        bool windowed = false;
        const std::vector<SystemOrder> slots = SlotsAfterAFewFrames(mode, windowed);
        if (mode.window && !windowed) continue;  // no offscreen SDL window here
        SCOPED_TRACE(std::string(mode.name) + ": " + Shown(slots));
        ASSERT_FALSE(slots.empty());
        for (size_t i = 1; i < slots.size(); ++i) EXPECT_LT(slots[i - 1], slots[i]);
        if (std::string(mode.scene) == "Main" && slots.size() > main.size()) main = slots;
    }
    // What the main scene makes, all of it in play in the fuller runs.
    for (SystemOrder s : {SystemOrder::Autopilot, SystemOrder::SceneLoader, SystemOrder::Input, SystemOrder::Ui,
                          SystemOrder::Physics, SystemOrder::Navigation, SystemOrder::Tween, SystemOrder::Audio,
                          SystemOrder::Camera, SystemOrder::Render, SystemOrder::StoreCommit})
        EXPECT_NE(std::find(main.begin(), main.end(), s), main.end()) << SystemOrderName(s) << " never made";
}

// A second system for a slot that is taken is refused, whichever came first.
class Plain : public EngineSystem {
public:
    explicit Plain(SystemOrder slot) : EngineSystem(slot) {}
};

TEST(SystemOrder, ASlotHoldsOneSystemAndTheOrderIgnoresWhenEachWasMade) {
    // Made before the world, so that they outlive it.
    Plain render(SystemOrder::Render), input(SystemOrder::Input), loader(SystemOrder::SceneLoader);
    Plain another(SystemOrder::Input);
    World world;
    world.AddSystem(&render);
    world.AddSystem(&input);
    world.AddSystem(&loader);
    ASSERT_EQ(world.systems().size(), 3u);
    EXPECT_EQ(world.systems()[0], &loader);
    EXPECT_EQ(world.systems()[1], &input);
    EXPECT_EQ(world.systems()[2], &render);
    try {
        world.AddSystem(&another);
        ADD_FAILURE() << "a second input system was taken";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"input\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(world.systems().size(), 3u);
    world.AddSystem(&input);  // the same one again changes nothing
    EXPECT_EQ(world.systems().size(), 3u);
}

}  // namespace
