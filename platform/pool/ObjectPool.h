#pragma once
// The world's object pool: copies of templates that are handed out, taken
// back and handed out again, so that bursts of short-lived objects (coins,
// catch visuals, fish, overlay widgets) stop creating and destroying objects
// once the pool is warm. Obtain it with world.GetSystem<ObjectPool>().
//
// A copy waiting in the pool is inactive and sits under a hidden, inactive
// holder object (HideInHierarchy) of the scene it was last used in; the
// holder of the persistent scene survives scene loads like everything else
// there. Copies are matched to their template by identity.
//
// Hooks: Spawn places the copy first and activates it last, so enable hooks
// (and, for a copy's first activation, creation hooks) see it in place and
// may move it again. Despawn deactivates it first, so disable hooks run
// where it was used. Warm makes copies directly inside the inactive holder:
// none of their hooks run until they are first spawned.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/object/Object.h"
#include "platform/runtime/EngineSystem.h"

namespace eng {

class GameObject;
class Scene;
class World;

class ObjectPool final : public EngineSystem {
public:
    explicit ObjectPool(World& world);
    ~ObjectPool() override;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // An active copy of `templateObject` at a world position and rotation,
    // under `parent` (a root of the active scene when null): the copy taken
    // back last, or a new one (World::Instantiate) when none waits. A reused
    // copy gets the template's local scale back, like a new one has.
    GameObject* Spawn(GameObject& templateObject, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    // Takes a copy back at once. An object that did not come from the pool,
    // or whose template is gone, is destroyed instead (silently: the game
    // despawns scene objects on purpose). Despawning a copy that is already
    // back, or null, does nothing.
    void Despawn(GameObject* object);
    // Makes copies until at least `count` of this template wait in the pool.
    void Warm(GameObject& templateObject, int count);

    // Copies of this template waiting in the pool.
    int IdleCount(const GameObject& templateObject) const;
    // Whether the pool made this object and knows it (waiting or handed out).
    bool Owns(const GameObject* object) const;

    // Copies of destroyed templates are dropped (the waiting ones destroyed).
    void OnFrameEnd() override;
    // What belonged to the unloaded scene is gone with it; forget it.
    void OnSceneUnloaded(const Scene& scene) override;

private:
    struct Copy {
        Ref<GameObject> object;
        const GameObject* templateKey;
        bool idle;
    };
    struct Bucket {
        Ref<GameObject> templ;
        std::vector<Ref<GameObject>> idle;  // last taken back at the end
    };

    Bucket& BucketFor(GameObject& templateObject);
    // The live record of `object`, or null (never pooled, or a stale record
    // of an earlier object at the same address).
    Copy* RecordOf(const GameObject* object);
    // The holder object of a loaded scene (the active one when `scene` is
    // null or unloaded), made on first use.
    GameObject& HolderFor(Scene* scene);
    void Sweep();

    World& world_;
    std::unordered_map<const GameObject*, Copy> copies_;
    std::unordered_map<const GameObject*, Bucket> buckets_;
    std::unordered_map<const Scene*, Ref<GameObject>> holders_;
};

}  // namespace eng
