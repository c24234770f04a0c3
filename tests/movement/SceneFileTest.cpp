// The boat, the character and a dock as a scene file names them: the
// boat's "auto" field, records, layer names, and the dock's volumes found as
// the relays on their objects.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "movement/CharacterController.h"
#include "movement/DockController.h"
#include "movement/RemoteTrigger.h"
#include "movement/ShipController.h"
#include "platform/scene/SceneFile.h"

namespace {

// One boat, one walker and one dock with its relays. References are written as object ids and may
// point forward: the boat names "arrow" and the dock names "ashore", "checker", "mooring" and
// "boarding" before those objects appear. "arrow", "boarding" and "mooring" start inactive, so the
// references to them must resolve for switched-off objects too.
constexpr const char* kScene = R"({
  "objects": [
    { "id": "boat", "tag": "Ship", "components": [
        { "type": "Rigidbody", "fields": { "useGravity": false, "freezeRotation": true } },
        { "type": "BoxCollider", "fields": { "size": [2, 1, 4] } },
        { "type": "NavMeshAgent", "enabled": false, "fields": { "speed": 8 } },
        { "type": "ShipController", "fields": {
            "auto": true, "rotationSpeed": 4, "minY": -0.2, "maxY": 0.2, "minZoomOut": 55, "maxZoomOut": 70,
            "zoomOutSpeed": 8, "arrowDistance": 120, "homeArrow": "arrow", "islandSoundDistance": 60,
            "specs": { "fishingSpeed": 1.5, "fishingCount": 2 }, "movement": "Moving" } } ] },
    { "id": "arrow", "parent": "boat", "active": false },
    { "id": "walker", "tag": "Character", "components": [
        { "type": "CharacterController", "fields": {
            "speed": 5, "rotationSpeed": 8, "areaRayOffset": 0.5, "areaRayLayers": ["Ground"] } } ] },
    { "id": "dock", "components": [ { "type": "DockController", "fields": {
        "characterPos": "ashore", "checker": "checker", "shipTrigger": "mooring",
        "characterTrigger": "boarding" } } ] },
    { "id": "ashore", "parent": "dock", "position": [0, 0, -3], "rotation": [0, 180, 0] },
    { "id": "checker", "parent": "dock", "components": [
        { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [16, 4, 16] } },
        { "type": "RemoteTrigger", "fields": { "parent": "dock" } } ] },
    { "id": "boarding", "parent": "dock", "active": false, "components": [
        { "type": "BoxCollider", "fields": { "isTrigger": true } }, { "type": "RemoteTrigger" } ] },
    { "id": "mooring", "parent": "dock", "active": false, "components": [
        { "type": "BoxCollider", "fields": { "isTrigger": true } }, { "type": "RemoteTrigger" } ] }
  ]
})";

// Looks an object up by its scene id, not its name, in a linear pass over the world's objects;
// nullptr if no id matches. The test dereferences several results directly, so those ids have to
// exist in kScene.
eng::GameObject* find(testsupport::TestWorld& t, const char* id) {
    for (const auto& o : t.world().objects())
        if (o->sceneId == id) return o.get();
    return nullptr;
}

// Loads the scene without stepping a frame, so the values checked are those the loader left,
// before any start-up code changes them.
TEST(MovementSceneFile, DesignerFieldsLoadByTheirNames) {
    testsupport::TestWorld t;
    eng::BuildSceneObjects(t.world(), eng::ParseJson(kScene, "movement.json"), "movement.json");
    auto* ship = find(t, "boat")->GetComponent<game::ShipController>();
    EXPECT_TRUE(ship->isAuto);
    // The enum is written in the file by its enumerator's name, not as a number.
    EXPECT_EQ(ship->movement, game::ShipMovement::Moving);
    EXPECT_FLOAT_EQ(ship->maxY, 0.2f);
    EXPECT_EQ(ship->homeArrow.get(), find(t, "arrow"));
    EXPECT_FLOAT_EQ(ship->specs.fishingSpeed, 1.5f);
    // The "specs" record gives only fishingSpeed and fishingCount; a figure it leaves out stays at
    // 0.
    EXPECT_FLOAT_EQ(ship->specs.speed, 0) << "copied from the owned boat later";

    auto* walker = find(t, "walker")->GetComponent<game::CharacterController>();
    EXPECT_FLOAT_EQ(walker->speed, 5);
    // Layer names become a bit mask: "Ground" is layer 8, so the list of one name gives 1 << 8 =
    // 256.
    EXPECT_EQ(walker->areaRayLayers.value, 1u << 8);
    // The file doesn't mention canWalk, so this is its default.
    EXPECT_FALSE(walker->canWalk);

    auto* dock = find(t, "dock")->GetComponent<game::DockController>();
    // The file gives just an object id; the field's type decides what is stored. Here it is the
    // RemoteTrigger on that object, while characterPos below takes the object itself.
    EXPECT_EQ(dock->checker.get(), find(t, "checker")->GetComponent<game::RemoteTrigger>());
    EXPECT_EQ(dock->characterTrigger.get(), find(t, "boarding")->GetComponent<game::RemoteTrigger>());
    EXPECT_EQ(dock->shipTrigger.get(), find(t, "mooring")->GetComponent<game::RemoteTrigger>());
    EXPECT_EQ(dock->characterPos.get(), find(t, "ashore"));
    EXPECT_FALSE(dock->hasShip);
}

}  // namespace
