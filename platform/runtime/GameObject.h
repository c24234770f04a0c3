#pragma once
// A scene object: name, tag, layer, active flag, a transform and a list of
// components. Objects are created and destroyed through the World; game code
// holds them through Ref<GameObject>.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Object.h"
#include "platform/runtime/Transform.h"

namespace eng {

class Component;
class Scene;
struct ComponentType;

// Flags for engine-owned objects (the thread manager's carrier, pools).
enum HideFlags : uint32_t {
    HideNone = 0,
    HideInHierarchy = 1u << 0,
    NotEditable = 1u << 1,
    DontSave = 1u << 2,
    DontUnloadUnused = 1u << 3,
    HideAndDontSave = HideInHierarchy | NotEditable | DontSave | DontUnloadUnused,
};

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    uint32_t hideFlags = HideNone;
    // Id from the scene file (empty for objects made at run time).
    std::string sceneId;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    Scene* scene() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Deactivating runs the disable hooks of the object's enabled components
    // and of its children, and ends their routines; activating runs the
    // creation hooks still owed, then the enable hooks.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (GameObject* child : transform_.children())
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }

    // Adds a component of type T; its creation and enable hooks run at once
    // when the object is active (after the current creation batch, if any).
    template <class T>
    T* AddComponent();
    Component* AddComponent(const ComponentType& type);

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (GameObject* child : transform_.children()) child->CollectInChildren<T>(out, includeInactive);
    }
    static bool IsGone(const Component* c);
    // After a re-parent: runs enable/disable hooks when activeInHierarchy changed.
    void OnHierarchyChanged(bool wasActiveInHierarchy);
    void Attach(std::shared_ptr<Component> c);

    World* world_;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    Scene* scene_ = nullptr;  // meaningful on roots; children take their root's
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
};

}  // namespace eng

#include "platform/runtime/Component.h"

namespace eng {
template <class T>
T* GameObject::AddComponent() {
    auto c = std::make_shared<T>();
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
}
template <class T>
T* FindComponentOn(GameObject* o) {
    return o->GetComponent<T>();
}
}  // namespace eng
