/*
 * Checks how designer data in scene files becomes component fields: what is filled in, what keeps
 * its default, and what is refused. The first test builds a small scene from text, while the
 * others load the shipped Main scene, changing one field of a fresh copy before handing it to the
 * scene loader. A missing required reference may only be logged, whereas a number out of range has
 * to stop the load with an error that names the file, object, component and field. After a refused
 * load the world is searched for a GameController, to show that no half-built scene stays behind.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "core/Definations.h"
#include "core/GameController.h"
#include "core/SoundsContoller.h"
#include "platform/content/ContentDir.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneLoaderSystem.h"
#include "platform/storage/SettingsStore.h"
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

// Each record in the scene text leaves some fields out on purpose, so the checks come in pairs: a
// value that was written must arrive, and one that was not must equal the record's default.
TEST(DesignerFields, SceneFilesFillTheRecordsAndLeaveTheirDefaults) {
    testsupport::TestWorld t;
    eng::BuildSceneObjects(t.world(), eng::ParseJson(kScene, "core.json"), "core.json");

    auto* defs = t.world().Find("defs")->GetComponent<game::Definations>();
    ASSERT_EQ(defs->fishes.size(), 1u);
    EXPECT_EQ(defs->fishes[0].name, "Tuna");
    EXPECT_EQ(defs->fishes[0].speed, (eng::Vec2{3, 3.5f})) << "default swim speed";
    EXPECT_EQ(defs->fishes[0].count, 0);
    // The text gives the speed upgrade no active key and switches only the range one off, so this
    // true comes from the default and the false below from the file.
    EXPECT_TRUE(defs->upgrades.speed.active) << "upgrades are active unless switched off";
    EXPECT_FALSE(defs->upgrades.range.active);
    EXPECT_FLOAT_EQ(defs->upgrades.speed.priceMultiplier, 1.5f);
    // The fishingSpeed upgrade is not in the text at all, so a whole record left out must still be
    // there with its defaults.
    EXPECT_FLOAT_EQ(defs->upgrades.fishingSpeed.priceMultiplier, 0);
    EXPECT_EQ(defs->upgrades.speed.iconColor, (eng::Rgba{0, 0, 0, 0}));
    ASSERT_EQ(defs->ships.size(), 1u);
    EXPECT_FLOAT_EQ(defs->ships[0].range, 60);

    auto* sounds = t.world().Find("sounds")->GetComponent<game::SoundsContoller>();
    ASSERT_EQ(sounds->sounds.size(), 1u);
    // The scene holds the word selling as text and the field is an enum, so the reader has to
    // match members by name. Renaming a member therefore breaks the scene files that use it.
    EXPECT_EQ(sounds->sounds[0].name, game::Sounds::selling);
    EXPECT_FLOAT_EQ(sounds->sounds[0].volume, 1) << "full volume unless set";
    EXPECT_EQ(sounds->musics[0].name, game::Musics::boatMoving);
    EXPECT_TRUE(sounds->musics[0].presist);
    EXPECT_FLOAT_EQ(sounds->musics[0].fadeOut, 1);

    auto* panel = t.world().Find("panel")->GetComponent<game::UITween2>();
    EXPECT_TRUE(panel->autoHide);
    EXPECT_FLOAT_EQ(panel->alphaCanvas.enter.duration, 0.3f);
    EXPECT_TRUE(panel->alphaCanvas.enter.setActive);
    // Only the enter half of alphaCanvas is written, so filling one half must not switch on the
    // other.
    EXPECT_FALSE(panel->alphaCanvas.exit.active) << "records start all false and 0";
    // A two-number list becomes a vector, in x, y order.
    EXPECT_EQ(panel->moveRect.exit.endValue, (eng::Vec2{0, 120}));
    EXPECT_FALSE(panel->visible);
}

namespace {

// Reads the file anew on each call, so a caller may edit the result without touching what the next
// one gets.
eng::Json MainScene() { return eng::ReadJsonFile(std::string(FISHING_CONTENT_DIR) + "/scenes/Main.json"); }

// The first component of `type` on the object `id` of a scene document.
eng::Json& FieldsOf(eng::Json& doc, const std::string& id, const std::string& type) {
    // The result is a reference into the caller's document, which is what lets a test change or
    // erase a field in place. It holds only as long as that document does.
    for (auto& o : doc["objects"])
        if (o["id"] == id)
            for (auto& c : o["components"])
                if (c["type"] == type) return c["fields"];
    // Throwing makes a renamed object or component in the shipped scene fail the test loudly;
    // otherwise the edit would be lost and the scene would load unchanged.
    throw std::runtime_error("no " + type + " on " + id);
}

}  // namespace

// The shipped scene sets every reference the game relies on; one left out
// is named once, and the game still starts without it.
TEST(DesignerFields, MainWithAnEmptyRequiredReferenceRunsAndNamesItOnce) {
    eng::ScopedLogCapture log;
    eng::SettingsStore::UseInMemory();
    {
        // The untouched scene is loaded first, in a world that is gone before the next is made. It
        // shows that the message looked for later comes from the erased field and not from the
        // shipped data.
        eng::World world;
        world.GetSystem<eng::SceneLoaderSystem>().SwitchNow("Main", MainScene(), "Main.json");
        for (const auto& e : log.Entries())
            EXPECT_EQ(e.text.find("required reference"), std::string::npos) << "the shipped scene leaves it out: " << e.text;
    }
    eng::Json doc = MainScene();
    FieldsOf(doc, "Game", "GameController").erase("cameraBrain");
    eng::World world;
    // A capture of its own, started after the first load, so the count below takes in only what
    // the cut scene logs.
    eng::ScopedLogCapture cut;
    world.GetSystem<eng::SceneLoaderSystem>().SwitchNow("Main", doc, "Main.json");
    // Frames are run as well as the load, because a warning given on each frame would show up here
    // as more than one.
    for (int i = 0; i < 10; ++i) world.Frame(0.02f);

    size_t named = 0;
    for (const auto& e : cut.Entries())
        if (e.text.find("Main.json: object 'Game', component 'GameController', field 'cameraBrain': "
                        "a required reference is empty") != std::string::npos)
            ++named;
    EXPECT_EQ(named, 1u);
    // An assertion rather than an expectation, as the next line reads through the pointer and must
    // not run when it is empty.
    ASSERT_TRUE(game::GameController::Instance);
    EXPECT_TRUE(game::GameController::Instance->inited) << "start-up ran to the end";
}

// Counts and sizes that allocate are bounded where the file is read: each of
// these would take the memory or the time of a phone (or overflow an int).
TEST(DesignerFields, AllocatingCountsPastTheirRangeAreRejectedNamingThePlace) {
    // One field to overwrite in the shipped scene, the value to put there, and a piece of the
    // error text that must appear. The expected text names the place, and in most cases the range
    // too.
    struct Case {
        const char* id;
        const char* type;
        const char* field;
        eng::Json value;
        const char* expect;
    };
    // The value may sit deep inside the field: for targetPointsAmount the list is [2, 100000000]
    // and only its second number breaks 0..1000, while a bad count in the fishes list must be
    // reported as fishes[0].count. The value 2147483647 is the largest a 32-bit int holds, so any
    // sum on it would overflow.
    const Case cases[] = {
        {"Sea", "MeshRenderer", "segments", 20000, "object 'Sea', component 'MeshRenderer', field 'segments'"},
        {"Sea", "MeshRenderer", "segments", 2147483647, "field 'segments': value 2147483647 is outside the range 1..512"},
        {"OpenSeaSchool", "ShoalwiseController", "fishesCount", 100000,
         "object 'OpenSeaSchool', component 'ShoalwiseController', field 'fishesCount': value 100000 is outside"},
        {"OpenSeaSchool", "ShoalwiseController", "targetPointsAmount", eng::Json::array({2, 100000000}),
         "field 'targetPointsAmount': value 100000000 is outside the range 0..1000"},
        {"Catalogue", "Definations", "fishes", eng::Json::array({{{"name", "Sardine"}, {"count", 100000}}}),
         "object 'Catalogue', component 'Definations', field 'fishes[0].count': value 100000 is outside"},
        {"Game", "NavMeshSurface", "size", eng::Json::array({1e6, 150}), "field 'size': value 1000000 is outside"},
        {"CoinBurst", "CoinsAnimation", "count", 1000000,
         "object 'CoinBurst', component 'CoinsAnimation', field 'count': value 1000000 is outside the range 0..200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        eng::Json doc = MainScene();
        // The whole field is replaced, not merged, so a list given by a case becomes the only
        // content of that field.
        FieldsOf(doc, c.id, c.type)[c.field] = c.value;
        eng::ScopedLogCapture quiet;
        eng::SettingsStore::UseInMemory();
        eng::World world;
        try {
            world.GetSystem<eng::SceneLoaderSystem>().SwitchNow("Main", doc, "Main.json");
            ADD_FAILURE() << "accepted";
            // Skips the check after the catch, since a scene that was accepted does have its
            // controller and would only add a second, misleading failure.
            continue;
        } catch (const eng::SceneLoadError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("Main.json: "), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.expect), std::string::npos) << msg;
        }
        // The controller stands for the rest of the scene: its object is in the shipped file, so
        // finding none shows that the refused load left the world without it.
        EXPECT_EQ(world.FindObjectsOfType<game::GameController>().size(), 0u) << "nothing of the file is left";
    }
}

// Values a designer can type that make no sense: a negative price or count,
// and a zero or negative speed that the game divides by. Each is rejected
// where the file is read, naming the place and the range, as the allocating
// counts are; the value at the edge of each range loads.
TEST(DesignerFields, ValuesThatMakeNoSenseAreRejectedNamingThePlace) {
    // Each case carries a value to refuse and one to accept, so a limit that is too loose fails on
    // the first and one that is too strict on the second.
    struct Case {
        const char* id;
        const char* type;
        const char* field;
        eng::Json bad;
        eng::Json edge;  // the nearest value that loads
        const char* expect;
    };
    const eng::Json fish = {{"name", "Sardine"}, {"visual", "SardineCatch"}};
    // Copies the sample fish, sets one key and wraps the result in a list, so the cases do not
    // affect each other. For price and -5 the field becomes a single Sardine priced at -5, and the
    // error must name fishes[0].price.
    auto withFish = [&](const char* key, eng::Json v) {
        eng::Json f = fish;
        f[key] = std::move(v);
        return eng::Json::array({f});
    };
    // Replaces all the upgrades with a speed record holding this one key; everything else falls
    // back to its defaults, so only the key under test can be at fault.
    auto upgrades = [](const char* key, eng::Json v) { return eng::Json{{"speed", {{key, std::move(v)}}}}; };
    auto ship = [](const char* key, eng::Json v) {
        return eng::Json::array({{{"modelTemplate", "BoatSmall"}, {key, std::move(v)}}});
    };
    // Prices, counts and ship speeds may be 0, so their edge is 0 itself. The countdown speeds,
    // the shoal's speed and its neighbour distance must stay above it and start at 0.001. For the
    // shoal's speed only the first of the two numbers is at fault: [0, 3] is refused and [0.001,
    // 3] loads.
    const Case cases[] = {
        {"Catalogue", "Definations", "fishes", withFish("price", -5), withFish("price", 0),
         "field 'fishes[0].price': value -5 is outside the range 0..1000000"},
        {"TunaIsland", "IslandController", "price", -150, 0,
         "object 'TunaIsland', component 'IslandController', field 'price': "
         "value -150 is outside the range 0..1000000000"},
        {"TunaIsland", "IslandController", "countDownSpeed", 0, 0.001,
         "component 'IslandController', field 'countDownSpeed': value 0 is outside the range 0.001..3600"},
        {"LighthouseGate", "IslandOpener", "price", -40, 0,
         "object 'LighthouseGate', component 'IslandOpener', field 'price': value -40 is outside"},
        {"LighthouseGate", "IslandOpener", "countDownSpeed", -2, 0.001,
         "component 'IslandOpener', field 'countDownSpeed': value -2 is outside the range 0.001..3600"},
        {"Catalogue", "Definations", "upgrades", upgrades("startPrice", -50), upgrades("startPrice", 0),
         "field 'upgrades.speed.startPrice': value -50 is outside the range 0..1000000000"},
        {"Catalogue", "Definations", "upgrades", upgrades("priceMultiplier", -1.5), upgrades("priceMultiplier", 0),
         "field 'upgrades.speed.priceMultiplier': value -1.5 is outside the range 0..100"},
        {"Catalogue", "Definations", "ships", ship("price", -1500), ship("price", 0),
         "field 'ships[0].price': value -1500 is outside the range 0..1000000000"},
        {"Catalogue", "Definations", "ships", ship("inventory", -10), ship("inventory", 0),
         "field 'ships[0].inventory': value -10 is outside the range 0..100000"},
        {"Catalogue", "Definations", "ships", ship("speed", -20), ship("speed", 0),
         "field 'ships[0].speed': value -20 is outside the range 0..10000"},
        {"OpenSeaSchool", "ShoalwiseController", "speed", eng::Json::array({0, 3}), eng::Json::array({0.001, 3}),
         "object 'OpenSeaSchool', component 'ShoalwiseController', field 'speed': "
         "value 0 is outside the range 0.001..1000"},
        {"OpenSeaSchool", "ShoalwiseController", "neighbourDistance", -1, 0.001,
         "field 'neighbourDistance': value -1 is outside the range 0.001..10000"},
        {"Inventory", "InventoryController", "items",
         eng::Json::array({{{"name", "Sardine"}, {"count", -3}}}),
         eng::Json::array({{{"name", "Sardine"}, {"count", 0}}}),
         "field 'items[0].count': value -3 is outside the range 0..1000000"},
    };
    for (const Case& c : cases) {
        // The bad value is part of the trace because several cases share a type and field, such as
        // the three on ships, and the names alone would not tell them apart.
        SCOPED_TRACE(std::string(c.type) + "." + c.field + " = " + c.bad.dump());
        eng::ScopedLogCapture quiet;
        eng::SettingsStore::UseInMemory();
        {
            // The refused document and its world live only in this block, so the edge value is
            // tried in a new world and not on what a failed load left.
            eng::Json doc = MainScene();
            FieldsOf(doc, c.id, c.type)[c.field] = c.bad;
            eng::World world;
            try {
                world.GetSystem<eng::SceneLoaderSystem>().SwitchNow("Main", doc, "Main.json");
                ADD_FAILURE() << "accepted";
            } catch (const eng::SceneLoadError& e) {
                std::string msg = e.what();
                EXPECT_NE(msg.find("Main.json: "), std::string::npos) << msg;
                EXPECT_NE(msg.find(c.expect), std::string::npos) << msg;
            }
            EXPECT_EQ(world.FindObjectsOfType<game::GameController>().size(), 0u) << "nothing of the file is left";
        }
        // Starts again from the shipped file, so the edge value is the only change and a throw
        // here can be put down to it.
        eng::Json doc = MainScene();
        FieldsOf(doc, c.id, c.type)[c.field] = c.edge;
        eng::World world;
        // The limits are inclusive, so the edge must load with the whole scene around it: a fish
        // price of -5 is refused while 0 passes.
        EXPECT_NO_THROW(world.GetSystem<eng::SceneLoaderSystem>().SwitchNow("Main", doc, "Main.json"));
    }
}
