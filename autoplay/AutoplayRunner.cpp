#include "autoplay/AutoplayRunner.h"

#include <cstdio>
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

void Report(eng::Engine& engine, uint32_t cycle, uint32_t cycles, const Autopilot& pilot, double gameTime) {
    const char* how = pilot.finished() ? "ended" : pilot.stalled() ? "stalled" : "cut off";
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

int AutoplayRunner::Run(eng::Engine& engine, const eng::RunnerOptions& options) {
    const uint32_t cycles = options.autoplayCycles;
    for (uint32_t cycle = 1;; ++cycle) {
        Autopilot& pilot = engine.world().GetSystem<Autopilot>();
        if (options.autoplaySeconds) pilot.playSeconds = *options.autoplaySeconds;
        if (cycles > 0) (void)eng::ProcessMemory::ResetPeak();
        const int code = engine.Run();
        if (cycles == 0) return code;
        Report(engine, cycle, cycles, pilot, engine.world().time().time);
        if (!pilot.finished() || code != 0 || cycle >= cycles) return code;
        if (!engine.StartOver(".cycle-" + std::to_string(cycle))) return 1;
    }
}

}  // namespace game
