/*
 * Keeps weak lists of surfaces and agents, answers which surface lies near a point, and steps the
 * agents from a copy of their list each frame.
 */
#include "platform/navigation/NavigationSystem.h"

#include <algorithm>

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"

namespace eng {

NavigationSystem::NavigationSystem(World&) : EngineSystem(SystemOrder::Navigation) {}

void NavigationSystem::AddSurface(NavMeshSurface& surface) {
    // Removing first prevents duplicates and moves a re-added surface to the back: with A, B
    // listed, adding A again gives B, A, so FindSurface then tries B first.
    RemoveSurface(surface);
    surfaces_.emplace_back(&surface);
}

void NavigationSystem::RemoveSurface(NavMeshSurface& surface) {
    // Compares the stored address because get() is already null for a destroyed target; entries
    // whose target is gone are dropped along the way.
    std::erase_if(surfaces_, [&](const Ref<NavMeshSurface>& r) { return r.Address() == &surface || !r; });
}

void NavigationSystem::AddAgent(NavMeshAgent& agent) {
    RemoveAgent(agent);
    agents_.emplace_back(&agent);
}

void NavigationSystem::RemoveAgent(NavMeshAgent& agent) {
    std::erase_if(agents_, [&](const Ref<NavMeshAgent>& r) { return r.Address() == &agent || !r; });
}

NavMeshSurface* NavigationSystem::FindSurface(Vec3 position, Vec3 extents) const {
    Vec3 unused;
    for (const Ref<NavMeshSurface>& r : surfaces_) {
        NavMeshSurface* s = r.get();
        if (s && s->isActiveAndEnabled() && s->SamplePosition(position, extents, unused)) return s;
    }
    return nullptr;
}

void NavigationSystem::OnFrame(float dt) {
    stepping_.assign(agents_.begin(), agents_.end());
    // An agent disabled by an earlier step is still in the copy, hence the check here; one added
    // meanwhile first moves next frame.
    for (const Ref<NavMeshAgent>& r : stepping_)
        if (NavMeshAgent* a = r.get(); a && a->isActiveAndEnabled()) a->Step(dt);
    stepping_.clear();
}

}  // namespace eng
