#pragma once
// The walking character. While steered (`active`) it turns toward the stick
// every frame and walks every physics step at `speed`; a short ray down from
// just above it must find walkable ground (`areaRayLayers`), or it is put
// back where ground was last found. The "Speed" animation parameter and the
// walking music follow its motion. While the boat is steered its object is
// inactive, so nothing here runs.
//
// Hooks:
//  OnCreate       sets Instance.
//  OnFirstFrame   looks up the singletons, the body and the animator.
//  OnFrame        turning.
//  OnPhysicsStep  walking, ground check, animation speed.
//  OnLateFrame    walking music (character mode only).
//
// The object is tagged "Character" and carries a Rigidbody, an Animator and
// a collider.
#include "movement/CharacterMovement.h"
#include "platform/animation/Animator.h"
#include "platform/math/Vec3.h"
#include "platform/object/Callback.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Component.h"

namespace game {

class Definations;
class UIController;
class GameController;
class SoundsContoller;

class CharacterController : public eng::Component {
    ENG_COMPONENT(CharacterController)
public:
    static inline eng::Ref<CharacterController> Instance;

    bool inited = false;  // the auto-save skips the character until Init ran
    eng::Ref<Definations> defs;
    eng::Ref<UIController> ui;
    eng::Ref<GameController> gameController;
    eng::Ref<SoundsContoller> sounds;
    bool active = false;
    bool canWalk = false;  // designer flag; not read
    float speed = 0;       // units per second at full stick
    float rotationSpeed = 0;
    CharacterMovement movement = CharacterMovement::NotMoving;
    eng::Ref<eng::Rigidbody> rigidbody;
    eng::Ref<eng::Animator> animator;
    int speedHash = 0;  // hash of "Speed"
    float areaRayOffset = 0;  // height above the feet where the ground ray starts
    eng::LayerMask areaRayLayers;
    bool inArae = false;  // ground was found at the last physics step
    eng::Vec3 lastAreaPos{};
    eng::CallbackList<> onInit;  // raised at the end of Init

    // Defined with the component (it names the core types).
    static void DeclareFields(eng::Fields<CharacterController>& f);

    // Restores the saved place (or keeps the scene's and marks it saved),
    // sets `inited` and raises onInit.
    void Init();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnLateFrame() override;
};

}  // namespace game
