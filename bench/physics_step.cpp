// Cost of one physics step with a school of fish triggers (capsules, each
// moved by its transform every step) against the boat's range trigger (a
// sphere of radius 5, moving too). About 5% of the fish are inside the range
// at any time. The second argument lets fish touch fish as well (their layer
// not set to ignore itself), which is what an unconfigured scene pays.
//
// Reported: time per step, fish per second and the step's time per fish
// (which should stay flat as the school grows), trigger pairs touching per
// step, range events (enter + stay + exit) per step, and heap allocations per
// step (counted by the global operator new below; 0 is the goal).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/math/Quat.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/World.h"

namespace {
std::atomic<long long> gAllocations{0};
}

// Out of line, so that the compiler does not pair an inlined free() with a
// new expression and warn.
[[gnu::noinline]] void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

namespace {

using namespace eng;

class RangeCounter : public Component {
    ENG_COMPONENT(RangeCounter)
public:
    long long events = 0;

protected:
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerStay(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
};

struct Fish {
    Transform* transform;
    Vec3 home;
    float phase;
};

void BM_PhysicsStep(benchmark::State& state) {
    const int fishCount = static_cast<int>(state.range(0));
    const bool fishTouchFish = state.range(1) != 0;
    constexpr float kSide = 40.0f;  // pi * 5^2 / 40^2: about 5% of the fish in range
    constexpr float dt = 0.02f;

    World world;
    PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
    const int fishLayer = LayerMask::NameToLayer("Fish");
    if (!fishTouchFish) physics.IgnoreLayerCollision(fishLayer, fishLayer);

    world.BeginCreationBatch();
    GameObject* range = world.CreateObject("Range");
    range->AddComponent<SphereCollider>()->radius = 5.0f;
    range->GetComponent<SphereCollider>()->isTrigger = true;
    auto* counter = range->AddComponent<RangeCounter>();

    GameObject* school = world.CreateObject("School");
    std::vector<Fish> fish;
    fish.reserve(static_cast<size_t>(fishCount));
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < fishCount; ++i) {
        GameObject* f = world.CreateObject("Fish", school);
        f->tag = "Fish";
        f->layer = fishLayer;
        auto* cap = f->AddComponent<CapsuleCollider>();
        cap->isTrigger = true;
        cap->radius = 0.15f;
        cap->height = 0.8f;
        cap->direction = 2;
        Vec3 home{(next() - 0.5f) * kSide, (next() - 0.5f) * 2.0f, (next() - 0.5f) * kSide};
        f->transform().SetLocalPosition(home);
        fish.push_back({&f->transform(), home, next() * 6.2831853f});
    }
    world.EndCreationBatch();
    world.Frame(0.0f);  // first-frame steps, no physics step yet

    float time = 0;
    auto move = [&] {
        time += dt;
        for (Fish& f : fish) {
            // Each fish swims a circle of radius 1 around its home at 1 m/s.
            float a = time + f.phase;
            f.transform->SetLocalPosition(f.home + Vec3(std::cos(a), 0, std::sin(a)));
            f.transform->SetLocalRotation(Quat::Yaw(-a * 57.29578f));
        }
        // The range sweeps a circle of radius 10 at 3 m/s.
        float b = time * 0.3f;
        range->transform().SetPosition({10 * std::cos(b), 0, 10 * std::sin(b)});
    };
    for (int i = 0; i < 1050; ++i) {  // warm-up, one lap of the range: vectors and pools reach their size
        move();
        physics.OnPhysicsStep(dt);
    }

    long long pairs = 0;
    const long long events0 = counter->events;
    const long long allocs0 = gAllocations.load();
    for (auto _ : state) {
        move();
        physics.OnPhysicsStep(dt);
        pairs += static_cast<long long>(physics.touchingPairCount());
    }
    const long long allocs = gAllocations.load() - allocs0;
    const auto steps = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * fishCount);
    state.counters["perFish"] = benchmark::Counter(static_cast<double>(fishCount),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    state.counters["pairs/step"] = static_cast<double>(pairs) / steps;
    state.counters["rangeEvents/step"] = static_cast<double>(counter->events - events0) / steps;
    state.counters["allocs/step"] = static_cast<double>(allocs) / steps;
}

BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"fish", "fishTouchFish"})
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({5000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
