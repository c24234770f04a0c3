#pragma once
// The world's navigation: the enabled surfaces that agents plan on, and the
// enabled agents, which it moves every frame (after the per-frame hooks and
// routines, so game code that sets a destination in its own OnFrame sees the
// agent move in that same frame).
#include <vector>

#include "platform/math/Vec3.h"
#include "platform/object/Object.h"
#include "platform/runtime/EngineSystem.h"

namespace eng {

class NavMeshAgent;
class NavMeshSurface;

class NavigationSystem : public EngineSystem {
public:
    explicit NavigationSystem(World& world);

    void AddSurface(NavMeshSurface& surface);
    void RemoveSurface(NavMeshSurface& surface);
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);

    // The first enabled surface (in the order they were enabled) whose mesh
    // has a polygon within `extents` of `position`, or nullptr.
    NavMeshSurface* FindSurface(Vec3 position, Vec3 extents) const;

    void OnFrame(float dt) override;

private:
    std::vector<Ref<NavMeshSurface>> surfaces_;
    std::vector<Ref<NavMeshAgent>> agents_;
    std::vector<Ref<NavMeshAgent>> stepping_;  // reused snapshot: steps may enable or disable agents
};

}  // namespace eng
