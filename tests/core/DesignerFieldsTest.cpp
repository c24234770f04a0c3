#include <gtest/gtest.h>

#include "TestWorld.h"
#include "core/Definations.h"
#include "core/SoundsContoller.h"
#include "platform/serialize/SceneFile.h"
#include "presentation/UITween2.h"

namespace {

// Designer data as a scene file names it: enum members by name, nested
// records, lists of records with some fields left out.
constexpr const char* kScene = R"({
  "objects": [
    { "id": "defs", "components": [ { "type": "Definations", "fields": {
        "fishes": [ { "name": "Tuna", "price": 12 } ],
        "upgrades": { "speed": { "startPrice": 100, "priceMultiplier": 1.5, "increaseRate": 10,
                                 "descriptionText": "%current% -> %next%" },
                      "range": { "active": false } },
        "ships": [ { "speed": 20, "range": 60, "inventory": 10, "price": 0 } ] } } ] },
    { "id": "sounds", "components": [ { "type": "SoundsContoller", "fields": {
        "sounds": [ { "name": "selling", "clip": "coins" } ],
        "musics": [ { "name": "boatMoving", "clip": "boat_engine_loop", "loop": true, "presist": true,
                      "fadeIn": 2, "fadeOut": 1 } ] } } ] },
    { "id": "panel", "components": [
        { "type": "CanvasGroup" }, { "type": "RectTransform" },
        { "type": "UITween2", "fields": { "autoHide": true, "autoHideDelay": 2.5,
            "alphaCanvas": { "enter": { "active": true, "duration": 0.3, "startValue": 0, "endValue": 1,
                                        "setActive": true } },
            "moveRect": { "exit": { "active": true, "endValue": [0, 120] } } } } ] }
  ]
})";

}  // namespace

TEST(DesignerFields, SceneFilesFillTheRecordsAndLeaveTheirDefaults) {
    testsupport::TestWorld t;
    eng::BuildSceneObjects(t.world(), eng::ParseJson(kScene, "core.json"), "core.json");

    auto* defs = t.world().Find("defs")->GetComponent<game::Definations>();
    ASSERT_EQ(defs->fishes.size(), 1u);
    EXPECT_EQ(defs->fishes[0].name, "Tuna");
    EXPECT_EQ(defs->fishes[0].speed, (eng::Vec2{3, 3.5f})) << "default swim speed";
    EXPECT_EQ(defs->fishes[0].count, 0);
    EXPECT_TRUE(defs->upgrades.speed.active) << "upgrades are active unless switched off";
    EXPECT_FALSE(defs->upgrades.range.active);
    EXPECT_FLOAT_EQ(defs->upgrades.speed.priceMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(defs->upgrades.fishingSpeed.priceMultiplier, 0);
    EXPECT_EQ(defs->upgrades.speed.iconColor, (eng::Rgba{0, 0, 0, 0}));
    ASSERT_EQ(defs->ships.size(), 1u);
    EXPECT_FLOAT_EQ(defs->ships[0].range, 60);

    auto* sounds = t.world().Find("sounds")->GetComponent<game::SoundsContoller>();
    ASSERT_EQ(sounds->sounds.size(), 1u);
    EXPECT_EQ(sounds->sounds[0].name, game::Sounds::selling);
    EXPECT_FLOAT_EQ(sounds->sounds[0].volume, 1) << "full volume unless set";
    EXPECT_EQ(sounds->musics[0].name, game::Musics::boatMoving);
    EXPECT_TRUE(sounds->musics[0].presist);
    EXPECT_FLOAT_EQ(sounds->musics[0].fadeOut, 1);

    auto* panel = t.world().Find("panel")->GetComponent<game::UITween2>();
    EXPECT_TRUE(panel->autoHide);
    EXPECT_FLOAT_EQ(panel->alphaCanvas.enter.duration, 0.3f);
    EXPECT_TRUE(panel->alphaCanvas.enter.setActive);
    EXPECT_FALSE(panel->alphaCanvas.exit.active) << "records start all false and 0";
    EXPECT_EQ(panel->moveRect.exit.endValue, (eng::Vec2{0, 120}));
    EXPECT_FALSE(panel->visible);
}
