#pragma once
// The command line of the `fishing` executable:
//
//   fishing [--headless] [--no-draw] [--frames N] [--dt SECONDS] [--seed N]
//           [--store FILE] [--scene NAME] [--input-script FILE] [--autoplay]
//           [--screenshot FILE] [--content DIR] [--log FILE] [--help]
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct RunnerOptions {
    bool headless = false;
    // Headless with no GL context at all: nothing is drawn (long runs that
    // need no pictures). GPU-computed schools then do not swim.
    bool noDraw = false;
    std::optional<uint64_t> frames;  // run forever (until quit) when absent
    std::optional<float> dt;         // measured wall-clock deltas when absent
    std::optional<uint32_t> seed;
    std::string store;               // default: the per-user save file
    std::string scene = "Start";  // the start scene, as a player sees the game open
    std::string inputScript;
    // The game plays itself (the executable installs the autopilot).
    bool autoplay = false;
    std::string screenshot;
    std::string content;             // default: the installed content folder
    std::string log;
    bool help = false;
};

struct RunnerOptionsResult {
    RunnerOptions options;
    // Empty when the command line is good; otherwise what was wrong.
    std::string error;
};

RunnerOptionsResult ParseRunnerOptions(const std::vector<std::string>& args);
const char* RunnerUsage();
// The save file used when --store is not given.
std::string DefaultStorePath();

}  // namespace eng
