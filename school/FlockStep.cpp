/*
 * Steps a school one pass at a time: checks the parameters, sizes the reused arrays, packs both
 * into plain structs and hands them to a four-lane or eight-lane kernel. A pass the kernel refuses
 * goes to ReferenceFlockStep with the records still unchanged. FlockStepOne holds the whole
 * steering rule for a single fish, and its order of float operations has to match the kernels', or
 * recomputed fish would differ in their last bits.
 */
#include "school/FlockStep.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "school/FlockMath.h"
#include "school/ReferenceFlockStep.h"

namespace game {

// False, having changed no fish, where a fish's position or speed is not
// finite.
bool RunFlockKernel4(const FlockKernelInput& in, FishData* fish, float threshold, const FlockStepBuffers& b,
                     FlockStepStats& stats);
#if defined(__x86_64__)
bool RunFlockKernel8(const FlockKernelInput& in, FishData* fish, float threshold, const FlockStepBuffers& b,
                     FlockStepStats& stats);
#endif

namespace {
bool Finite(float v) { return std::isfinite(v); }
}  // namespace

FishData FlockStepOne(const FlockKernelInput& p, const FishData* fish, int j, const int32_t* neighbours, int count,
                      float turn) {
    using eng::Vec3;
    using FlockMath::Clamp01;
    using FlockMath::Length;
    using FlockMath::Normalize;
    FishData F = fish[j];
    const Vec3 V = F.velocity;
    Vec3 P = F.position;
    if (p.axis == 1) P.z = 0;
    else if (p.axis == 2) P.y = 0;
    const float dt = p.deltaTime;

    Vec3 A{};
    if (p.obstacleCount >= 1) {
        // With a unit heading, 10 steps, a speed of 2 and a delta of 0.02, the point tested lies
        // 0.4 ahead.
        const Vec3 L = P + V * static_cast<float>(p.lookAheadSteps) * (F.speed * dt);
        for (int k = 0; k < p.obstacleCount; ++k) {
            const CollisionArea& o = p.obstacles[k];
            if (o.type == 1) {
                // Each hit normalises the sum so far again, so overlapping obstacles push no
                // harder than one, and their order in the list affects the direction.
                if (Length(L - o.position) <= o.size.x) A = Normalize(A + (L - o.position)) * p.force;
            } else if (o.type == 0) {
                const Vec3 hi = o.position + o.size;
                if (o.position.x <= L.x && L.x <= hi.x && o.position.y <= L.y && L.y <= hi.y &&
                    o.position.z <= L.z && L.z <= hi.z)
                    A = Normalize(A + (L - (o.position + o.size * 0.5f))) * p.force;
            }
        }
    }

    // The anchor counts as the first member of the mean, so n starts at 1 and a fish without
    // neighbours heads for the anchor; two neighbours make inv 1/3.
    Vec3 C{p.anchor[0], p.anchor[1], p.anchor[2]}, Al{}, S{};
    int n = 1;
    for (int q = 0; q < count; ++q) {
        const FishData& O = fish[neighbours[q]];
        const Vec3 D = P - O.position;
        const float d = Length(D);
        C = C + O.position;
        Al = Al + O.velocity;
        // At d = 2 with neighbourDistance = 4 the weight is 0.5 and the push has length 0.5. A
        // fish at the very same spot is skipped, as 0 / 0 would spread NaN through the sum.
        if (d != 0.0f) S = S + D * Clamp01(1.0f - d / p.neighbourDistance) / d;
        n = n + 1;
    }
    const float inv = 1.0f / static_cast<float>(n);
    const Vec3 H = Normalize(C * inv - P);
    Vec3 N = A + ((Al * inv + S) + H);
    if (p.axis == 1) N.z = 0;
    else if (p.axis == 2) N.y = 0;
    for (int k = 0; k < p.predatorCount; ++k) {
        const PredatorData& pr = p.predators[k];
        if (Length(P - pr.position) < pr.radius) N = N + (Normalize(P - pr.position) * F.speed - V);
    }
    const Vec3 dN = Normalize(N);
    const Vec3 dO = Normalize(V);
    // A turn of 1 keeps the old heading and 0 takes the new one at once. The blend is not
    // normalised, so a fish in mid-turn has a shorter velocity and covers less ground.
    F.velocity = dN + (dO - dN) * turn;
    F.position = P + F.velocity * (F.speed * dt);
    return F;
}

int FlockStep::DefaultLanes() {
#if defined(__x86_64__)
    static const int lanes = __builtin_cpu_supports("avx2") ? 8 : 4;
    return lanes;
#else
    return 4;
#endif
}

float FlockStep::SquaredThreshold(float r) {
    if (!(r > 0)) return 0.0f;  // nothing is nearer than zero (or than NaN)
    if (std::isinf(r)) return std::numeric_limits<float>::infinity();
    // The product is rounded, so it may miss the boundary slightly. The first loop walks down
    // until the root is below r, the second climbs to the first value whose root is not; for r = 2
    // that ends at 4.
    float s = r * r;
    while (s > 0 && std::sqrt(s) >= r) s = std::nextafter(s, 0.0f);
    while (std::sqrt(s) < r) s = std::nextafter(s, std::numeric_limits<float>::infinity());
    return s;
}

void FlockStep::Reserve(int fish) {
    const size_t n = static_cast<size_t>(fish);
    const size_t padded = n + FlockStepBuffers::kPad;
    // About one cell per fish: small cells in sparse schools, few in dense ones.
    const size_t cells = std::max<size_t>(64, n);
    if (px_.size() < padded) {
        for (auto* v : {&px_, &py_, &pz_, &speed_, &turn_, &ex_, &ey_, &ez_}) v->resize(padded);
        for (auto* v : {&entryFish_}) v->resize(padded);
        for (auto* v : {&slot_, &cellOf_, &moverNext_}) v->resize(n);
    }
    if (cellStart_.size() < cells + 1) {
        cellStart_.resize(cells + 1);
        moverHead_.resize(cells);
        moverTail_.resize(cells);
    }
    // The guesses belong to fish indexes, so a changed count starts them all afresh at 0. Unlike
    // the other arrays, this one also shrinks.
    if (hint_.size() != n) hint_.assign(n, 0);
}

void FlockStep::Run(const FlockStepParams& p, std::span<FishData> fish) {
    stats_ = {};
    if (fish.empty() || p.count < 1) return;
    if (static_cast<size_t>(p.count) > fish.size() ||
        static_cast<size_t>(std::max(p.obstacleCount, 0)) > p.obstacles.size())
        return;
    const int n = p.count;
    stats_.fish = n;

    // The grid cannot file non-finite values (the kernels check the fish);
    // the plain rules still hold for them.
    const bool finite = Finite(p.deltaTime) && Finite(p.neighbourRadius) && Finite(p.groupAnchor.x) &&
                        Finite(p.groupAnchor.y) && Finite(p.groupAnchor.z);
    // Resets the stats again because a kernel may have written some before it refused the pass.
    const auto fallBack = [&] {
        stats_ = {};
        stats_.fish = n;
        stats_.fellBack = true;
        ReferenceFlockStep::Run(p, fish);
    };
    if (!finite) return fallBack();

    // Has to come before the pointers below are taken, because growing a vector can move its
    // storage.
    Reserve(n);
    FlockKernelInput in;
    in.count = n;
    in.obstacles = p.obstacles.data();
    in.obstacleCount = p.obstacleCount;
    in.anchor[0] = p.groupAnchor.x;
    in.anchor[1] = p.groupAnchor.y;
    in.anchor[2] = p.groupAnchor.z;
    in.neighbourRadius = p.neighbourRadius;
    in.neighbourDistance = p.neighbourDistance;
    in.lookAheadSteps = p.lookAheadSteps;
    in.force = p.force;
    in.axis = static_cast<int>(p.axis);
    in.deltaTime = p.deltaTime;
    in.predators = p.predators.data();
    in.predatorCount = static_cast<int>(p.predators.size());

    FlockStepBuffers b;
    b.px = px_.data();
    b.py = py_.data();
    b.pz = pz_.data();
    b.speed = speed_.data();
    b.turn = turn_.data();
    b.hint = hint_.data();
    b.maxCells = static_cast<int>(moverHead_.size());
    b.cellStart = cellStart_.data();
    b.entryFish = entryFish_.data();
    b.ex = ex_.data();
    b.ey = ey_.data();
    b.ez = ez_.data();
    b.slot = slot_.data();
    b.cellOf = cellOf_.data();
    b.moverHead = moverHead_.data();
    b.moverTail = moverTail_.data();
    b.moverNext = moverNext_.data();
    b.lastGridDemand = lastGridDemand_;

    const float threshold = SquaredThreshold(p.neighbourRadius);
#if defined(__x86_64__)
    // Asking for 8 lanes is not enough: the processor is checked too, since AVX2 instructions
    // would fault on one that lacks them.
    const bool ran = lanes_ == 8 && DefaultLanes() == 8 ? RunFlockKernel8(in, fish.data(), threshold, b, stats_)
                                                         : RunFlockKernel4(in, fish.data(), threshold, b, stats_);
#else
    const bool ran = RunFlockKernel4(in, fish.data(), threshold, b, stats_);
#endif
    if (!ran) return fallBack();
    // A pass that fell back returns before this, so the next one still sees the demand of the last
    // kernel pass.
    lastGridDemand_ = stats_.gridSearches + stats_.plainToEnd;
}

}  // namespace game
