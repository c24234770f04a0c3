#pragma once
// The command line of the `fishing` executable:
//
//   fishing [--headless] [--no-draw] [--frames N] [--dt SECONDS] [--seed N]
//           [--store FILE] [--scene NAME] [--input-script FILE] [--autoplay]
//           [--autoplay-cycles N] [--autoplay-seconds SECONDS]
//           [--autoplay-pictures DIR] [--screenshot FILE] [--size WxH]
//           [--content DIR] [--log FILE] [--help]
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
    // Games the autopilot plays in this one process (implies autoplay; needs
    // an explicit store): each time one ends well, the runner sets its save
    // aside and starts over on a fresh one. 0: one game, as plain autoplay.
    uint32_t autoplayCycles = 0;
    // Each autoplayed game ends well after this much play, in game time from
    // the main scene coming up (implies autoplay). Absent: no limit.
    std::optional<double> autoplaySeconds;
    // Pictures of the autoplayed game's moments go into this folder (implies
    // autoplay): 1-start.png, 2-first-sale.png, 3-first-unlock.png as they
    // come, and 4-end.png as the run's --screenshot unless one is given.
    // Headless, only those frames are drawn.
    std::string autoplayPictures;
    std::string screenshot;
    // The window's first size, or the offscreen picture's size, in pixels:
    // a portrait phone that fits a desktop screen unless asked otherwise.
    int width = 540;
    int height = 960;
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
