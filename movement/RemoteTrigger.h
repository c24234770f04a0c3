#pragma once
// Relay on a trigger-volume child object: forwards the volume's contacts to
// whoever owns the volume (a dock, a shop, an island pad, a gate), so one
// owner can listen to several volumes.
//
// The lists are raised from the physics step's trigger dispatch, with the
// other collider:
//  onTriggerEnter  the first step a collider touches the volume.
//  onTriggerStay   every physics step a collider keeps touching it.
//  onTriggerExit   the step it stops touching it (or is switched off).
// Owners bind their handlers to themselves (Add(this, ...)), so an owner that
// is destroyed without removing its handler is skipped.
#include "platform/object/Callback.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Component.h"

namespace game {

class RemoteTrigger : public eng::Component {
    ENG_COMPONENT(RemoteTrigger)
public:
    eng::Ref<eng::GameObject> parent;  // designer bookkeeping; not read
    eng::CallbackList<eng::Collider&> onTriggerEnter;
    eng::CallbackList<eng::Collider&> onTriggerStay;
    eng::CallbackList<eng::Collider&> onTriggerExit;

    static void DeclareFields(eng::Fields<RemoteTrigger>& f) { f.Field("parent", &RemoteTrigger::parent).Required(); }

protected:
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
};

}  // namespace game
