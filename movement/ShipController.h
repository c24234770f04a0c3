#pragma once
// The player's boat. While steered (`active`) it turns toward the stick every
// frame, moves every physics step at a speed set by the boat's speed figure,
// widens the boat camera's view while moving, shows the home arrow far out
// and asks for the boat music. While the player walks it stays parked at
// `dockPosition`, unless a dock has called it (`isAuto`): then its
// navigation agent takes it to that dock until it touches a "DockTrigger"
// volume. The world origin is home.
//
// It also owns the visible model of the owned boat ("ActiveShip") and copies
// that boat's base figures into `specs`; the game controller adds upgrades.
//
// Hooks:
//  OnCreate       sets Instance.
//  OnFirstFrame   looks up the singletons, the body and the agent, applies
//                 the owned boat (CheckActiveShip) and reads the camera's
//                 field of view. Runs before the game controller's start-up.
//  OnFrame        turning, parking hold, height clamp.
//  OnPhysicsStep  velocity from the stick while active.
//  OnLateFrame    distance from home, zoom, music, home arrow.
//  OnTriggerEnter a "DockTrigger" volume ends a call.
//
// The object is tagged "Ship" and carries a Rigidbody, a NavMeshAgent and a
// collider.
#include "core/AllSpecs.h"
#include "movement/ShipMovement.h"
#include "platform/math/Vec3.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/object/Callback.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Component.h"

namespace game {

class Definations;
class UIController;
class GameController;
class SoundsContoller;

class ShipController : public eng::Component {
    ENG_COMPONENT(ShipController)
public:
    static inline eng::Ref<ShipController> Instance;

    // Until Init has run the boat is never held at its dock and not saved.
    bool inited = false;
    eng::Ref<Definations> defs;
    eng::Ref<UIController> ui;
    eng::Ref<GameController> gameController;
    eng::Ref<SoundsContoller> sounds;
    bool active = false;
    // The navigation agent is taking the boat to a dock. `auto` is a C++
    // keyword, so the member is `isAuto`; the scene field keeps "auto".
    bool isAuto = false;
    float rotationSpeed = 0;
    ShipMovement movement = ShipMovement::NotMoving;
    float minY = 0;
    float maxY = 0;
    float minZoomOut = 0;
    float maxZoomOut = 0;
    float zoomOutSpeed = 0;  // degrees per second while widening; narrowing is twice as fast
    float zoomOut = 0;       // current field of view, degrees
    eng::Vec3 dockPosition{};  // where the idle boat is held (x and z)
    eng::Ref<eng::GameObject> wakePartiles;  // the wake effect; not driven
    float arrowDistance = 0;
    eng::Ref<eng::GameObject> homeArrow;
    eng::Ref<eng::Rigidbody> rigidbody;
    eng::Ref<eng::NavMeshAgent> agent;
    float islandSoundDistance = 0;
    AllSpecs specs;  // speed, range, inventory from the owned boat; the rest designer data
    float distance = 0;  // from home, refreshed late in every frame
    eng::CallbackList<> onInit;  // raised at the end of Init
    eng::Ref<eng::GameObject> currentMode;  // the created model

    // Defined with the component (it names the core types).
    static void DeclareFields(eng::Fields<ShipController>& f);

    // Restores the saved place (or keeps the scene's and marks it saved),
    // parks there, sets `inited` and raises onInit.
    void Init();
    // Replaces the model with the owned boat's and copies its base figures;
    // they count from the next GameController::CalculateSpecs.
    void CheckActiveShip();
    // A dock calls the boat: the agent takes it to `position`.
    void MoveShip(eng::Vec3 position);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnLateFrame() override;
    void OnTriggerEnter(eng::Collider& other) override;

private:
    void Turn();
    void Zoom();
};

}  // namespace game
