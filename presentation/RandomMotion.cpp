/*
 * Moves an object around its resting place by sampling noise once per axis each frame. OnEnable
 * must record the resting place before OnFrame adds the offset to it.
 */
#include "presentation/RandomMotion.h"

#include <cmath>

#include "platform/random/Noise.h"
#include "platform/random/Random.h"
#include "platform/runtime/Time.h"

namespace game {

using namespace eng;

static_assert(RandomMotion::fbmNorm == 1.3333334f);

namespace {
// t folded into [0, period); the noise has the same value there (fmod is
// exact).
float Fold(float t) {
    // A NaN or infinity would otherwise stay in the running time for good, since each frame adds
    // to the last value.
    if (!std::isfinite(t)) return 0.0f;
    t = std::fmod(t, RandomMotion::kNoisePeriod);
    // fmod keeps the sign: -300 gives -44, which becomes 212.
    if (t < 0.0f) t += RandomMotion::kNoisePeriod;
    if (t >= RandomMotion::kNoisePeriod) t = 0.0f;  // -tiny + 256 rounds to 256
    return t;
}
}  // namespace

void RandomMotion::RecalculateTime() {
    for (float& t : time_) t = Fold(Random::Range(-10000.0f, 0.0f));
}

void RandomMotion::OnEnable() { initialPosition = transform().localPosition(); }

void RandomMotion::OnFirstFrame() { RecalculateTime(); }

void RandomMotion::OnFrame() {
    const float step = Time::deltaTime() * positionFrequency;
    const float level = static_cast<float>(positionFractalLevel);
    const float gain = positionAmplitude * fbmNorm;
    Vec3 p;
    for (int k = 0; k < 3; ++k) {
        time_[k] = Fold(time_[k] + step);
        const float n = Noise::Perlin(time_[k], level);
        // Noise 0.5 with scale 1 and amplitude 0.5 moves the axis by about 0.33.
        p[k] = n * positionScale[k] * gain + initialPosition[k];
    }
    transform().SetLocalPosition(p);
}

}  // namespace game
