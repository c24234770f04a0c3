#pragma once
// A small harbour built in code: the catalogue with two boats, the game
// controller (with a navigation surface over the sea), the message panel,
// the boat, the character and two docks on the south shore of two islands.
//
//   z > 0 is sea, z < 0 is island ground (layer "Ground", top at y = 0).
//   Dock D at x = 0, dock E at x = 40. Each dock, relative to it:
//     checker    presence box 16 x 4 x 16 around the dock
//     boarding   box 2 x 4 x 2 at (0, 0, -3), on the ground; characterPos is
//                inside it, so the re-boarding rule is tested where it bites
//     mooring    box 3 x 4 x 3 at (0, 0, 4), on the water
//     arrival    box 3 x 4 x 3 tagged "DockTrigger" at the mooring spot
//   Boarding and mooring volumes start switched off.
//
// The constructor makes everything (creation hooks run); tests adjust fields
// or the store, then Start() runs the first frame (the game's start-up).
#include <vector>

#include "core/Definations.h"
#include "core/GameController.h"
#include "core/SoundsContoller.h"
#include "core/UIController.h"
#include "movement/CharacterController.h"
#include "movement/DockController.h"
#include "movement/RemoteTrigger.h"
#include "movement/ShipController.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Rigidbody.h"
#include "presentation/UITween2.h"
#include "support/TestWorld.h"

namespace movementtest {

struct DockParts {
    game::DockController* dock = nullptr;
    game::RemoteTrigger* checker = nullptr;
    game::RemoteTrigger* boarding = nullptr;
    game::RemoteTrigger* mooring = nullptr;
    eng::GameObject* arrival = nullptr;
    eng::GameObject* ashore = nullptr;

    bool boardingLive() const { return boarding->gameObject().activeSelf(); }
    bool mooringLive() const { return mooring->gameObject().activeSelf(); }
    eng::Vec3 boardingSpot() const { return boarding->transform().position(); }
    eng::Vec3 mooringSpot() const { return mooring->transform().position(); }
};

class MovementScene {
public:
    static constexpr float kDt = 0.02f;
    static constexpr float kDockE = 40.0f;

    // Clears the store; builds the scene without running a frame.
    MovementScene();

    void Start() { t.Step(kDt); }
    void Step(int frames = 1) { t.Step(kDt, frames); }
    void StepSeconds(float s) { t.StepSeconds(s, kDt); }
    // Steps until `done` holds (true) or `limit` seconds pass (false).
    template <class F>
    bool StepUntil(F done, float limit = 10.0f) {
        for (float s = 0; s < limit; s += kDt) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    void Stick(float x, float y) { defs->joystickDirection = {x, y}; }
    // Teleports a body (and drops its velocity).
    void Place(eng::GameObject& body, eng::Vec3 p);
    void PlaceShip(eng::Vec3 p) { Place(ship->gameObject(), p); }
    // Moves the parked boat and its parking place (it is held there).
    void ParkShip(eng::Vec3 p) {
        PlaceShip(p);
        ship->dockPosition = p;
    }
    void PlaceCharacter(eng::Vec3 p) { Place(character->gameObject(), p); }
    game::PlayerModes mode() const { return game->playerMode; }
    float time() { return t.time(); }

    testsupport::TestWorld t;
    game::Definations* defs = nullptr;
    game::GameController* game = nullptr;
    game::SoundsContoller* sounds = nullptr;
    game::UIController* ui = nullptr;
    game::UITween2* panel = nullptr;  // shipIsComing
    eng::VirtualCamera* shipCamera = nullptr;
    game::ShipController* ship = nullptr;
    eng::Rigidbody* shipBody = nullptr;
    eng::NavMeshAgent* agent = nullptr;
    game::CharacterController* character = nullptr;
    eng::Rigidbody* characterBody = nullptr;
    eng::Animator* animator = nullptr;
    eng::GameObject* modelA = nullptr;  // templates of the two boats
    eng::GameObject* modelB = nullptr;
    DockParts d;
    DockParts e;

private:
    DockParts MakeDock(const char* name, float x);
    // Built inactive and switched on at the end, as a scene load does: the
    // colliders enter the physics world with their final shapes and the
    // creation hooks run once every field is set.
    eng::GameObject* Root(const char* name);
    std::vector<eng::GameObject*> roots_;
};

}  // namespace movementtest
