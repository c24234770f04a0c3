/*
 * Sends haptic ticks to the installed sink, or to a controller rumble when none is installed. Both
 * impact calls go through Send, which checks the mute flag and then picks the sink; SetSink and
 * SetMuted only change the state Send reads on the next tick.
 */
#include "platform/services/Haptics.h"

#include <SDL2/SDL.h>

namespace eng {

namespace {

// Desktop stand-in for a phone's taptic engine: a brief rumble of the first
// attached game controller.
class ControllerRumble : public HapticsSink {
public:
    void Impact(HapticsImpact impact) override {
        SDL_GameController* gc = Controller();
        if (!gc) return;
        // The numbers are the low-frequency and high-frequency motor strengths, out of 0xFFFF, and
        // the duration in milliseconds.
        if (impact == HapticsImpact::Light)
            SDL_GameControllerRumble(gc, 0x2000, 0x5000, 40);
        else
            SDL_GameControllerRumble(gc, 0x5000, 0x9000, 70);
    }

private:
    // Keeps one controller open between ticks. Once it is unplugged, the old handle is closed and
    // the next tick looks for another, so controllers can be swapped while the game runs.
    SDL_GameController* Controller() {
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return nullptr;
        if (controller_ && SDL_GameControllerGetAttached(controller_)) return controller_;
        if (controller_) SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        // Joysticks that SDL has no controller mapping for are passed over, and a failed open
        // leaves null, so the search goes on.
        for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
            if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
        return controller_;
    }

    SDL_GameController* controller_ = nullptr;
};

ControllerRumble& DefaultSink() {
    static ControllerRumble sink;
    return sink;
}

HapticsSink*& CurrentSink() {
    static HapticsSink* sink = nullptr;
    return sink;
}

bool& Muted() {
    static bool muted = false;
    return muted;
}

void Send(HapticsImpact impact) {
    if (Muted()) return;
    HapticsSink* s = CurrentSink();
    (s ? *s : static_cast<HapticsSink&>(DefaultSink())).Impact(impact);
}

}  // namespace

void Haptics::LightImpact() { Send(HapticsImpact::Light); }
void Haptics::MediumImpact() { Send(HapticsImpact::Medium); }

HapticsSink* Haptics::SetSink(HapticsSink* sink) {
    HapticsSink* previous = CurrentSink();
    CurrentSink() = sink;
    return previous;
}

void Haptics::SetMuted(bool muted) { Muted() = muted; }
bool Haptics::IsMuted() { return Muted(); }

}  // namespace eng
