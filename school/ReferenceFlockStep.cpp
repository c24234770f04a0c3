#include "school/ReferenceFlockStep.h"

#include <algorithm>
#include <cmath>

#include "school/FlockMath.h"

namespace game {

using eng::Vec3;
using FlockMath::Clamp01;
using FlockMath::Length;
using FlockMath::Normalize;

void ReferenceFlockStep::Run(const FlockStepParams& p, std::span<FishData> fishesData) {
    if (fishesData.empty() || p.count < 1) return;
    if (static_cast<size_t>(p.count) > fishesData.size() ||
        static_cast<size_t>(std::max(p.obstacleCount, 0)) > p.obstacles.size())
        return;
    const float dt = p.deltaTime;
    for (int j = 0; j < p.count; ++j) {
        // 1. Local copy; the position is put back on the plane first.
        FishData F = fishesData[static_cast<size_t>(j)];
        const Vec3 V = F.velocity;
        Vec3 P = F.position;
        if (p.axis == FishMovementAxis::XY) P.z = 0;
        else if (p.axis == FishMovementAxis::XZ) P.y = 0;

        // 2. Obstacles ahead; the sum is renormalised after every hit.
        Vec3 A{};
        if (p.obstacleCount >= 1) {
            const Vec3 L = P + V * static_cast<float>(p.lookAheadSteps) * (F.speed * dt);
            for (int k = 0; k < p.obstacleCount; ++k) {
                const CollisionArea& o = p.obstacles[static_cast<size_t>(k)];
                if (o.type == 1) {
                    if (Length(L - o.position) <= o.size.x) A = Normalize(A + (L - o.position)) * p.force;
                } else if (o.type == 0) {
                    const Vec3 hi = o.position + o.size;
                    if (o.position.x <= L.x && L.x <= hi.x && o.position.y <= L.y && L.y <= hi.y &&
                        o.position.z <= L.z && L.z <= hi.z)
                        A = Normalize(A + (L - (o.position + o.size * 0.5f))) * p.force;
                }
            }
        }

        // 3. The first four other fish in index order inside the ramped radius.
        Vec3 C = p.groupAnchor, Al{}, S{};
        int n = 1;
        for (int k = 0; k < p.count; ++k) {
            if (k == j) continue;
            const FishData& O = fishesData[static_cast<size_t>(k)];
            const Vec3 D = P - O.position;
            const float d = Length(D);
            if (d < p.neighbourRadius) {
                C = C + O.position;
                Al = Al + O.velocity;
                if (d != 0.0f) S = S + D * Clamp01(1.0f - d / p.neighbourDistance) / d;
                n = n + 1;
                if (n > 4) break;
            }
        }

        // 4.-6. Cohesion toward the mean of the neighbours and the anchor, the
        // steering sum, and the plane.
        const float inv = 1.0f / static_cast<float>(n);
        const Vec3 H = Normalize(C * inv - P);
        Vec3 N = A + ((Al * inv + S) + H);
        if (p.axis == FishMovementAxis::XY) N.z = 0;
        else if (p.axis == FishMovementAxis::XZ) N.y = 0;

        // 7. Flight, after the plane: it may point out of it.
        for (const PredatorData& pr : p.predators)
            if (Length(P - pr.position) < pr.radius) N = N + (Normalize(P - pr.position) * F.speed - V);

        // 8.-11. Turn at the fish's own rate, move at its own speed.
        const Vec3 dN = Normalize(N);
        const Vec3 dO = Normalize(V);
        const float t = std::min(std::exp(-F.rot_speed * dt), 1.0f);
        F.velocity = dN + (dO - dN) * t;
        F.position = P + F.velocity * (F.speed * dt);
        fishesData[static_cast<size_t>(j)] = F;
    }
}

}  // namespace game
