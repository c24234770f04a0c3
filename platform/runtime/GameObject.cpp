/*
 * Derives an object's scene and effective active state by climbing its parents on each call, with
 * nothing cached. Changes of active state and newly attached components are passed on to the
 * World.
 */
#include "platform/runtime/GameObject.h"

#include "platform/runtime/Component.h"
#include "platform/runtime/World.h"

namespace eng {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world), transform_(*this) {}

GameObject::~GameObject() = default;

Scene* GameObject::scene() const {
    const GameObject* o = this;
    while (o->transform_.parent_) o = o->transform_.parent_;
    return o->scene_;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->transform_.parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Read before the flag changes, because the World is told the old hierarchy state. Under an
    // inactive parent it is false both before and after.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    world_->OnActiveChanged(*this, was);
}

void GameObject::OnHierarchyChanged(bool wasActiveInHierarchy) {
    if (wasActiveInHierarchy != activeInHierarchy()) world_->OnActiveChanged(*this, wasActiveInHierarchy);
}

bool GameObject::IsGone(const Component* c) { return c->IsDestroyed(); }

Component* GameObject::AddComponent(const ComponentType& type) {
    std::shared_ptr<Component> c = type.create();
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

void GameObject::Attach(std::shared_ptr<Component> c) {
    // The owner is set and the component stored before the World hears of it, since creation hooks
    // may run inside that call and use both.
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    world_->OnComponentAttached(*raw);
}

}  // namespace eng
