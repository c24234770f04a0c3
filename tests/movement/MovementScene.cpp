/*
 * Assembles the harbour that the movement tests share, then moves its bodies about on request.
 * Each top-level object comes from Root, which keeps it switched off and on a list; the
 * constructor fills in components and references, and its last loop switches the list on in
 * creation order. The docks have to be made before the boat, whose starting place is read from
 * dock E's mooring volume.
 */
#include "MovementScene.h"

#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/CanvasGroup.h"

namespace movementtest {

using namespace eng;
using namespace game;

namespace {
// A layer index, not a mask: objects take it as it is, while the character's ray needs
// LayerMask::Bit(kGround).
constexpr int kGround = 8;
constexpr int kPlayer = 10;

BoxCollider* Box(GameObject* o, Vec3 size, bool trigger) {
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return c;
}

// The relay sits on the same object as the trigger box, and the dock is handed the relay, so it
// can follow a volume that is not on its own object.
RemoteTrigger* Volume(testsupport::TestWorld& t, GameObject* parent, const char* name, Vec3 local, Vec3 size) {
    GameObject* o = t.Create(name, parent);
    o->transform().SetLocalPosition(local);
    o->layer = 11;
    Box(o, size, true);
    return o->AddComponent<RemoteTrigger>();
}
}  // namespace

MovementScene::MovementScene() {
    // Comes before any component exists, so no creation hook below can read settings left by an
    // earlier test.
    SettingsStore::UseInMemory();

    // Made without Root, so the final loop passes it by and the boat models under it stay inactive
    // as templates.
    GameObject* templates = t.Create("Templates");
    templates->SetActive(false);
    modelA = t.Create("BoatA", templates);
    modelB = t.Create("BoatB", templates);

    GameObject* cameras = Root("Cameras");
    shipCamera = t.Add<VirtualCamera>(t.Create("ShipCamera", cameras));
    shipCamera->fieldOfView = 50;
    auto* characterCamera = t.Add<VirtualCamera>(t.Create("CharacterCamera", cameras));

    GameObject* catalogue = Root("Definations");
    defs = t.Add<Definations>(catalogue);
    defs->shipCamera = shipCamera;
    defs->characterCamera = characterCamera;
    ShipData a;
    a.modelTemplate = modelA;
    a.speed = 20;
    a.range = 30;
    a.inventory = 5;
    ShipData b;
    b.modelTemplate = modelB;
    b.speed = 40;
    b.range = 50;
    b.inventory = 8;
    defs->ships = {a, b};
    defs->upgrades.speed.increaseRate = 10;

    sounds = t.Add<SoundsContoller>(Root("Sounds"));

    GameObject* canvas = Root("Canvas");
    ui = t.Add<UIController>(canvas);
    GameObject* message = t.Create("ShipIsComing", canvas);
    t.Add<CanvasGroup>(message);
    panel = t.Add<UITween2>(message);
    panel->alphaCanvas.enter = {};
    panel->alphaCanvas.enter.active = true;
    panel->alphaCanvas.enter.duration = 0.1f;
    panel->alphaCanvas.enter.endValue = 1;
    panel->alphaCanvas.enter.setActive = true;
    panel->alphaCanvas.exit.active = true;
    panel->alphaCanvas.exit.duration = 0.1f;
    panel->alphaCanvas.exit.startValue = 1;
    panel->alphaCanvas.exit.setActive = false;
    // Switched off by itself as well as through its parent: when the canvas comes on at the end,
    // the message stays hidden until a call shows it.
    message->SetActive(false);
    ui->shipIsComing = panel;

    // The sea, for the called boat's agent; the game controller builds it.
    GameObject* hub = Root("Game");
    // x = 20 is halfway between dock D at 0 and dock E at 40.
    hub->transform().SetPosition({20, 0, 20});
    auto* surface = t.Add<NavMeshSurface>(hub);
    surface->size = {120, 80};
    game = t.Add<GameController>(hub);

    d = MakeDock("DockD", 0);
    e = MakeDock("DockE", kDockE);

    // The boat starts moored at E, so that D has to call it.
    GameObject* boat = Root("Boat");
    boat->tag = "Ship";
    boat->layer = kPlayer;
    // This gives (40, 0, 4), inside E's presence box, which reaches z = 8, so E starts out with
    // the boat.
    boat->transform().SetPosition(e.mooringSpot());
    shipBody = t.Add<Rigidbody>(boat);
    shipBody->useGravity = false;
    shipBody->freezeRotation = true;
    Box(boat, {2, 1, 2}, false);
    agent = t.Add<NavMeshAgent>(boat);
    // From E to D is 40 units, about 3.3 s at this speed, which fits the 8 s the dock tests allow
    // for an arrival.
    agent->speed = 12;
    agent->acceleration = 0;
    agent->angularSpeed = 720;
    // Off until a dock calls the boat; the dock tests expect it on during a call and off again
    // afterwards.
    agent->SetEnabled(false);
    ship = t.Add<ShipController>(boat);
    ship->rotationSpeed = 5;
    ship->minY = -1;
    ship->maxY = 1;
    ship->minZoomOut = 50;
    ship->maxZoomOut = 70;
    ship->zoomOutSpeed = 10;
    ship->arrowDistance = 100;
    ship->islandSoundDistance = 100;

    // The character stands on D's island, outside the dock's presence box.
    GameObject* walker = Root("Character");
    walker->tag = "Character";
    walker->layer = kPlayer;
    // The ground runs from z = -16 to 0 and the presence box ends at z = -8, so -12 is on land but
    // clear of the dock.
    walker->transform().SetPosition({0, 0, -12});
    characterBody = t.Add<Rigidbody>(walker);
    characterBody->useGravity = false;
    characterBody->freezeRotation = true;
    auto* sphere = t.Add<SphereCollider>(walker);
    sphere->radius = 0.4f;
    // The lowest point of the sphere is 0.5 - 0.4 = 0.1 above the feet, so it does not touch the
    // ground box.
    sphere->center = {0, 0.5f, 0};
    animator = t.Add<Animator>(walker);
    character = t.Add<CharacterController>(walker);
    character->speed = 4;
    character->rotationSpeed = 5;
    // Counts against the ray's reach of 2: standing 1.4 up, the ground is 1.9 below the ray's
    // start and is found; at 2.0 it is 2.5 below and is not.
    character->areaRayOffset = 0.5f;
    character->areaRayLayers = LayerMask::Bit(kGround);

    for (GameObject* o : roots_) o->SetActive(true);
}

DockParts MovementScene::MakeDock(const char* name, float x) {
    DockParts p;
    GameObject* root = Root(name);
    root->transform().SetPosition({x, 0, 0});

    GameObject* ground = t.Create("Ground", root);
    ground->layer = kGround;
    // The box is 1 thick, so its centre at -0.5 puts the walking surface at y = 0.
    ground->transform().SetLocalPosition({0, -0.5f, -8});
    Box(ground, {10, 1, 16}, false);

    p.checker = Volume(t, root, "Checker", {0, 0, 0}, {16, 4, 16});
    p.boarding = Volume(t, root, "Boarding", {0, 0, -3}, {2, 4, 2});
    p.mooring = Volume(t, root, "Mooring", {0, 0, 4}, {3, 4, 3});
    // Kept apart from the mooring volume although it has the same place and size: mooring is off
    // in character mode, when the boat is called, and this one must stay live to end the call.
    p.arrival = t.Create("Arrival", root);
    p.arrival->tag = "DockTrigger";
    p.arrival->transform().SetLocalPosition({0, 0, 4});
    Box(p.arrival, {3, 4, 3}, true);
    p.ashore = t.Create("Ashore", root);
    p.ashore->transform().SetLocalPosition({0, 0, -3});
    // Half a turn, from facing the sea to facing inland.
    p.ashore->transform().SetLocalRotation(Quat::Yaw(180));

    p.dock = t.Add<DockController>(root);
    p.dock->characterPos = p.ashore;
    p.dock->checker = p.checker;
    p.dock->shipTrigger = p.mooring;
    p.dock->characterTrigger = p.boarding;
    // Both action volumes start off; the first volume update after start-up
    // brings on the ones the mode wants.
    p.boarding->gameObject().SetActive(false);
    p.mooring->gameObject().SetActive(false);
    return p;
}

GameObject* MovementScene::Root(const char* name) {
    GameObject* o = t.Create(name);
    o->SetActive(false);
    roots_.push_back(o);
    return o;
}

void MovementScene::Place(GameObject& body, Vec3 p) {
    body.transform().SetPosition(p);
    // Without this a moving body would carry its old speed on from the new place. An object with
    // no Rigidbody is just moved.
    if (auto* rb = body.GetComponent<Rigidbody>()) rb->SetVelocity({0, 0, 0});
}

}  // namespace movementtest
