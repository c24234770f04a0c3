/*
 * Hands out copies of template objects and takes them back, so that an idle copy is reused before
 * a new one is made. The maps are keyed by raw addresses, which may come back after a destruction,
 * so lookups of copies compare the stored Ref with the key before believing a record. A waiting
 * copy has its idle flag set and an entry in its template's bucket; Spawn pops the entry and
 * clears the flag, Despawn does the reverse. Activation hooks can call back into the pool, so
 * records are updated before hooks run. Sweep clears what destroyed objects leave behind.
 */
#include "platform/pool/ObjectPool.h"

#include <algorithm>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/World.h"

namespace eng {

ObjectPool::ObjectPool(World& world) : EngineSystem(SystemOrder::ObjectPool), world_(world) {}

ObjectPool::~ObjectPool() = default;

GameObject& ObjectPool::HolderFor(Scene* scene) {
    if (!scene || !scene->isLoaded()) scene = &world_.activeScene();
    // A first request inserts an empty Ref here; a holder destroyed since then reads as empty too,
    // and either way a new one is built below.
    Ref<GameObject>& holder = holders_[scene];
    if (!holder) {
        const bool persistent = scene == &world_.persistentScene();
        // New objects go into the active scene: make it the holder's scene
        // for this one call.
        Scene& active = world_.activeScene();
        if (!persistent) world_.SetActiveScene(*scene);
        GameObject* o = world_.CreateObject("ObjectPool");
        if (!persistent) world_.SetActiveScene(active);
        if (persistent) world_.DontDestroyOnLoad(o);
        o->hideFlags = HideInHierarchy | DontSave;
        // Inactive, so that copies made inside it run no hook until spawned.
        o->SetActive(false);
        holder = Ref<GameObject>(o);
    }
    return *holder;
}

ObjectPool::Copy* ObjectPool::RecordOf(const GameObject* object) {
    auto it = copies_.find(object);
    if (it == copies_.end()) return nullptr;
    // The address now belongs to another object, or the copy is gone: dropping the record makes
    // the caller treat the object as never pooled.
    if (it->second.object.get() != object) {
        copies_.erase(it);
        return nullptr;
    }
    return &it->second;
}

ObjectPool::Bucket& ObjectPool::BucketFor(GameObject& templateObject) {
    auto it = buckets_.find(&templateObject);
    if (it != buckets_.end() && it->second.templ.get() != &templateObject) {
        // A destroyed template whose address came back: its copies are not ours to reuse.
        Sweep();
        it = buckets_.find(&templateObject);
    }
    if (it == buckets_.end()) it = buckets_.emplace(&templateObject, Bucket{Ref<GameObject>(&templateObject), {}}).first;
    return it->second;
}

GameObject* ObjectPool::Spawn(GameObject& templateObject, Vec3 position, Quat rotation, GameObject* parent) {
    Bucket& bucket = BucketFor(templateObject);
    while (!bucket.idle.empty()) {
        GameObject* o = bucket.idle.back().get();
        bucket.idle.pop_back();
        Copy* copy = o ? RecordOf(o) : nullptr;
        // Entries can outlive their copy or its record, so unusable ones are discarded until a
        // waiting copy turns up or the bucket runs dry.
        if (!copy || !copy->idle) continue;
        copy->idle = false;
        Transform& t = o->transform();
        // The parent comes first, because the world position and rotation set below must be worked
        // out against the final parent.
        t.SetParent(parent ? &parent->transform() : nullptr, false);
        t.SetLocalScale(templateObject.transform().localScale());
        t.SetPosition(position);
        t.SetRotation(rotation);
        o->SetActive(true);
        return o;
    }
    // In a batch of our own, so that the copy is on record before its hooks
    // run (one of them may hand it straight back).
    world_.BeginCreationBatch();
    GameObject* o = world_.Instantiate(templateObject, position, rotation, parent);
    copies_.insert_or_assign(o, Copy{Ref<GameObject>(o), &templateObject, false});
    o->SetActive(true);
    world_.EndCreationBatch();
    return o;
}

void ObjectPool::Despawn(GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    Copy* copy = RecordOf(object);
    if (!copy) {
        world_.Destroy(object);
        return;
    }
    // Without this a second despawn would enter the same copy into its bucket twice.
    if (copy->idle) return;
    const GameObject* key = copy->templateKey;
    auto bucket = buckets_.find(key);
    if (bucket == buckets_.end() || !bucket->second.templ) {
        copies_.erase(object);
        world_.Destroy(object);
        return;
    }
    copy->idle = true;  // before the hooks: one of them may despawn it again
    object->SetActive(false);
    // The hooks may have changed both maps.
    copy = RecordOf(object);
    // A hook that destroyed the object, or caused its record to go, leaves nothing to put back.
    if (!copy || object->IsDestroyed()) return;
    GameObject& holder = HolderFor(object->scene());
    object->transform().SetParent(&holder.transform(), false);
    bucket = buckets_.find(key);
    if (bucket != buckets_.end()) bucket->second.idle.push_back(Ref<GameObject>(object));
}

void ObjectPool::Warm(GameObject& templateObject, int count) {
    // Only the shortfall is made: with 2 waiting and a count of 5, have runs 2, 3, 4 and three
    // copies are added.
    for (int have = IdleCount(templateObject); have < count; ++have) {
        GameObject& holder = HolderFor(&world_.activeScene());
        GameObject* o = world_.Instantiate(templateObject, &holder);
        // The holder already keeps the copy inactive; its own flag is cleared too, so that leaving
        // the holder in Spawn does not activate it before it is placed.
        o->SetActive(false);
        copies_.insert_or_assign(o, Copy{Ref<GameObject>(o), &templateObject, true});
        BucketFor(templateObject).idle.push_back(Ref<GameObject>(o));
    }
}

int ObjectPool::IdleCount(const GameObject& templateObject) const {
    auto it = buckets_.find(&templateObject);
    if (it == buckets_.end() || it->second.templ.get() != &templateObject) return 0;
    int n = 0;
    for (const Ref<GameObject>& r : it->second.idle) {
        const GameObject* o = r.get();
        if (!o) continue;
        auto c = copies_.find(o);
        // Counts just the entries Spawn would accept, but leaves stale ones in place, since this
        // method is const.
        if (c != copies_.end() && c->second.idle && c->second.object.get() == o) ++n;
    }
    return n;
}

bool ObjectPool::Owns(const GameObject* object) const {
    auto it = copies_.find(object);
    return it != copies_.end() && object && it->second.object.get() == object;
}

// Buckets go first, because the pass over the records asks which templates still have one.
void ObjectPool::Sweep() {
    bool dropped = false;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        Bucket& b = it->second;
        if (!b.templ) {
            for (const Ref<GameObject>& r : b.idle)
                if (GameObject* o = r.get()) world_.Destroy(o);
            it = buckets_.erase(it);
            dropped = true;
            continue;
        }
        std::erase_if(b.idle, [](const Ref<GameObject>& r) { return !r; });
        ++it;
    }
    std::erase_if(copies_, [&](const auto& entry) {
        if (!entry.second.object) return true;
        // Handed-out copies of a dropped template lose their record here but live on; a later
        // Despawn finds none and destroys them.
        return dropped && !buckets_.contains(entry.second.templateKey);
    });
}

void ObjectPool::OnFrameEnd() { Sweep(); }

void ObjectPool::OnSceneUnloaded(const Scene& scene) {
    // Its holder, and every copy waiting in it, went with the scene.
    holders_.erase(&scene);
    Sweep();
}

}  // namespace eng
