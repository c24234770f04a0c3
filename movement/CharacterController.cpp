// Walking runs in the physics step (velocity, then the ground check that can
// put the character back), turning in the frame.
#include "movement/CharacterController.h"

#include "core/Definations.h"
#include "core/GameController.h"
#include "core/SavedKeys.h"
#include "core/SoundsContoller.h"
#include "core/UIController.h"
#include "movement/SavedPlacement.h"
#include "movement/StickSteering.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Time.h"
#include "platform/storage/SettingsStore.h"

namespace game {

using namespace eng;

void CharacterController::DeclareFields(Fields<CharacterController>& f) {
    f.Field("inited", &CharacterController::inited)
        .Field("defs", &CharacterController::defs)
        .Field("ui", &CharacterController::ui)
        .Field("gameController", &CharacterController::gameController)
        .Field("sounds", &CharacterController::sounds)
        .Field("active", &CharacterController::active)
        .Field("canWalk", &CharacterController::canWalk)
        .Field("speed", &CharacterController::speed)
        .Field("rotationSpeed", &CharacterController::rotationSpeed)
        .Field("movement", &CharacterController::movement)
        .Field("rigidbody", &CharacterController::rigidbody)
        .Field("animator", &CharacterController::animator)
        .Field("speedHash", &CharacterController::speedHash)
        .Field("areaRayOffset", &CharacterController::areaRayOffset)
        .Field("areaRayLayers", &CharacterController::areaRayLayers)
        .Field("inArae", &CharacterController::inArae)
        .Field("lastAreaPos", &CharacterController::lastAreaPos);
}

void CharacterController::OnCreate() { Instance = this; }

// Runs after OnCreate, where this class publishes its own Instance, so the singletons are looked
// up here and not there. A lookup can come back empty, which is why the later hooks test each
// reference before using it.
void CharacterController::OnFirstFrame() {
    defs = Definations::Instance;
    ui = UIController::Instance;
    gameController = GameController::Instance;
    sounds = SoundsContoller::Instance;
    rigidbody = GetComponent<Rigidbody>();
    animator = GetComponent<Animator>();
    speedHash = Animator::StringToHash("Speed");
}

void CharacterController::Init() {
    // The flag, not the vectors, tells whether a place was ever stored, so a saved position of (0,
    // 0, 0) still counts as a real one.
    if (SettingsStore::Getbool(SavedKeys::CharacterHasValues)) {
        RestoreSavedPlacement(transform(), SavedKeys::ChracterPos, SavedKeys::ChracterRot);
    } else {
        // The scene's placement is kept and stored with the flag (see the boat).
        SettingsStore::SetBool(SavedKeys::CharacterHasValues, true);
        SettingsStore::SetVector3(SavedKeys::ChracterPos, transform().position());
        SettingsStore::SetVector3(SavedKeys::ChracterRot, transform().eulerAngles());
    }
    // Set after the placement is final and before the callbacks, so a handler of onInit already
    // sees the character in place and `inited` true.
    inited = true;
    onInit();
}

void CharacterController::OnFrame() {
    if (!active || !defs) return;
    StickSteering::Turn(transform(), defs->joystickDirection, Time::deltaTime(), rotationSpeed);
}

void CharacterController::OnPhysicsStep() {
    if (!active) return;
    // Without the definitions the stick counts as centred, so the branch below stops the body
    // instead of letting it coast.
    const Vec2 stick = defs ? defs->joystickDirection : Vec2{};

    Rigidbody* body = rigidbody.get();
    // The limit is on the squared length: 1e-10 means a deflection of about 0.00001. A stick at
    // (0.5, 0) gives 0.25 and walks.
    if (Vec3{stick.x, 0.0f, stick.y}.sqrMagnitude() < 1e-10f) {
        movement = CharacterMovement::NotMoving;
        if (body) body->SetVelocity(Vec3{0, 0, 0});
    } else {
        movement = CharacterMovement::Moving;
        // Stick x becomes world x and stick y becomes world z. With `speed` 5, a stick at (0.6,
        // 0.8) gives (3, 0, 4), which is 5 units per second.
        if (body) body->SetVelocity(Vec3{stick.x * speed, 0.0f, stick.y * speed});
    }

    // Off walkable ground the character goes back to where ground was last
    // found; before any ground was found that is the origin.
    Transform& t = transform();
    const Vec3 p = t.position();
    // Starting above the feet keeps the ray's origin out of the ground. The offset uses up part of
    // the 2 unit length: with 0.5 an upright character finds ground down to 1.5 below its feet.
    const Vec3 origin{p.x, p.y + areaRayOffset, p.z};
    if (Physics::Raycast(origin, -t.up(), 2.0f, areaRayLayers.value)) {
        lastAreaPos = p;
        inArae = true;
    } else {
        inArae = false;
        t.SetPosition(lastAreaPos);
    }

    // Comes after the ground check because it needs this step's `inArae`: a character pushing
    // against the edge of the walkable area shows no walking, although `movement` is Moving.
    if (Animator* a = animator.get())
        a->SetFloat(speedHash, movement == CharacterMovement::Moving && inArae ? stick.magnitude() : 0.0f);
}

void CharacterController::OnLateFrame() {
    if (!gameController || gameController->playerMode != PlayerModes::Character || !sounds) return;
    if (movement == CharacterMovement::Moving)
        sounds->PlayMusic(Musics::walking);
    else
        sounds->StopMusic(Musics::walking);
}

}  // namespace game
