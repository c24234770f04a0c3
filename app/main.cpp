// The `fishing` executable: reads the command line and runs the game.
#include <iostream>
#include <string>
#include <vector>

#include "autoplay/AutoplayRunner.h"
#include "game/GameTypes.h"
#include "platform/host/Engine.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    eng::RunnerOptionsResult parsed = eng::ParseRunnerOptions(args);
    // Option errors are tested before the help flag and go to the error stream with status 2.
    if (!parsed.error.empty()) {
        std::cerr << "fishing: " << parsed.error << "\n(run 'fishing --help' for the options)\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << eng::RunnerUsage();
        return 0;
    }
    game::RegisterGameTypes();
    eng::Engine engine(parsed.options);
    engine.SetIdentity("Fishing Island", "sprites/app_icon.png");
    // When the start fails, its exit code is returned at once and `StopBeforeExit` is not called.
    if (!engine.Start()) return engine.startExitCode();
    // The exit code is kept while `StopBeforeExit` runs, since that call needs the engine still
    // alive.
    int code = parsed.options.autoplay ? game::AutoplayRunner::Run(engine, parsed.options) : engine.Run();
    engine.StopBeforeExit();
    return code;
}
