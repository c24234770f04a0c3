#pragma once
// A burst of coins from this object's place, flying to a point of the
// on-screen UI: what a sale looks like. The coins are visual only; the
// balance has already changed when a burst starts.
//
// Play() throws `count` coins, one every `delay` seconds (the first after
// `delay`). Each coin comes from the object pool at this object's position,
// at rest, and gets an upward impulse of `force` along this object's up
// axis, which is first tilted at random by up to `rotation` degrees about x
// and z. After `time` seconds of free flight a one-second position tween
// takes it to the world point the main camera sees at `animationPosition`'s
// screen position, `cameraDistance` in front of the camera (fixed when the
// coin is thrown), and the coin goes back to the pool. A coin thrown at
// k * delay is gone at k * delay + time + 1 s. Bursts may overlap.
//
// The tilt turns this object itself, so the burst sits on an object of its
// own (a child of the shop it serves), never on the shop.
//
// The routines run on this component: deactivating its object stops the
// coins not yet thrown; coins already out finish their flight.
#include "platform/runtime/Component.h"
#include "platform/ui/RectTransform.h"

namespace game {

class CoinsAnimation : public eng::Component {
    ENG_COMPONENT(CoinsAnimation)
public:
    int count = 0;
    float force = 0;
    float delay = 0;     // seconds between two coins
    float time = 0;      // seconds of free flight before the pull to the target
    float rotation = 0;  // largest tilt, degrees, about x and about z
    eng::Ref<eng::GameObject> coinTemplate;  // carries a Rigidbody
    eng::Ref<eng::RectTransform> animationPosition;  // where on the screen the coins end
    float cameraDistance = 0;  // depth of the end point in front of the main camera

    static void DeclareFields(eng::Fields<CoinsAnimation>& f) {
        f.Field("count", &CoinsAnimation::count).Range(0, 200)
            .Field("force", &CoinsAnimation::force)
            .Field("delay", &CoinsAnimation::delay)
            .Field("time", &CoinsAnimation::time)
            .Field("rotation", &CoinsAnimation::rotation)
            .Field("coinTemplate", &CoinsAnimation::coinTemplate).Required()
            .Field("animationPosition", &CoinsAnimation::animationPosition).Required()
            .Field("cameraDistance", &CoinsAnimation::cameraDistance);
    }

    // Starts one burst of `count` coins (none for a count of 0 or less).
    void Play();

private:
    eng::Routine Coin(float wait);
};

}  // namespace game
