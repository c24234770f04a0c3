#pragma once
// Base of every behaviour attached to a scene object.
//
// Hooks, in the order the World calls them (see World::Frame):
//  OnCreate        once, when the component first exists on an active object
//                  (for a scene load or a template copy: after every object of
//                  the batch exists, before any enable hook of the batch).
//  OnEnable        each time it becomes enabled on an active object.
//  OnFirstFrame    once, before its first OnFrame, in the execution order.
//  OnPhysicsStep   every fixed physics step (Time::fixedDeltaTime()).
//  OnTriggerEnter/Stay/Exit  after a physics step, with the other collider.
//  OnFrame         every frame.  OnLateFrame  every frame after all OnFrame.
//  OnDisable       when it stops being enabled on an active object (also
//                  before it is destroyed).
//  OnDestroy       once, when it or its object is destroyed.
// Hooks may create, activate and destroy objects; destruction is deferred to
// the end of the frame.
#include <functional>
#include <string_view>

#include "platform/object/Object.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Routine.h"

namespace eng {

class Collider;
struct ComponentType;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    virtual const ComponentType& Type() const = 0;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    World& world() const { return owner_->world(); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy() && !IsDestroyed(); }
    bool CompareTag(std::string_view t) const { return owner_->CompareTag(t); }

    template <class T>
    T* GetComponent() const { return owner_->GetComponent<T>(); }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return owner_->GetComponentInChildren<T>(includeInactive);
    }

    // Starts a routine owned by this component. It runs at once up to its
    // first wait, and ends without effect when this component's object is
    // deactivated or destroyed.
    void StartRoutine(Routine routine);
    // Calls fn after firstDelay seconds, then every period seconds (period
    // <= 0: once), for as long as this component exists.
    void InvokeRepeating(std::function<void()> fn, float firstDelay, float period);
    void Invoke(std::function<void()> fn, float delay) { InvokeRepeating(std::move(fn), delay, 0.0f); }

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class World;
    friend class GameObject;
    friend class TriggerDispatch;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;       // OnCreate ran
    bool started_ = false;       // OnFirstFrame ran
    bool enableNotified_ = false;  // OnEnable ran without a matching OnDisable
    bool queuedForStart_ = false;
    uint64_t sequence_ = 0;      // creation order, for stable ordering
    uint32_t activationEpoch_ = 0;  // bumped on deactivation; ends routines
};

// Declares the type hooks of a component class. Put it in the class body.
#define ENG_COMPONENT(T)                                                          \
public:                                                                           \
    static constexpr std::string_view TypeName = #T;                              \
    const ::eng::ComponentType& Type() const override {                           \
        return ::eng::ComponentRegistry::Get<T>();                                \
    }                                                                             \
                                                                                  \
private:

}  // namespace eng

#include "platform/runtime/ComponentRegistry.h"
