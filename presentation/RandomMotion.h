#pragma once
// Makes an object wobble smoothly around the local position it had when the
// component was enabled, each axis following its own track of 2D Perlin
// noise from its own random starting point, so that objects with the same
// settings never move in step. The noise lies in [0, 1], so the wobble
// stays on the positive side of the resting place on every axis, within
// positionScale x positionAmplitude x fbmNorm of it. Only the local
// position is written: moving the parent moves the wobble with it.
//
// Hooks:
//  OnEnable      takes the current local position as the resting place (an
//                enable while wobbled shifts the centre by that offset).
//  OnFirstFrame  draws the noise times (RecalculateTime).
//  OnFrame       advances the noise times by frame delta x
//                positionFrequency and places the object.
//
// The noise times are kept within one period of the noise (256), where it
// repeats exactly: far from zero a 32-bit float steps too coarsely for slow
// motion, which would then freeze or jerk after hours of play.
#include "platform/math/Vec3.h"
#include "platform/runtime/Component.h"

namespace game {

class RandomMotion : public eng::Component {
    ENG_COMPONENT(RandomMotion)
public:
    // The noise repeats every this many units.
    static constexpr float kNoisePeriod = 256.0f;
    // Gain on the amplitude: the float nearest to 4/3.
    static constexpr float fbmNorm = 4.0f / 3.0f;

    float positionFrequency = 0.2f;  // noise time per second
    float positionAmplitude = 0.5f;
    eng::Vec3 positionScale{1, 1, 1};
    int positionFractalLevel = 3;  // the second coordinate of every sample

    static void DeclareFields(eng::Fields<RandomMotion>& f) {
        f.Field("positionFrequency", &RandomMotion::positionFrequency)
            .Field("positionAmplitude", &RandomMotion::positionAmplitude)
            .Field("positionScale", &RandomMotion::positionScale)
            .Field("positionFractalLevel", &RandomMotion::positionFractalLevel);
    }

    // Draws every noise time afresh, uniform in [-10000, 0], folded into
    // one period.
    void RecalculateTime();

    // The noise time of an axis (0 x, 1 y, 2 z), in [0, kNoisePeriod).
    float NoiseTime(int axis) const { return time_[axis]; }

protected:
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    eng::Vec3 initialPosition{};
    float time_[3] = {0, 0, 0};
};

}  // namespace game
