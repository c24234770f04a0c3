#pragma once
// A plain timer on game time: Start sets the period and leaves the counter
// already ended; Reset starts a new period from now; Ended says whether the
// period is over. "Now" is the game time at the start of the current frame.
namespace game {

class SimpleCounter {
public:
    float duration = 0;  // seconds, set by Start
    float maxTime = 0;   // game time after which the counter has ended

    void Start(float duration);
    void Reset();
    bool Ended() const;
};

}  // namespace game
