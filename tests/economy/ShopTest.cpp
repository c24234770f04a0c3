// The island shop: selling, opening (the fish type unlocks), the popup, and
// what a shop does without its island, a valid fish or the ad services.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "TestWorld.h"
#include "core/Definations.h"
#include "core/GameController.h"
#include "core/SoundsContoller.h"
#include "economy/CoinsAnimation.h"
#include "economy/IslandController.h"
#include "economy/ShopContainerUI.h"
#include "economy/ShopController.h"
#include "economy/ShopItemUI.h"
#include "economy/UniqueId.h"
#include "fishing/FishStates.h"
#include "fishing/InventoryController.h"
#include "movement/RemoteTrigger.h"
#include "platform/camera/Camera.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/services/HapticsRecorder.h"
#include "platform/services/ScriptedAdNetwork.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WorldText.h"
#include "presentation/UITween2.h"
#include "shell/AdsManager.h"
#include "economy/TutorialController.h"

using eng::SettingsStore;
using game::ShopController;

namespace {

// A catalogue of two fish types, the inventory and fish states, the game
// controller with its counter, the popup templates and a walking character;
// the shop relays are raised by hand.
class Shops : public ::testing::Test {
protected:
    // Builds everything a shop looks up before any shop exists. The camera is needed because the
    // popup turns the pivot's world position into a screen position.
    void SetUp() override {
        SettingsStore::UseInMemory();
        auto* cameraObject = t.Create("camera");
        cameraObject->tag = "MainCamera";
        t.Add<eng::Camera>(cameraObject);
        defs = t.Add<game::Definations>(t.Create("defs"));
        defs->fishes.resize(2);
        // The type's name is also the front part of its storage keys, as in SardineInventoryItem,
        // so renaming a type here changes which keys the tests must use.
        defs->fishes[0].name = "Sardine";
        defs->fishes[0].price = 25;
        defs->fishes[0].iconSimple = "fish_sardine";
        defs->fishes[1].name = "Tuna";
        defs->fishes[1].price = 40;
        defs->overlaysContainer = t.Create("overlays");
        auto* holder = t.Create("templates");
        // Under an inactive holder the templates do not run by themselves, and a search for popups
        // finds only the copies that shops make.
        holder->SetActive(false);
        auto* panel = t.Create("panel", holder);
        t.Add<eng::RectTransform>(panel);
        auto* popup = t.Add<game::ShopContainerUI>(panel);
        popup->uiTween = t.Add<game::UITween2>(panel);
        defs->shopPanelUI = panel;
        auto* item = t.Create("item", holder);
        auto* itemUi = t.Add<game::ShopItemUI>(item);
        itemUi->image = t.Add<eng::Image>(t.Create("image", item));
        itemUi->priceText = t.Add<eng::Text>(t.Create("price", item));
        defs->shopItemUI = item;

        t.Add<game::SoundsContoller>(t.Create("sounds"));
        t.Add<game::InventoryController>(t.Create("inventory"));
        states = t.Add<game::FishStates>(t.Create("states"));
        game = t.Add<game::GameController>(t.Create("game"));
        game->coinsText = coins = t.Add<eng::Text>(t.Create("coins"));
        auto* walker = t.Create("character");
        walker->tag = "Character";
        character = t.Add<eng::BoxCollider>(walker);
    }

    // The index is passed on unchecked, so a test can give one outside the catalogue. Without an
    // island the shop opens by itself when it starts. The burst member refers to the shop made
    // last.
    ShopController* Shop(int fishIndex, game::IslandController* island = nullptr) {
        // Made inactive, so that its creation step sees its designer fields, as
        // it does when a scene file is loaded.
        auto* o = t.Create("Harbour Shop");
        o->SetActive(false);
        // Ten units in front of the camera, which stays at the origin, so the pivot has a usable
        // screen position.
        o->transform().SetPosition({0, 0, 10});
        auto* shop = t.Add<ShopController>(o);
        shop->defs = defs;
        shop->fishIndex.index = fishIndex;
        shop->islandController = island;
        shop->pivot = t.Create("pivot", o);
        shop->sign = t.Add<eng::WorldSprite>(t.Create("sign", o));
        shop->coinAnimation = burst = t.Add<game::CoinsAnimation>(t.Create("burst", o));
        shop->trigger = t.Add<game::RemoteTrigger>(t.Create("sell", o));
        shop->popupTrigger = t.Add<game::RemoteTrigger>(t.Create("popup", o));
        // From here on the shop runs, so every field it needs at creation has to be set above.
        o->SetActive(true);
        return shop;
    }
    // Writes the store behind the inventory's back. Before the first frame that is enough, but
    // later the inventory has to be made to read it again.
    void Carry(const std::string& fish, int count) { SettingsStore::SetInt(fish + "InventoryItem", count); }
    // Runs the whole sale within the call, so the stored results can be checked without a frame in
    // between.
    void Sell(ShopController* shop) { shop->trigger->onTriggerEnter(*character); }

