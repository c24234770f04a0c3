// The boat moves by velocity in the physics step but turns and is held in
// place by writing its transform in the frame; the rigid body picks those
// writes up at the next step.
#include "movement/ShipController.h"

#include "core/Definations.h"
#include "core/GameController.h"
#include "core/SavedKeys.h"
#include "core/SoundsContoller.h"
#include "core/UIController.h"
#include "movement/SavedPlacement.h"
#include "movement/StickSteering.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/World.h"
#include "platform/runtime/Time.h"
#include "platform/storage/SettingsStore.h"
#include "presentation/UITween2.h"

namespace game {

using namespace eng;

void ShipController::DeclareFields(Fields<ShipController>& f) {
    f.Field("inited", &ShipController::inited)
        .Field("defs", &ShipController::defs)
        .Field("ui", &ShipController::ui)
        .Field("gameController", &ShipController::gameController)
        .Field("sounds", &ShipController::sounds)
        .Field("active", &ShipController::active)
        .Field("auto", &ShipController::isAuto)
        .Field("rotationSpeed", &ShipController::rotationSpeed)
        .Field("movement", &ShipController::movement)
        .Field("minY", &ShipController::minY)
        .Field("maxY", &ShipController::maxY)
        .Field("minZoomOut", &ShipController::minZoomOut)
        .Field("maxZoomOut", &ShipController::maxZoomOut)
        .Field("zoomOutSpeed", &ShipController::zoomOutSpeed)
        .Field("zoomOut", &ShipController::zoomOut)
        .Field("dockPosition", &ShipController::dockPosition)
        .Field("wakePartiles", &ShipController::wakePartiles)
        .Field("arrowDistance", &ShipController::arrowDistance)
        .Field("homeArrow", &ShipController::homeArrow).Required()
        .Field("rigidbody", &ShipController::rigidbody)
        .Field("agent", &ShipController::agent)
        .Field("islandSoundDistance", &ShipController::islandSoundDistance)
        .Field("specs", &ShipController::specs)
        .Field("distance", &ShipController::distance)
        .Field("currentMode", &ShipController::currentMode);
}

void ShipController::OnCreate() { Instance = this; }

void ShipController::OnFirstFrame() {
    defs = Definations::Instance;
    ui = UIController::Instance;
    gameController = GameController::Instance;
    sounds = SoundsContoller::Instance;
    rigidbody = GetComponent<Rigidbody>();
    agent = GetComponent<NavMeshAgent>();
    // Needs `defs`, set above: without the catalogue it returns at once and the boat gets neither
    // model nor figures.
    CheckActiveShip();
    // Zooming starts from the view the camera already has, so the first steered frame does not
    // jump.
    if (defs && defs->shipCamera) zoomOut = defs->shipCamera->fieldOfView;
}

void ShipController::CheckActiveShip() {
    Definations* catalogue = defs.get();
    if (!catalogue) return;
    // Falls back to the last boat (with a warning) for an index an older
    // content version left behind.
    const int index = catalogue->ActiveShipIndex();
    // With no usable boat this leaves before anything is destroyed, so the present model and
    // figures stay.
    if (index < 0) return;
    const ShipData& data = catalogue->ships[static_cast<size_t>(index)];

    if (GameObject* old = currentMode.get()) world().Destroy(old);
    // Cleared separately because the new boat may have no model template; the reference is then
    // left empty.
    currentMode.Reset();
    if (GameObject* model = data.modelTemplate.get()) {
        GameObject* copy = world().Instantiate(*model, &gameObject());
        // The copy is a child of the boat, so a zero local position and no local rotation put it
        // exactly on the boat, whatever the template's own placement.
        copy->transform().SetLocalPosition(Vec3{0, 0, 0});
        copy->transform().SetLocalRotation(Quat::identity());
        copy->name = "Model";
        currentMode = copy;
    }

    specs.speed = data.speed;
    specs.range = data.range;
    specs.inventory = data.inventory;
}

void ShipController::Init() {
    if (SettingsStore::Getbool(SavedKeys::ShipHasValues)) {
        RestoreSavedPlacement(transform(), SavedKeys::ShipPos, SavedKeys::ShipRot);
    } else {
        // The scene's placement is kept. It is stored with the flag, not only
        // at the first auto-save: a game closed within that first second
        // would otherwise start next time at (0, 0, 0), inside the island.
        SettingsStore::SetBool(SavedKeys::ShipHasValues, true);
        SettingsStore::SetVector3(SavedKeys::ShipPos, transform().position());
        SettingsStore::SetVector3(SavedKeys::ShipRot, transform().eulerAngles());
    }
    // Read after the restore, so that the hold in OnFrame parks the boat where it now stands.
    // Listeners of onInit find both this and `inited` already set.
    dockPosition = transform().position();
    inited = true;
    onInit();
}

// Setting `isAuto` lifts the parking hold in OnFrame, which would otherwise pull the boat back to
// its old dock every frame. OnTriggerEnter ends the trip and switches the agent off again.
void ShipController::MoveShip(Vec3 position) {
    if (NavMeshAgent* a = agent.get()) a->SetEnabled(true);
    isAuto = true;
    if (NavMeshAgent* a = agent.get()) a->SetDestination(position);
}

void ShipController::OnFrame() {
    Transform& t = transform();
    const Vec3 p = t.position();
    if (active) Turn();

    Rigidbody* body = rigidbody.get();
    // Held only when parked: not steered, not called by a dock, and already placed by Init. In the
    // other cases the body is made non-kinematic, so that the velocity set in OnPhysicsStep can
    // move it.
    if (!active && inited && !isAuto) {
        // Only x and z are held; the height stays as read and is limited by the bounds below.
        t.SetPosition(Vec3{dockPosition.x, p.y, dockPosition.z});
        if (body) body->isKinematic = true;
    } else {
        if (body) body->isKinematic = false;
    }

    // Both bounds put back the x and z read above, not the held ones.
    if (p.y > maxY) t.SetPosition(Vec3{p.x, maxY, p.z});
    if (p.y < minY) t.SetPosition(Vec3{p.x, minY, p.z});
}

void ShipController::Turn() {
    if (!defs) return;
    StickSteering::Turn(transform(), defs->joystickDirection, Time::deltaTime(), rotationSpeed);
}

void ShipController::OnPhysicsStep() {
    if (!active) return;
    const Vec2 stick = defs ? defs->joystickDirection : Vec2{};
    // Speed at full stick is 5 units per second plus 0.02 for each point of the total speed
    // figure: 100 points give 100 * 0.02 + 5 = 7. Without a game controller it is the bare 5.
    const float s = (gameController ? gameController->totalSpecs.speed : 0.0f) * 0.02f + 5.0f;
    // The vertical part is set to zero at every steered step, so no rise or fall builds up from
    // one step to the next.
    if (Rigidbody* body = rigidbody.get()) body->SetVelocity(Vec3{stick.x * s, 0.0f, stick.y * s});
    // The limit is on the squared length, so a stick deflected by about 0.00001 already counts as
    // moving. While the boat is not steered this line is not reached and `movement` keeps its last
    // value; OnLateFrame therefore checks `active` or the player mode before using it.
    movement = Vec3{stick.x, 0.0f, stick.y}.sqrMagnitude() >= 1e-10f ? ShipMovement::Moving : ShipMovement::NotMoving;
}

void ShipController::OnLateFrame() {
    // Comes first because the arrow and the island music below compare this frame's distance.
    // Height counts too.
    distance = Vec3::Distance(Vec3{0, 0, 0}, transform().position());
    if (active) Zoom();

    // Outside boat mode the boat music is neither started nor stopped here.
    if (gameController && gameController->playerMode == PlayerModes::Ship && sounds) {
        if (movement == ShipMovement::Moving)
            sounds->PlayMusic(Musics::boatMoving);
        else
            sounds->StopMusic(Musics::boatMoving);
    }

    if (GameObject* arrow = homeArrow.get()) {
        // Shown only while steering and strictly beyond `arrowDistance`. The object is switched
        // only on a change, but its aim at home is renewed every frame.
        if (distance > arrowDistance && active) {
            if (!arrow->activeSelf()) arrow->SetActive(true);
            arrow->transform().LookAt(Vec3{0, 0, 0});
        } else if (arrow->activeSelf()) {
            arrow->SetActive(false);
        }
    }

    // Unlike the boat music, this follows the boat's distance in every player mode, also while it
    // is parked or called.
    if (sounds) {
        if (distance < islandSoundDistance)
            sounds->PlayMusic(Musics::backgroundOnIsland);
        else
            sounds->StopMusic(Musics::backgroundOnIsland);
    }
}

void ShipController::Zoom() {
    const float dt = Time::deltaTime();
    // The limit is tested before the step, so the view can pass it by one frame's change. With a
    // maximum of 60, a speed of 10 and a frame of 0.02 s, a view at 60 goes to 60.2 and then
    // stays.
    if (movement == ShipMovement::Moving && zoomOut <= maxZoomOut) zoomOut += dt * zoomOutSpeed;
    if (movement == ShipMovement::NotMoving && zoomOut >= minZoomOut) zoomOut -= dt * zoomOutSpeed * 2.0f;
    if (defs && defs->shipCamera) defs->shipCamera->fieldOfView = zoomOut;
}

void ShipController::OnTriggerEnter(Collider& other) {
    // Dock volumes matter only during a call; a steered or parked boat passes through this without
    // effect.
    if (!other.CompareTag("DockTrigger") || !isAuto) return;
    isAuto = false;
    // Switched off so that the agent does not go on driving a boat that is now parked or steered.
    if (NavMeshAgent* a = agent.get()) a->SetEnabled(false);
    if (ui && ui->shipIsComing && ui->shipIsComing->visible) ui->shipIsComing->Hide();
    // The boat parks where it touched the volume, not at the destination given to MoveShip.
    // Without the new value the hold, active again now that `isAuto` is false, would move it back
    // to the previous dock.
    dockPosition = transform().position();
}

}  // namespace game
