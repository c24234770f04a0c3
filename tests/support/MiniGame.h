/*
 * Building a MiniGame assembles the object graph in its own TestWorld and wires the references
 * between components by hand. The constructor steps no frame, so a test can still change fields
 * through the stored pointers before it calls t.Step. The dock gets its three trigger volumes from
 * Volume, which hands back the relay on each one.
 */
#pragma once
// The core of the main scene built in code: catalogue, sound controller,
// UI holder, game controller, boat, character, one dock and the auto-save,
// with the real components. Objects are made with the game controller
// first and the sound controller last, the reverse of the order their
// first-frame steps need, so that only the execution-order table can put
// them right.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "core/AutoSaveSystem.h"
#include "core/Definations.h"
#include "core/GameController.h"
#include "core/SoundsContoller.h"
#include "core/UIController.h"
#include "movement/CharacterController.h"
#include "movement/DockController.h"
#include "movement/RemoteTrigger.h"
#include "movement/ShipController.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"

namespace coretest {

// The pointers are borrowed from the world inside t: nothing here deletes them, and they must not
// be used after the MiniGame is gone.
struct MiniGame {
    testsupport::TestWorld t;
    game::GameController* game = nullptr;
    game::DockController* dock = nullptr;
    game::ShipController* ship = nullptr;
    game::CharacterController* character = nullptr;
    game::Definations* defs = nullptr;
    game::SoundsContoller* sounds = nullptr;
    game::AutoSaveSystem* autoSave = nullptr;
    eng::CameraBrain* brain = nullptr;
    eng::Text* coins = nullptr;

    // New objects belong between the game controller and the sound controller, or the reversed
    // creation order is lost.
    MiniGame() {
        auto& w = t.world();
        game = t.Add<game::GameController>(t.Create("game"));
        coins = t.Add<eng::Text>(t.Create("coins"));
        game->coinsText = coins;
        auto* cameraObject = t.Create("main camera");
        t.Add<eng::Camera>(cameraObject);
        brain = t.Add<eng::CameraBrain>(cameraObject);
        game->cameraBrain = brain;

        auto* dockObject = t.Create("dock");
        dockObject->transform().SetPosition({20, 0, 0});
        dock = t.Add<game::DockController>(dockObject);
        // Positions of the dock's children are given in world space, not relative to the dock: x
        // 30 is 10 units beyond the dock at x 20. Only the character volume starts switched off.
        dock->checker = Volume("checker", dockObject, {30, 0, 0}, true);
        dock->characterTrigger = Volume("characterTrigger", dockObject, {30, 0, 2}, false);
        dock->shipTrigger = Volume("shipTrigger", dockObject, {30, 0, -2}, true);
        auto* point = t.Create("characterPos", dockObject);
        point->transform().SetPosition({21, 1, 3});
        point->transform().SetEulerAngles({0, 90, 0});
        dock->characterPos = point;

        auto* boat = t.Create("boat");
        boat->tag = "Ship";
        boat->transform().SetPosition({10, 0, -4});
        auto* boatBody = t.Add<eng::Rigidbody>(boat);
        // No floor is built here, so with gravity on the body would be pulled down as frames step.
        boatBody->useGravity = false;
        t.Add<eng::BoxCollider>(boat);
        t.Add<eng::NavMeshAgent>(boat);
        ship = t.Add<game::ShipController>(boat);
        ship->minY = -1;
        ship->maxY = 1;
        // These two are set on the ship itself, while speed, range and inventory come from the
        // catalogue entries below.
        ship->specs.fishingSpeed = 3;  // designer base values
        ship->specs.fishingCount = 2;

        auto* walker = t.Create("character");
        walker->tag = "Character";
        walker->transform().SetPosition({1, 0, 2});
        auto* walkerBody = t.Add<eng::Rigidbody>(walker);
        walkerBody->useGravity = false;
        t.Add<eng::CapsuleCollider>(walker);
        t.Add<eng::Animator>(walker);
        character = t.Add<game::CharacterController>(walker);

        autoSave = t.Add<game::AutoSaveSystem>(t.Create("autosave"));
        t.Add<game::UIController>(t.Create("ui"));

        defs = t.Add<game::Definations>(t.Create("defs"));
        defs->shipCamera = t.Add<eng::VirtualCamera>(t.Create("ship camera"));
        defs->characterCamera = t.Add<eng::VirtualCamera>(t.Create("character camera"));
        auto* holder = t.Create("templates");
        // Switched off before the boat models are made under it, so they start out inactive in the
        // hierarchy.
        holder->SetActive(false);
        defs->ships.resize(2);
        defs->ships[0].modelTemplate = t.Create("small boat", holder);
        defs->ships[0].speed = 20;
        defs->ships[0].range = 60;
        defs->ships[0].inventory = 10;
        // The second boat is twice as fast (40 against 20) and keeps the default range and
        // inventory, so set those before testing with it.
        defs->ships[1].modelTemplate = t.Create("big boat", holder);
        defs->ships[1].speed = 40;

        sounds = t.Add<game::SoundsContoller>(t.Create("sounds"));
        // The list has to grow before entry 0 is written, since indexing an empty vector is
        // undefined.
        sounds->musics.resize(1);
        sounds->musics[0].name = game::Musics::background;
        sounds->musics[0].clip = "background_music";
        sounds->musics[0].loop = true;
        (void)w;
    }

    // A trigger volume with its relay, under `parent`.
    game::RemoteTrigger* Volume(const char* name, eng::GameObject* parent, eng::Vec3 at, bool active) {
        auto* o = t.Create(name, parent);
        o->transform().SetPosition(at);
        auto* box = t.Add<eng::BoxCollider>(o);
        box->isTrigger = true;
        auto* relay = t.Add<game::RemoteTrigger>(o);
        // Done last, so the box and relay are already attached when a volume goes inactive.
        o->SetActive(active);
        return relay;
    }
};

}  // namespace coretest
