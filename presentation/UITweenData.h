#pragma once
// What every panel tween has: whether it runs, its start delay and its
// length. Designer data; nothing is set by a constructor.
namespace game {

struct UITweenData {
    bool active = false;
    float delay = 0;     // seconds before it starts moving
    float duration = 0;  // seconds

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("active", &UITweenData::active)
            .Field("delay", &UITweenData::delay)
            .Field("duration", &UITweenData::duration);
    }
};

}  // namespace game
