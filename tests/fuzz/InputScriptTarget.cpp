/*
 * Parses arbitrary bytes as an input script and plays the commands into a world that holds one
 * joystick. Text the parser rejects ends the run early as a valid outcome. For accepted text, each
 * command is applied at its own time and followed by a frame, after which the stick must read a
 * finite direction inside the unit circle.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzTargets.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Joystick.h"
#include "platform/log/Log.h"
#include "platform/runtime/World.h"

namespace fuzz {

int InputScript(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::ScopedLogCapture quiet;
    std::vector<eng::InputScript::Command> commands;
    try {
        commands = eng::InputScript::Parse(text, "fuzz.txt");
    } catch (const eng::InputScriptError&) {
        return 0;
    }

    eng::World world;
    auto* stick = world.CreateObject("Joystick")->AddComponent<eng::Joystick>();
    eng::InputScript& script = world.GetSystem<eng::InputSystem>().script();
    std::vector<double> times;
    // The times are copied out first because the commands themselves are moved into the script on
    // the next line.
    for (const auto& c : commands) times.push_back(c.time);
    script.SetCommands(std::move(commands));
    // Each command in its own frame (the first 64: the rest repeat the same paths).
    for (size_t i = 0; i < times.size() && i < 64; ++i) {
        script.Update(times[i]);
        world.Frame(0.02f);
        const eng::Vec2 d = stick->Direction();
        // The finite test is needed on its own: NaN compares false with everything, so the length
        // check alone would let it pass. The small margin allows for rounding of a full
        // deflection.
        if (!std::isfinite(d.x) || !std::isfinite(d.y) || d.x * d.x + d.y * d.y > 1.0f + 1e-5f) {
            std::fprintf(stderr, "input fuzz: the joystick reads (%g, %g)\n", d.x, d.y);
            std::abort();
        }
    }
    // The override is static and outlives this world, so it is cleared before the next input runs
    // in the same process.
    eng::Joystick::ClearOverride();
    return 0;
}

}  // namespace fuzz
