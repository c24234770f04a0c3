/*
 * Loads a small fishing scene from JSON text and checks that its parts found each other and took
 * over the right settings. The catalogue's one fish entry reaches the school through the spawner,
 * and the school's fish are copies of the fish template. What has to be ready at creation is
 * checked straight after the build; the fish, the fish states, the inventory and the range are
 * checked after one world step. The singletons read at the end are the ones this scene's
 * components provide.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "core/Definations.h"
#include "fishing/BoidContoller2.h"
#include "fishing/FishController2.h"
#include "fishing/FishStates.h"
#include "fishing/FishingRange2.h"
#include "fishing/InventoryController.h"
#include "platform/scene/SceneFile.h"
#include "platform/storage/SettingsStore.h"
#include "school/ShoalwiseController.h"

namespace {

// The fishing objects of the main scene as a scene file writes them: the
// spawner reads the catalogue and configures its school at creation, so its
// references must already be in place then; the fish template's body is
// remapped into every copy.
constexpr const char* kScene = R"({
  "objects": [
    { "id": "defs", "components": [ { "type": "Definations", "fields": {
        "inverntoryItemUI": "row",
        "fishes": [ { "name": "Cod", "icon": "cod", "visual": "catchVisual", "speed": [2, 3], "count": 3,
                      "respawnTime": 4 } ],
        "ships": [ { "range": 60, "inventory": 10 } ] } } ] },
    { "id": "states", "components": [ { "type": "FishStates", "fields": {
        "fishStates": [ { "name": "Cod", "active": true } ] } } ] },
    { "id": "inventory", "components": [ { "type": "InventoryController", "fields": {
        "inventoryContainer": "rows" } } ] },
    { "id": "rows", "components": [ { "type": "RectTransform" } ] },
    { "id": "range", "position": [0, 0.5, 0], "components": [
        { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [4, 2, 4] } },
        { "type": "MeshRenderer", "fields": { "shape": "disc", "size": [4, 0.1, 4], "tint": [0.2, 0.6, 1, 0.5],
                                              "transparent": true } },
        { "type": "FishingRange2" } ] },
    { "id": "school", "position": [30, -2, 0], "components": [ { "type": "ShoalwiseController", "fields": {
        "autoStart": false, "renderingMode": "SCENEOBJECT", "computationMode": "CPU",
        "gfxProfile": { "objectTemplate": "fishTemplate" } } } ] },
    { "id": "spawner", "position": [30, -2, 0], "components": [ { "type": "BoidContoller2", "fields": {
        "defs": "defs", "fishIndex": { "name": "Cod", "index": 0 }, "pauseDistance": 60,
        "controller": "school" } } ] }
  ],
  "templates": [
    { "id": "fishTemplate", "tag": "Fish", "components": [
        { "type": "CapsuleCollider", "fields": { "isTrigger": true, "radius": 0.3, "height": 1.2, "direction": 2 } },
        { "type": "FishController2", "fields": { "health": 1, "model": "fishBody" } } ] },
    { "id": "fishBody", "parent": "fishTemplate", "position": [0, 0.2, 0], "components": [
        { "type": "MeshRenderer", "fields": { "shape": "fish", "size": [0.3, 0.3, 1] } } ] },
    { "id": "catchVisual", "components": [ { "type": "MeshRenderer", "fields": { "shape": "fish" } } ] },
    { "id": "row", "components": [ { "type": "RectTransform" }, { "type": "CanvasGroup" },
        { "type": "InventoryItemUI", "fields": { "countText": "rowCount", "icon": "rowIcon",
                                                 "container": "rowSlide", "canvasGroup": "row" } } ] },
    { "id": "rowSlide", "parent": "row", "components": [ { "type": "RectTransform" } ] },
    { "id": "rowIcon", "parent": "rowSlide", "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
    { "id": "rowCount", "parent": "rowSlide", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] }
  ]
})";

}  // namespace

TEST(FishingSceneFile, LoadsConfiguresTheSchoolAndLabelsItsFish) {
    // Chosen before the world exists, so the objects built below start from an in-memory store and
    // not from settings left by an earlier run.
    eng::SettingsStore::UseInMemory();
    testsupport::TestWorld t;
    eng::BuildSceneObjects(t.world(), eng::ParseJson(kScene, "fishing.json"), "fishing.json");

    // No step has run yet, so these checks hold only if the spawner configured the school while
    // the scene was being built. The school's own fields give neither a speed nor a count: 2 to 3
    // and the three fish come from the Cod entry, and autoStart is false.
    auto* school = t.world().Find("school")->GetComponent<game::ShoalwiseController>();
    EXPECT_EQ(school->speed, (eng::Vec2{2, 3}));
    ASSERT_EQ(school->fishesTransforms.size(), 3u);
    t.Step();

    // Each fish mixes two sources: name and respawn time 4 come from the catalogue, health 1 from
    // the template.
    for (const auto& o : school->fishesTransforms) {
        auto* fish = o->GetComponent<game::FishController2>();
        ASSERT_NE(fish, nullptr);
        EXPECT_EQ(fish->name, "Cod");
        EXPECT_FLOAT_EQ(fish->respawnTime, 4);
        EXPECT_FLOAT_EQ(fish->health, 1);
        // The template names its body by id. A copy must point at its own body, so the parent has
        // to be this fish and not the template or a sibling.
        EXPECT_EQ(fish->model->transform().parent(), &o->transform());
        // Equals the body's local position in the template, not the school's place at 30, -2, 0.
        EXPECT_EQ(fish->startPos, (eng::Vec3{0, 0.2f, 0}));
        // The scene sets no collider field on the fish, so the reference has to be filled in from
        // the capsule beside it.
        EXPECT_TRUE(fish->collider);
    }
    auto* states = game::FishStates::Instance.get();
    // The scene lists one Cod entry, active; the second was added while the game started. Both
    // bear on the same name, and the lookup answers false although the first says true.
    ASSERT_EQ(states->fishStates.size(), 2u);
    EXPECT_FALSE(states->GetFishState("Cod")) << "the appended entry decides";
    auto* inventory = game::InventoryController::Instance.get();
    ASSERT_EQ(inventory->items.size(), 1u);
    // Follows the copied row through its remapped icon reference to the Image, which shows the
    // catalogue's icon name.
    EXPECT_EQ(inventory->items[0].ui->icon->sprite, "cod");
    // The range component has no fields in the scene, so its renderer must be the one on the same
    // object.
    EXPECT_EQ(game::FishingRange2::Instance->renderer->shape, eng::MeshShape::disc);
}