    testsupport::TestWorld t;
    game::Definations* defs = nullptr;
    game::GameController* game = nullptr;
    game::FishStates* states = nullptr;
    game::CoinsAnimation* burst = nullptr;
    eng::Text* coins = nullptr;
    eng::BoxCollider* character = nullptr;
};

// Three sardines at 25 make 75, so the stored balance goes from 100 to 175 within the sale. The
// label is a separate matter: unchanged after 1.4 s, moving by 1.7 s and at 175 by 3.7 s.
TEST_F(Shops, SellingStoresCountTimesPriceAtOnceAndTheCounterFollowsAfterOneAndAHalfSeconds) {
    eng::HapticsRecorder haptics;
    Carry("Sardine", 3);
    Carry("Tuna", 2);
    SettingsStore::SetInt("TotalCoins", 100);
    ShopController* shop = Shop(0);
    t.Step();
    EXPECT_EQ(coins->text, "100");

    Sell(shop);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 175);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(SettingsStore::GetInt("SardineInventoryItem", -1), 0) << "written 0, not removed";
    EXPECT_EQ(SettingsStore::GetInt("TunaInventoryItem"), 2) << "other types are never touched";
    EXPECT_EQ(haptics.Count(eng::HapticsImpact::Medium), 1u);
    t.StepSeconds(1.4f);
    EXPECT_EQ(coins->text, "100") << "the counter waits 1.5 s";
    t.StepSeconds(0.3f);
    // By now the label is somewhere on its way, so the check only asks that it has left 100 and
    // does not fix a value.
    EXPECT_NE(coins->text, "100");
    t.StepSeconds(2.0f);
    EXPECT_EQ(coins->text, "175");

    // Nothing of the shop's type left: nothing at all happens.
    haptics.Clear();
    Sell(shop);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 175);
    EXPECT_TRUE(haptics.calls().empty());
}

// A sale that finds nothing must return before it touches the balance. Even adding 0 coins would
// create the TotalCoins key.
TEST_F(Shops, OnlyOtherTypesCarriedSellsNothingAndWritesNothing) {
    eng::HapticsRecorder haptics;
    Carry("Tuna", 4);
    ShopController* shop = Shop(0);
    t.Step();
    Sell(shop);
    EXPECT_FALSE(SettingsStore::HasKey("TotalCoins"));
    EXPECT_EQ(SettingsStore::GetInt("TunaInventoryItem"), 4);
    EXPECT_TRUE(haptics.calls().empty());
    EXPECT_EQ(SettingsStore::GetInt("AdDisplayed"), 0) << "no tutorial or ads here: the ad rule is skipped";
}

// With no island to wait for, the first frame opens the shop. That marks its own fish type as
// unlocked, both in the store and in the running fish states, and leaves the other type locked.
TEST_F(Shops, OpeningUnlocksTheTypeMakesThePopupAndASecondInitAddsNothing) {
    Carry("Tuna", 2);
    ShopController* shop = Shop(1);
    t.Step();
    EXPECT_EQ(SettingsStore::GetInt("TunaFishSatate"), 1);
    EXPECT_TRUE(states->GetFishState("Tuna"));
    EXPECT_FALSE(states->GetFishState("Sardine"));
    ASSERT_TRUE(shop->shopContainer);
    // The popup is a copy of the template placed under the overlays container, so it is not a
    // child of the shop and needs the pivot to know where the shop stands.
    EXPECT_EQ(shop->shopContainer->pivot.get(), shop->pivot.get());
    EXPECT_EQ(shop->shopContainer->gameObject().transform().parent(), &defs->overlaysContainer->transform());
    EXPECT_EQ(shop->sign->sprite, "");
    // Init can be reached more than once, so it has to notice that the shop is already open. The
    // sale afterwards pays 2 x 40 = 80.
    shop->Init();
    Sell(shop);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 80) << "one set of handlers";
    EXPECT_EQ(t.world().FindObjectsOfType<game::ShopContainerUI>().size(), 1u) << "one popup";
}

// The sale before the unlock must leave fish, fish state and popup alone. Afterwards the balance
// is 500 - 100 for the island + 2 x 25 for the sardines = 450.
TEST_F(Shops, AShopOnALockedIslandDoesNothingUntilTheIslandUnlocks) {
    auto* islandObject = t.Create("island");
    t.Add<game::UniqueId>(islandObject)->uniqueId = "isle";
    auto* island = t.Add<game::IslandController>(islandObject);
    island->price = 100;
    island->GUI = t.Create("pad", islandObject);
    island->trigger = t.Add<game::RemoteTrigger>(t.Create("relay", island->GUI.get()));
    island->priceText = t.Add<eng::WorldText>(t.Create("label", island->GUI.get()));
    ShopController* shop = Shop(0, island);
    // The link goes both ways: the shop asks its island whether it is open, and the island opens
    // the shop when it unlocks.
    island->shopController = shop;
    Carry("Sardine", 2);
    SettingsStore::SetInt("TotalCoins", 500);
    t.Step(0.02f, 3);
    Sell(shop);
    EXPECT_EQ(SettingsStore::GetInt("SardineInventoryItem"), 2);
    EXPECT_FALSE(SettingsStore::HasKey("SardineFishSatate"));
    EXPECT_FALSE(shop->shopContainer);

    // Starts paying for the island. The wait that follows is bounded by game time, so an island
    // that never opens fails the test instead of hanging it.
    island->trigger->onTriggerEnter(*character);
    while (!island->unlocked && t.time() < 10) t.Step();
    ASSERT_TRUE(island->unlocked);
    EXPECT_EQ(SettingsStore::GetInt("SardineFishSatate"), 1);
    EXPECT_TRUE(states->GetFishState("Sardine"));
    Sell(shop);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 450);
}

