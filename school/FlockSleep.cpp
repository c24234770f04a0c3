/*
 * Switches a school on and off by the player's distance from its culling box. The box is sized
 * once at creation and measured against every frame, so a wider margin also makes the school wake
 * earlier.
 */
#include "school/FlockSleep.h"

#include <algorithm>
#include <cmath>

#include "school/ShoalwiseController.h"

namespace game {

using eng::Vec3;

ShoalwiseController* FlockSleep::School() const { return GetComponent<ShoalwiseController>(); }

void FlockSleep::OnCreate() {
    ShoalwiseController* school = School();
    if (!school) return;
    float fishLength = school->scale.y;
    if (school->gfxProfile) {
        school->gfxProfile->EnsureAssets();
        const Vec3 mesh = school->gfxProfile->mesh->bounds().size;
        fishLength = std::max({mesh.x, mesh.y, mesh.z}) * school->scale.y;
    }
    // With a spawn radius of 5, a neighbour distance of 3 and a fish length of 1 the margin is 9,
    // so a width of 20 becomes 38.
    const float margin = school->spawnRadius + school->neighbourDistance + fishLength;
    school->SetCullingBoxSize({school->swimmingAreaWidth + 2 * margin, school->swimmingAreaHeight + 2 * margin,
                               school->swimmingAreaDepth + 2 * margin});
}

void FlockSleep::OnFrame() {
    ShoalwiseController* school = School();
    const eng::GameObject* p = player.get();
    if (!school || !p) return;
    // Distance from the player to the box (0 inside it).
    const eng::Bounds& box = school->cullingBox();
    const Vec3 at = p->transform().position();
    const Vec3 lo = box.min(), hi = box.max();
    // For a side from 0 to 10, a player at 13 gives 3 and one at 6 gives 0.
    const Vec3 out{std::max({lo.x - at.x, 0.0f, at.x - hi.x}), std::max({lo.y - at.y, 0.0f, at.y - hi.y}),
                   std::max({lo.z - at.z, 0.0f, at.z - hi.z})};
    const bool awake = out.magnitude() <= pauseDistance;
    if (school->enabled() != awake) school->SetEnabled(awake);
}

}  // namespace game
