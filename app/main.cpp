// The `fishing` executable: reads the command line and runs the game.
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/AutoplayRunner.h"
#include "game/GameTypes.h"
#include "platform/host/Engine.h"
#include "platform/host/MainLoop.h"
#include "platform/host/WebPage.h"

// Both run modes end up as one pass callback: true asks for another frame, false ends the loop
// after the exit status has been stored in code. The loop's second callback then stops the engine
// and exits with that status.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    eng::RunnerOptionsResult parsed = eng::ParseRunnerOptions(args);
    // A parse error is handled ahead of help and exits with 2; neither path builds an engine.
    if (!parsed.error.empty()) {
        std::cerr << "fishing: " << parsed.error << "\n(run 'fishing --help' for the options)\n";
        return eng::WebPage::Exit(2);
    }
    if (parsed.options.help) {
        std::cout << eng::RunnerUsage();
        return eng::WebPage::Exit(0);
    }
    game::RegisterGameTypes();
    // Held by the loop: in the browser main returns while the frames go on.
    auto engine = std::make_shared<eng::Engine>(parsed.options);
    engine->SetIdentity("Fishing Island", "sprites/app_icon.png");
    if (!engine->Start()) return eng::WebPage::Exit(engine->startExitCode());
    // On the heap and shared, because the callbacks still write and read the status after main has
    // returned in the browser.
    auto code = std::make_shared<int>(0);
    std::function<bool()> pass;
    if (parsed.options.autoplay) {
        auto run = std::make_shared<game::AutoplayRun>(*engine, parsed.options);
        pass = [run, code] {
            if (run->Pass()) return true;
            *code = run->code();
            return false;
        };
    } else {
        engine->BeginRun();
        pass = [engine, code] {
            if (engine->RunFrame()) return true;
            *code = engine->FinishRun();
            return false;
        };
    }
    // Needs both options: a dt with drawing on, or noDraw without a dt, leaves this false.
    const bool fastest = parsed.options.dt && parsed.options.noDraw;
    eng::MainLoop::Run(std::move(pass), [engine, code] {
        engine->StopBeforeExit();
        eng::WebPage::Exit(*code);
    }, fastest);
    return *code;
}