// Index 7 in a catalogue of two. The error carries the object's name so the shop can be found in
// the scene, and the shop then ignores sales instead of reading past the list.
TEST_F(Shops, AFishIndexOutsideTheCatalogueIsReportedAndTheShopStaysClosed) {
    eng::ScopedLogCapture log;
    Carry("Sardine", 2);
    ShopController* shop = Shop(7);
    t.Step();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Harbour Shop"));
    Sell(shop);
    EXPECT_FALSE(SettingsStore::HasKey("TotalCoins"));
    EXPECT_FALSE(shop->shopContainer);
}

// About 1.07 billion tuna at 40 pass the int range in the multiplication alone, before the balance
// is added. Both the product and the sum therefore have to be limited, not just the last addition.
TEST_F(Shops, AHugeSaleSaturatesTheBalanceInsteadOfWrapping) {
    Carry("Tuna", INT_MAX / 2);
    SettingsStore::SetInt("TotalCoins", INT_MAX - 10);
    ShopController* shop = Shop(1);
    t.Step();
    Sell(shop);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), INT_MAX);
}

// The pivot moves from x = 1 to x = 3 while the character is near, and the popup's screen position
// has to move with it. After the exit the pivot jumps to -3 and the popup must stay where it was.
TEST_F(Shops, ThePopupFollowsThePivotWhileTheCharacterIsNearAndFreezesWhenItLeaves) {
    ShopController* shop = Shop(0);
    t.Step();
    game::ShopContainerUI* popup = shop->shopContainer.get();
    ASSERT_NE(popup, nullptr);
    auto* rect = popup->GetComponent<eng::RectTransform>();
    // The handler switches the popup on at once, but its position is only brought up to date by
    // the following frame.
    shop->popupTrigger->onTriggerEnter(*character);
    EXPECT_TRUE(popup->active);
    shop->pivot->transform().SetPosition({1, 0, 10});
    t.Step();
    const eng::Vec2 first = rect->screenPosition();
    shop->pivot->transform().SetPosition({3, 0, 10});
    t.Step();
    const eng::Vec2 second = rect->screenPosition();
    EXPECT_NE(first.x, second.x);
    shop->popupTrigger->onTriggerExit(*character);
    EXPECT_FALSE(popup->active);
    shop->pivot->transform().SetPosition({-3, 0, 10});
    t.Step();
    // Compared for exact equality, because a frozen popup is not moved at all.
    EXPECT_EQ(rect->screenPosition().x, second.x);
}

// An interstitial needs the tutorial to be completed and AdDisplayed to be 0. Showing one sets the
// key to 1, which holds back further ones until a mode switch.
TEST_F(Shops, AfterTheTutorialAtMostOneInterstitialFollowsSalesBetweenModeSwitches) {
    eng::ScriptedAdNetwork network;
    network.SetAnswer("Interstitial", eng::ScriptedAdNetwork::Answer::Finished);
    t.Add<game::AdsManager>(t.Create("ads"));
    // Set by hand around the sales instead of being played through, so allCompleted is written
    // only after the first frame, when the controller has already started.
    auto* tutorial = t.Add<game::TutorialController>(t.Create("tutorial"));
    Carry("Sardine", 10);
    ShopController* shop = Shop(0);
    t.Step();
    // During the tutorial: no ad, the key as the mode set-up left it.
    tutorial->allCompleted = false;
    // All ten sardines are sold here, so it is the tutorial that prevents the ad, not a sale
    // without goods.
    Sell(shop);
    EXPECT_TRUE(network.shows().empty());
    EXPECT_EQ(SettingsStore::GetInt("AdDisplayed"), 0);

    tutorial->allCompleted = true;
    // Both rounds sell one sardine, but only the first finds the key at 0. The second shows that a
    // real sale no longer brings an ad.
    for (int sale = 0; sale < 2; ++sale) {
        SettingsStore::SetInt("SardineInventoryItem", 1);
        shop->inventory->AddItem("Sardine", 0);  // the inventory re-reads the store
        Sell(shop);
    }
    EXPECT_EQ(network.shows().size(), 1u) << "one per mode switch";
    EXPECT_EQ(SettingsStore::GetInt("AdDisplayed"), 1);

    game->InitToCharacter();  // a mode switch clears the flag
    SettingsStore::SetInt("SardineInventoryItem", 1);
    // Without this the inventory would still hold the 0 left by the last sale, and the shop would
    // sell nothing.
    shop->inventory->AddItem("Sardine", 0);
    Sell(shop);
    // The count covers the whole test: one ad before the mode switch and one after it.
    EXPECT_EQ(network.shows().size(), 2u);
}

}  // namespace
