#pragma once
// The runner's autoplay (`--autoplay`, `--autoplay-cycles`,
// `--autoplay-seconds`): puts an Autopilot on the engine's world and runs
// the frames.
//
// With cycles, the runner, not the autopilot, starts the game over each time
// a game ends well (nothing left to buy, or its play time up): the engine
// sets the save aside as <store>.cycle-<n> and starts over on a fresh one
// (Engine::StartOver), a new autopilot starts from its first step, and so on
// until the cycles are done, --frames runs out, a game stalls (status 3) or
// the run is asked to quit. Each game of a cycled run ends with one line in
// the log, for soak runs that watch the process's memory:
//
//   autoplay: cycle <n> of <N> <ended|stalled|did not load|cut off> at <play> s of play (<game> s
//     of game time); resident <R> MB, peak <P> MB, heap in use <H> MB
//
// resident and peak (since that game began) from /proc/self/status, the
// heap as the allocator counts it (ProcessMemory); game time counts from
// that game's start, start scene included. "cut off" marks a game that did
// not end by itself (--frames ran out, a quit was asked for).
//
// Without cycles it is plain autoplay: one game, its exit status, no line.
#include <cstdint>

#include "platform/host/RunnerOptions.h"

namespace eng {
class Engine;
}

namespace game {

// The same run in passes, for a loop someone else drives (the browser's):
// Pass until it returns false, then code().
class AutoplayRun {
public:
    AutoplayRun(eng::Engine& engine, const eng::RunnerOptions& options);
    bool Pass();
    int code() const { return code_; }

private:
    eng::Engine& engine_;
    eng::RunnerOptions options_;
    uint32_t cycle_ = 1;
    bool running_ = false;
    bool done_ = false;
    int code_ = 1;
};

class AutoplayRunner {
public:
    AutoplayRunner() = delete;
    // Runs the started engine's frames under the autopilot; returns the
    // process exit status (1 when a new start fails).
    static int Run(eng::Engine& engine, const eng::RunnerOptions& options);
};

}  // namespace game
