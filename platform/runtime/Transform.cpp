/*
 * Derives world-space values from local ones by recursing or looping up the parent chain, and
 * turns world-space requests back into local values through the parent's inverse. Nothing is
 * cached, so a change to an ancestor shows in the next read. Links are kept on both sides, parent_
 * here and children_ in the parent, and SetParent updates the two together.
 */
#include "platform/runtime/Transform.h"

#include "platform/runtime/GameObject.h"

namespace eng {

Transform* Transform::parent() const { return parent_ ? &parent_->transform() : nullptr; }

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->transform().TransformPoint(localPosition_);
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return parent_->transform().rotation() * localRotation_;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (GameObject* p = parent_; p; p = p->transform().parent_) s = Vec3::Scale(s, p->transform().localScale_);
    return s;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scale, then rotate, then translate; InverseTransformPoint undoes these in reverse. Unrotated
    // with scale 2 and position 5, local 3 gives 11, and (11 - 5) / 2 gives 3 back.
    Vec3 p = localRotation_ * Vec3::Scale(local, localScale_) + localPosition_;
    return parent_ ? parent_->transform().TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->transform().InverseTransformPoint(world) : world;
    p = localRotation_.inverse() * (p - localPosition_);
    // An axis with zero scale has no inverse; it yields 0 rather than infinity or NaN.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(p.x, localScale_.x), div(p.y, localScale_.y), div(p.z, localScale_.z)};
}

void Transform::SetPosition(Vec3 worldPosition) {
    localPosition_ = parent_ ? parent_->transform().InverseTransformPoint(worldPosition) : worldPosition;
}

void Transform::SetRotation(Quat worldRotation) {
    localRotation_ = parent_ ? (parent_->transform().rotation().inverse() * worldRotation).normalized()
                             : worldRotation;
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
    Vec3 d = worldTarget - position();
    // A target at the object's own position gives no direction, so the rotation stays unchanged.
    if (d.sqrMagnitude() > 0) SetRotation(Quat::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* np = newParent ? &newParent->gameObject() : nullptr;
    if (np == parent_) return;
    // Starts at the new parent itself, so self-parenting is refused too; a cycle would make the
    // parent walks endless.
    for (GameObject* p = np; p; p = p->transform().parent_)
        if (p == owner_) return;  // would make a cycle
    // World values depend on the parent chain, so they must be read before relinking.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    if (parent_) std::erase(parent_->transform().children_, owner_);
    parent_ = np;
    if (np) np->transform().children_.push_back(owner_);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = np ? np->transform().lossyScale() : Vec3::one();
        // World scale 6 under a parent scale of 2 becomes local 3; a zero parent scale keeps the
        // world value.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    owner_->OnHierarchyChanged(wasActive);
}

// A negative index wraps to a huge size_t, so at() throws std::out_of_range for it too.
Transform& Transform::GetChild(int index) const { return children_.at(static_cast<size_t>(index))->transform(); }

Transform* Transform::Find(std::string_view name) const {
    for (GameObject* c : children_)
        if (c->name == name) return &c->transform();
    return nullptr;
}

// The walk begins at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = &t->parent_->transform();
    return *t;
}

}  // namespace eng
