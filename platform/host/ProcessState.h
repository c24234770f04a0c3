#pragma once
// What lives for the process and what for a World, in one place.
//
// A World is one game's running state and goes with it: its objects and
// scenes, its systems (physics, navigation, tweens, the object pool, cameras,
// UI, the ad panel, rendering, the store commit, the autopilot), its routines
// and its game time (Time reads the current World). The game's class-wide
// lookups (the `Instance` references) point into it and read empty once it
// is gone.
//
// The rest is static state of the process and outlives every World:
//
//   for the process, never reset:
//     Log                where messages go (the log file, a capture)
//     ComponentRegistry  the registered types and the first-frame order
//     ThreadPool         the worker threads
//     SpriteLibrary      pictures decoded from the content folder (a cache)
//   for a game, set back by StartGame:
//     Application        headless, paused, the quit request and exit status
//     SettingsStore      the save (a file, or a store in memory)
//     Services           the analytics and social sessions
//     Advertisement      the offline ads, as before their start
//     Haptics            the mute (the sink belongs to whoever set it)
//     AudioManager       the device, its sounds and music, the mutes
//     Input              held keys and pointers, pending events, screen size
//     Random             the shared state, when a seed is given
//
// Engine::StartOver and the tests' fixtures start their games with
// StartGame; Engine::Start takes the same steps in an order of its own (the
// store opens while the graphics start).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/storage/SettingsCommitStatus.h"

namespace eng {

struct FreshGame {
    // The save to open; empty: a store in memory; unset: the store as it is.
    std::optional<std::string> store = std::string();
    // Audio without a device (and the game told it runs headless).
    bool headless = true;
    // Seeds the shared random state; unset: it goes on as it is.
    std::optional<uint32_t> seed;
};

class ProcessState {
public:
    // Everything a game reads of the process, as on a fresh start. Call with
    // no World alive.
    static void StartGame(const FreshGame& fresh = {});
    // Ends a game's hold on the process: the audio device closed and the
    // store committed and closed (what Close says is returned; a failed
    // commit keeps the writes in memory, as ever).
    static SettingsCommitStatus EndGame();
};

}  // namespace eng
