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

std::string Megabytes(uint64_t bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return buf;
}

void Report(uint32_t cycle, uint32_t cycles, const Autopilot& pilot, double gameTime) {
    const char* how = pilot.finished()     ? "ended"
                      : pilot.stalled()    ? "stalled"
                      : pilot.loadFailed() ? "did not load"
                                           : "cut off";
    // What the allocator merely keeps would hide or fake growth.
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

int AutoplayRunner::Run(eng::Engine& engine, const eng::RunnerOptions& options) {
    const uint32_t cycles = options.autoplayCycles;
    if (!options.autoplayPictures.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.autoplayPictures, ec);
        if (ec) eng::Log::Error("cannot make the pictures folder " + options.autoplayPictures + ": " + ec.message());
    }
    for (uint32_t cycle = 1;; ++cycle) {
        Autopilot& pilot = engine.world().GetSystem<Autopilot>();
        if (options.autoplaySeconds) pilot.playSeconds = *options.autoplaySeconds;
        pilot.picturesFolder = options.autoplayPictures;
        if (cycles > 0) (void)eng::ProcessMemory::ResetPeak();
        const int code = engine.Run();
        // Cut off (Ctrl-C, --frames): say where the game stood; the save was
        // committed as at any quit.
        if (!pilot.finished() && !pilot.stalled() && !pilot.loadFailed()) {
            char played[32];
            std::snprintf(played, sizeof played, "%.1f", pilot.played());
            eng::Log::Info(std::string("autopilot: stopped after ") + played + " s of play, " +
                           std::to_string(pilot.milestones().size()) + " milestones");
        }
        if (cycles == 0) return code;
        Report(cycle, cycles, pilot, engine.world().time().time);
        if (!pilot.finished() || code != 0 || cycle >= cycles) return code;
        if (!engine.StartOver(".cycle-" + std::to_string(cycle))) return 1;
    }
}

}  // namespace game
