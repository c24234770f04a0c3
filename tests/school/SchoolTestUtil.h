#pragma once
// Helpers for the school tests: fish records, the three implementations of
// the step (the reference, and the real one with four and eight lanes), a
// seeded school, a hash of records, and a school component set up the way a
// configuring component does it.
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "school/FlockStep.h"
#include "school/ReferenceFlockStep.h"
#include "school/ShoalwiseController.h"

namespace schooltest {

using game::FishData;
using game::FlockStepParams;

inline FishData Fish(eng::Vec3 position, eng::Vec3 velocity = {0, 0, 1}, float speed = 3, float rot = 4) {
    FishData f;
    f.position = position;
    f.velocity = velocity;
    f.speed = speed;
    f.rot_speed = rot;
    f.speed_offset = 1;
    f.scale = 0.3f;
    return f;
}

// Defaults of a settled school, one 60 Hz frame, no obstacles.
inline FlockStepParams Params(int count, float radius = 4) {
    FlockStepParams p;
    p.count = count;
    p.neighbourRadius = radius;
    p.neighbourDistance = 4;
    p.lookAheadSteps = 3;
    p.force = 20;
    p.deltaTime = 1.0f / 60.0f;
    return p;
}

enum class Impl { Reference, Lanes4, Lanes8 };
inline const char* Name(Impl i) { return i == Impl::Reference ? "reference" : i == Impl::Lanes4 ? "4 lanes" : "8 lanes"; }
inline const Impl kImpls[] = {Impl::Reference, Impl::Lanes4, Impl::Lanes8};

// Runs one pass of the chosen implementation on a copy and returns it.
inline std::vector<FishData> Step(Impl impl, const FlockStepParams& p, std::vector<FishData> fish) {
    if (impl == Impl::Reference) {
        game::ReferenceFlockStep::Run(p, fish);
    } else {
        game::FlockStep step;
        step.SetLanes(impl == Impl::Lanes4 ? 4 : 8);
        step.Run(p, fish);
    }
    return fish;
}

// n fish in a ball of `radius` around the origin with headings as they come
// out of set-up (Euler angles in degrees) and the default speed ranges.
inline std::vector<FishData> SeededSchool(int n, uint32_t seed, float radius = 2) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<FishData> fish(static_cast<size_t>(n));
    for (FishData& f : fish) {
        eng::Vec3 p;
        do p = {u(rng) * 2 - 1, u(rng) * 2 - 1, u(rng) * 2 - 1};
        while (p.sqrMagnitude() > 1);
        f = Fish(p * radius, {u(rng) * 360, u(rng) * 360, u(rng) * 360}, 2.58f + 4 * u(rng), 1.88f + 4.26f * u(rng));
    }
    return fish;
}

inline uint64_t Hash(std::span<const FishData> fish) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the records' bytes
    const auto* b = reinterpret_cast<const unsigned char*>(fish.data());
    for (size_t i = 0; i < fish.size_bytes(); ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

inline bool SameBits(std::span<const FishData> a, std::span<const FishData> b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

// A school on an object that is still inactive while `configure` runs, so
// Init (at creation, with autoStart) sees the configured fields.
inline game::ShoalwiseController* MakeSchool(testsupport::TestWorld& t,
                                             const std::function<void(game::ShoalwiseController&)>& configure,
                                             eng::Vec3 at = {}) {
    eng::GameObject* o = t.Create("School");
    o->transform().SetPosition(at);
    o->SetActive(false);
    auto* school = o->AddComponent<game::ShoalwiseController>();
    school->computationMode = game::FlockComputationMode::CPU;
    configure(*school);
    o->SetActive(true);
    return school;
}

}  // namespace schooltest
