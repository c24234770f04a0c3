#pragma once
// Position, rotation and scale of a scene object, local to its parent, and
// the parent/child links. Every GameObject owns exactly one Transform.
// World values are computed from the parent chain when asked for.
#include <string_view>
#include <vector>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace eng {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    void SetLocalRotation(Quat q) { localRotation_ = q; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    // Local Euler angles in degrees, each in [0, 360).
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation_ = Quat::Euler(degrees); }

    Vec3 position() const;
    Quat rotation() const;
    // World Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    // Product of the scales up the parent chain (exact for unrotated chains).
    Vec3 lossyScale() const;
    void SetPosition(Vec3 worldPosition);
    void SetRotation(Quat worldRotation);
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    void SetPositionAndRotation(Vec3 p, Quat q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates by Euler angles in degrees about the object's own axes.
    void Rotate(Vec3 degrees) { localRotation_ = localRotation_ * Quat::Euler(degrees); }
    void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::up());

    Transform* parent() const;
    // With worldPositionStays the world pose is kept; otherwise the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const;
    const std::vector<GameObject*>& children() const { return children_; }
    // Direct child by name, or nullptr.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& root();

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace eng
