/*
 * Plays the game under the autopilot one frame per pass, and can repeat it over several cycles. A
 * pass with no game under way first hands the options to the world's Autopilot and begins an
 * engine run. When the frames end, the same pass takes the exit code, logs the result and either
 * stops or has the engine start over, leaving the next pass to set up the new game.
 */
#include "autoplay/AutoplayRunner.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "autoplay/Autopilot.h"
#include "platform/host/Engine.h"
#include "platform/host/ProcessMemory.h"
#include "platform/log/Log.h"
#include "platform/runtime/World.h"

namespace game {

namespace {

// Divides by 1024 * 1024 and keeps one decimal, so 1572864 bytes gives "1.5".
std::string Megabytes(uint64_t bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return buf;
}

// Reads the pilot and the memory figures of the game that just ended, so it has to run before
// StartOver.
void Report(eng::Engine& engine, uint32_t cycle, uint32_t cycles, const Autopilot& pilot, double gameTime) {
    const char* how = pilot.finished()     ? "ended"
                      : pilot.stalled()    ? "stalled"
                      : pilot.loadFailed() ? "did not load"
                                           : "cut off";
    // What the driver holds for frames still being drawn comes and goes
    // with the machine's load, and what the allocator merely keeps would
    // hide or fake growth.
    engine.WaitForDrawing();
    eng::ProcessMemory::ReleaseFreed();
    char times[96];
    std::snprintf(times, sizeof times, "%.1f s of play (%.1f s of game time)", pilot.played(), gameTime);
    eng::Log::Info("autoplay: cycle " + std::to_string(cycle) + " of " + std::to_string(cycles) + " " +
                   how + " at " + times + "; resident " +
                   Megabytes(eng::ProcessMemory::Resident()) + " MB, peak " +
                   Megabytes(eng::ProcessMemory::PeakResident()) + " MB, heap in use " +
                   Megabytes(eng::ProcessMemory::HeapInUse()) + " MB");
}

}  // namespace

AutoplayRun::AutoplayRun(eng::Engine& engine, const eng::RunnerOptions& options)
    : engine_(engine), options_(options) {
    if (!options.autoplayPictures.empty()) {
        // With an error code the call does not throw: a failure is logged and the run goes on.
        std::error_code ec;
        std::filesystem::create_directories(options.autoplayPictures, ec);
        if (ec) eng::Log::Error("cannot make the pictures folder " + options.autoplayPictures + ": " + ec.message());
    }
}

bool AutoplayRun::Pass() {
    if (done_) return false;
    if (!running_) {
        Autopilot& pilot = engine_.world().GetSystem<Autopilot>();
        if (options_.autoplaySeconds) pilot.playSeconds = *options_.autoplaySeconds;
        pilot.picturesFolder = options_.autoplayPictures;
        // Done again for each cycle, so that one game's peak does not carry over into the next
        // one's line.
        if (options_.autoplayCycles > 0) (void)eng::ProcessMemory::ResetPeak();
        engine_.BeginRun();
        running_ = true;
    }
    if (engine_.RunFrame()) return true;
    running_ = false;
    code_ = engine_.FinishRun();
    const uint32_t cycles = options_.autoplayCycles;
    // Stays set on every return below except after a successful StartOver, so a further Pass runs
    // no frame.
    done_ = true;
    Autopilot& pilot = engine_.world().GetSystem<Autopilot>();
    // Cut off (Ctrl-C, --frames): say where the game stood; the save was
    // committed as at any quit.
    if (!pilot.finished() && !pilot.stalled() && !pilot.loadFailed()) {
        char played[32];
        std::snprintf(played, sizeof played, "%.1f", pilot.played());
        eng::Log::Info(std::string("autopilot: stopped after ") + played + " s of play, " +
                       std::to_string(pilot.milestones().size()) + " milestones");
    }
    if (cycles == 0) return false;
    Report(engine_, cycle_, cycles, pilot, engine_.world().time().time);
    // Only a finished game with exit code 0 leads to another: with 3 cycles, games 1 and 2 may go
    // on, and 3 >= 3 stops.
    if (!pilot.finished() || code_ != 0 || cycle_ >= cycles) return false;
    if (!engine_.StartOver(".cycle-" + std::to_string(cycle_))) {
        // The code is still 0 from the game that ended well, so the failed start must replace it.
        code_ = 1;
        return false;
    }
    ++cycle_;
    done_ = false;
    return true;
}

int AutoplayRunner::Run(eng::Engine& engine, const eng::RunnerOptions& options) {
    if (!engine.started()) return 1;
    AutoplayRun run(engine, options);
    while (run.Pass()) {
    }
    return run.code();
}

}  // namespace game
