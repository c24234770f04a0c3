// Islands and gates paid down from their price pads: the step amount, the
// saved remaining price, the unlock, the chain of islands and the reveal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/Definations.h"
#include "core/GameController.h"
#include "core/SoundsContoller.h"
#include "economy/IslandController.h"
#include "economy/IslandOpener.h"
#include "economy/UniqueId.h"
#include "movement/RemoteTrigger.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/services/HapticsRecorder.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/WorldText.h"

using eng::SettingsStore;
using game::IslandController;
using game::IslandOpener;

namespace {

// A game controller with its coin counter, a walking character and pads
// whose relays are raised by hand (the relays' own physics is tested with
// the docks).
class Pads : public ::testing::Test {
protected:
    // Tests also call this in mid-test, for a restart or a new table row. It replaces the world
    // first and the store second, so both start empty; pointers to islands, gates and colliders
    // from before the call are dangling afterwards and must be fetched again.
    void SetUp() override {
        w = std::make_unique<testsupport::TestWorld>();
        SettingsStore::UseInMemory();
        w->Add<game::Definations>(w->Create("defs"));
        w->Add<game::SoundsContoller>(w->Create("sounds"));
        game = w->Add<game::GameController>(w->Create("game"));
        game->coinsText = w->Add<eng::Text>(w->Create("coins"));
        auto* walker = w->Create("character");
        walker->tag = "Character";
        character = w->Add<eng::BoxCollider>(walker);
        character->isTrigger = true;
        auto* other = w->Create("boat");
        // Apart from its name, the boat differs from the character only in this tag, so a pad that
        // ignores it does so by what it is, not by its collider.
        other->tag = "Ship";
        boat = w->Add<eng::BoxCollider>(other);
        boat->isTrigger = true;
    }

    // The relay and the label are children of the GUI object, so hiding the pad also takes its
    // relay out of play. The island starts on the next step, which leaves the caller time to set
    // previousIsland, animate or countDownSpeed.
    IslandController* Island(const std::string& id, int price, const std::string& name = "island") {
        auto* o = w->Create(name);
        // An empty id means no UniqueId component at all, not one with an empty string.
        if (!id.empty()) w->Add<game::UniqueId>(o)->uniqueId = id;
        auto* island = w->Add<IslandController>(o);
        island->price = price;
        island->GUI = w->Create(name + " pad", o);
        island->trigger = w->Add<game::RemoteTrigger>(w->Create(name + " relay", island->GUI.get()));
        island->priceText = w->Add<eng::WorldText>(w->Create(name + " label", island->GUI.get()));
        return island;
    }
    // Unlike an island, a gate carries its id itself in blockID and has no separate GUI object:
    // the relay and label hang on the gate, which is switched off as a whole when it opens.
    IslandOpener* Gate(const std::string& id, int price) {
        auto* o = w->Create("gate");
        auto* gate = w->Add<IslandOpener>(o);
        gate->blockID = id;
        gate->price = price;
        // The block has no parent, so it can be shown while the gate object is inactive.
        gate->block = w->Create("block");
        gate->trigger = w->Add<game::RemoteTrigger>(w->Create("gate relay", o));
        gate->priceText = w->Add<eng::WorldText>(w->Create("gate label", o));
        return gate;
    }
    // Writes the saved balance only. A test that changes it while a pad is running follows up with
    // game->UpdateCoins to make the change known.
    void Coins(int coins) { SettingsStore::SetInt("TotalCoins", coins); }
    // Calls the relay's event by hand. The relays made by Island and Gate have no collider, so
    // physics does not raise them unless a test adds one.
    static void Enter(game::PricePad* pad, eng::Collider& c) { pad->trigger->onTriggerEnter(c); }
    static void Exit(game::PricePad* pad, eng::Collider& c) { pad->trigger->onTriggerExit(c); }
    // Physics steps of 0.02 s, one per frame.
    void Steps(int n) { w->Step(0.02f, n); }

    std::unique_ptr<testsupport::TestWorld> w;  // a new one for every SetUp
    game::GameController* game = nullptr;
    eng::BoxCollider* character = nullptr;
    eng::BoxCollider* boat = nullptr;
};

TEST_F(Pads, AStepTakesPriceOverOneHundredAtLeastOneCoinAndAtMostWhatIsLeft) {
    struct Case {
        int price;
        int coins;
        int stepAmount;     // after the first step
        int stepsToPayOff;  // steps that take coins
    } cases[] = {
        {2500, 10000, 25, 100},  // drains in 2 s
        {150, 10000, 1, 150},    // 1.5 truncated
        {99, 10000, 1, 99},      // would be 0: never opens
        {130, 10000, 1, 130},
        {250, 10000, 2, 125},    // 2.5 truncated; the last step takes what is left
        {2510, 10000, 25, 101},  // 25.1 truncated; the 101st step takes the 10 left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("price " + std::to_string(c.price));
        // A fresh world and store for each row; otherwise the 0 left and the unlocked flag saved
        // under "isl" by the row before would carry over.
        SetUp();
        IslandController* island = Island("isl", c.price);
        Coins(c.coins);
        // The island has to start and read its saved price before the character enters.
        Steps(1);
        Enter(island, *character);
        Steps(1);
        EXPECT_EQ(island->priceLeft, c.price - c.stepAmount);
        // The default of -1 tells a missing key from a saved 0.
        EXPECT_EQ(SettingsStore::GetInt("islIslandPriceLeft", -1), c.price - c.stepAmount);
        // Counts the step above as the first. For a price of 99, 99 steps take one coin each and
        // the 100th unlocks, so the loop ends with 100 and one is subtracted below. The limit of
        // 10000 ends the loop if the pad never opens.
        int paid = 1;
        while (!island->unlocked && paid < 10000) {
            Steps(1);
            ++paid;
        }
        // The step that finds nothing left unlocks without taking coins.
        EXPECT_EQ(paid - 1, c.stepsToPayOff);
        EXPECT_TRUE(island->unlocked);
        EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), c.coins - c.price) << "nothing taken past the price";
        EXPECT_EQ(SettingsStore::GetInt("islIslandPriceLeft", -1), 0) << "never below 0";
        EXPECT_EQ(SettingsStore::GetInt("islUnlocked"), 1);
    }
}

TEST_F(Pads, FewerCoinsThanAStepPayNothingAndLeavingPausesThePayment) {
    IslandController* island = Island("isl", 2500);
    // One coin short of the step of 2500 / 100 = 25. The pad takes all of a step or nothing, and
    // without a payment no remaining price is saved.
    Coins(24);
    Steps(1);
    Enter(island, *character);
    Steps(5);
    EXPECT_EQ(island->priceLeft, 2500);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 24);
    EXPECT_FALSE(SettingsStore::HasKey("islIslandPriceLeft"));

    Coins(1000);
    game->UpdateCoins(false, 0);
    // The character has not entered again: a payment begun with too few coins waits and goes on
    // once they suffice. Four steps of 25 bring 2500 down to 2400.
    Steps(4);
    EXPECT_EQ(island->priceLeft, 2400);
    Exit(island, *boat);  // only the character counts
    Steps(2);
    EXPECT_EQ(island->priceLeft, 2350);
    Exit(island, *character);
    Steps(3);
    EXPECT_EQ(island->priceLeft, 2350);
    EXPECT_EQ(island->priceText->text, "2350");
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 850);
}

TEST_F(Pads, EnteringWithoutCoinsStartsNothingUntilTheCharacterEntersAgain) {
    IslandController* island = Island("isl", 2500);
    Steps(1);
    Enter(island, *character);
    // The coins arrive after the entry, which found a balance of 0. That differs from the test
    // above, where 24 coins at entry were enough to keep the payment waiting.
    Coins(100);
    game->UpdateCoins(false, 0);
    Steps(3);
    EXPECT_EQ(island->priceLeft, 2500);
    Exit(island, *character);
    Enter(island, *character);
    Steps(1);
    EXPECT_EQ(island->priceLeft, 2475);
}

TEST_F(Pads, ARestartRestoresTheRemainingPriceAndItsLabel) {
    // Saved before the island starts, so the remaining 1234 takes precedence over the designer's
    // price of 2500.
    SettingsStore::SetInt("islIslandPriceLeft", 1234);
    IslandController* island = Island("isl", 2500);
    Steps(1);
    EXPECT_EQ(island->priceLeft, 1234);
    EXPECT_EQ(island->priceText->text, "1234");
    EXPECT_FALSE(island->unlocked);
}

TEST_F(Pads, NothingLeftToPayWithoutTheFlagUnlocksOnEntryWhateverTheBalance) {
    // A save can look like this because the last payment and the unlock fall in different steps: a
    // game that ends between them has stored 0 left but no flag.
    SettingsStore::SetInt("islIslandPriceLeft", 0);
    SettingsStore::SetInt("gatIslandPriceLeft", 0);
    IslandController* island = Island("isl", 2500);
    IslandOpener* gate = Gate("gat", 300);
    Steps(1);
    EXPECT_FALSE(island->unlocked);
    Enter(island, *character);
    Enter(gate, *character);
    // The balance is 0, which would normally keep an entry from starting anything; with nothing
    // left to pay, the unlock goes ahead all the same.
    Steps(1);
    EXPECT_TRUE(island->unlocked);
    EXPECT_EQ(SettingsStore::GetInt("islUnlocked"), 1);
    EXPECT_EQ(SettingsStore::GetInt("gatUnlocked"), 1);
    EXPECT_FALSE(gate->gameObject().activeSelf());
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 0);
}

TEST_F(Pads, TheUnlockShowsTheIslandScalesItsObjectsInOneByOneAndPlaysOnce) {
    eng::HapticsRecorder haptics;
    IslandController* island = Island("isl", 200);
    auto* house = w->Create("house");
    house->transform().SetLocalScale({2, 2, 2});
    auto* tree = w->Create("tree");
    auto* lamp = w->Create("lamp");
    // The scales are left empty here. At the start the island notes each object's designed scale
    // in its entry, (2, 2, 2) for the house, and shrinks the object to zero until the unlock.
    island->animate = {{{}, house}, {{}, tree}};
    island->activate = {lamp};
    int unlockedCalls = 0;
    island->onUnlocked.Add([&] { ++unlockedCalls; });
    Coins(1000);
    Steps(1);
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_EQ(house->transform().localScale(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(island->animate[0].scale, (eng::Vec3{2, 2, 2}));

    Enter(island, *character);
    // 200 / 100 = 2 coins a step, so 100 steps pay the whole price with one light impact each, and
    // the island is still locked. The next step unlocks it with the single medium impact.
    Steps(100);  // 2 coins a step
    EXPECT_FALSE(island->unlocked);
    EXPECT_EQ(haptics.Count(eng::HapticsImpact::Light), 100u);
    Steps(1);
    EXPECT_TRUE(island->unlocked);
    EXPECT_EQ(unlockedCalls, 1);
    EXPECT_EQ(haptics.Count(eng::HapticsImpact::Medium), 1u);
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_FALSE(island->GUI->activeSelf());

    // One object takes 0.6 s to grow; the extra 0.02 s lets the house finish while the tree has
    // barely begun.
    w->StepSeconds(0.62f);
    EXPECT_EQ(house->transform().localScale(), (eng::Vec3{2, 2, 2}));
    EXPECT_LT(tree->transform().localScale().x, 0.1f) << "the second waits for the first";
    w->StepSeconds(0.62f);
    EXPECT_EQ(tree->transform().localScale(), (eng::Vec3{1, 1, 1}));
    // More frames with the character still on the pad, to show that neither the event nor the
    // impact repeats.
    Steps(20);
    EXPECT_EQ(unlockedCalls, 1);
    EXPECT_EQ(haptics.Count(eng::HapticsImpact::Medium), 1u);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 800);
}

TEST_F(Pads, AChainedPadHidesAFrameAfterStartAndShowsWhenThePreviousIslandUnlocks) {
    IslandController* first = Island("one", 200, "first");
    IslandController* second = Island("two", 200, "second");
    second->previousIsland = first;
    Coins(1000);
    Steps(1);
    EXPECT_FALSE(second->GUI->activeSelf());
    EXPECT_TRUE(first->GUI->activeSelf());
    Enter(first, *character);
    // 100 paying steps and the one that unlocks. The second pad must be visible right after it,
    // with no further frame.
    Steps(101);
    ASSERT_TRUE(first->unlocked);
    EXPECT_TRUE(second->GUI->activeSelf());

    // A restart with the first island open offers the second pad at once.
    SetUp();
    SettingsStore::SetBool("oneUnlocked", true);
    first = Island("one", 200, "first");
    second = Island("two", 200, "second");
    second->previousIsland = first;
    // One frame more than the first half needed to hide the second pad, so a pad that shows at
    // first and hides afterwards would be caught.
    Steps(2);
    EXPECT_TRUE(second->GUI->activeSelf());
    EXPECT_FALSE(first->GUI->activeSelf());
}

// The character restored standing on the pad of an island whose previous
// island is still locked: the pad's volume touches it from the first
// physics step, a whole first frame (here 0.3 s, fifteen steps, as a slow
// first frame of a phone) before the pad hides. It takes nothing then or
// later, and starts taking once the previous island opens and shows it.
TEST_F(Pads, AHiddenPadTakesNoCoinsAlsoFromACharacterStandingOnItAtStart) {
    IslandController* first = Island("one", 200, "first");
    IslandController* second = Island("two", 600, "second");
    second->previousIsland = first;
    // A real volume on the relay's object, so here physics raises the second pad's relay. Neither
    // it nor the character is moved from where it was created, so the two overlap from the start.
    auto* volume = w->Add<eng::BoxCollider>(&second->trigger->gameObject());
    volume->isTrigger = true;
    // A step of the second pad costs 600 / 100 = 6 coins, so 100 would cover several: an unchanged
    // balance cannot come from a lack of money.
    Coins(100);
    w->Step(0.3f);
    EXPECT_FALSE(second->GUI->activeSelf());
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 100);
    EXPECT_EQ(second->priceLeft, 600);
    EXPECT_FALSE(SettingsStore::HasKey("twoIslandPriceLeft"));
    Steps(20);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 100);

    Coins(1000);
    game->UpdateCoins(false, 0);
    // The first pad has no volume and is still entered by hand. Its price of 200 leaves exactly
    // 800, which shows that the second pad took nothing up to the unlock.
    Enter(first, *character);
    Steps(101);
    ASSERT_TRUE(first->unlocked);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 800);
    Steps(1);  // shown: its volume is back in the world and touches the character
    EXPECT_TRUE(second->GUI->activeSelf());
    Steps(10);
    EXPECT_LT(second->priceLeft, 600);
    // Compares the coins taken with the drop in the price instead of a fixed count, since the step
    // in which physics reports the contact is not what is tested.
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 800 - (600 - second->priceLeft));
}

TEST_F(Pads, BadDesignerDataIsReportedOnceNamingThePad) {
    // Has to exist before the first step, where the pads report their bad data.
    eng::ScopedLogCapture log;
    IslandController* noId = Island("", 500, "Nameless Isle");
    IslandController* stalled = Island("isl", 200, "Stalled Isle");
    stalled->countDownSpeed = 0;
    IslandOpener* backwards = Gate("gat", 200);
    backwards->countDownSpeed = -1;
    Coins(1000);
    Steps(1);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Nameless Isle"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Stalled Isle"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "gate"));

    Enter(noId, *character);
    Enter(stalled, *character);
    Enter(backwards, *character);
    Steps(10);
    // With no id the pad stays at 0 left and yet does not open on entry, unlike a pad with an id
    // whose saved remainder is 0.
    EXPECT_EQ(noId->priceLeft, 0);
    EXPECT_FALSE(noId->unlocked);
    // A speed of 0 or -1 is replaced by the default, so ten steps take 10 * 2 = 20 of the 200.
    EXPECT_EQ(stalled->priceLeft, 180) << "the default speed of 2 s";
    EXPECT_EQ(backwards->priceLeft, 180);
    size_t speedWarnings = 0;
    // Each matching entry adds 1. Ten steps have run since the start, so a warning repeated on
    // every frame would push the count past 2.
    for (const auto& e : log.Entries()) speedWarnings += e.text.find("countDownSpeed") != std::string::npos;
    EXPECT_EQ(speedWarnings, 2u) << "once per pad";
    EXPECT_FALSE(SettingsStore::HasKey("IslandPriceLeft")) << "an empty id writes no key";
}

TEST_F(Pads, AGateRevealsItsBlockGrowingToUnitScaleOrShowsItAsDesignedWhenOpenAtStart) {
    IslandOpener* gate = Gate("gat", 200);
    // A designed scale other than 1 tells the two ways of showing the block apart: opened in play
    // it grows to (1, 1, 1), while a gate already open at the start leaves it at (2, 2, 2).
    gate->block->transform().SetLocalScale({2, 2, 2});
    Coins(1000);
    Steps(1);
    EXPECT_FALSE(gate->block->activeSelf());
    EXPECT_EQ(gate->priceText->text, "200");
    Enter(gate, *character);
    Steps(101);
    EXPECT_FALSE(gate->gameObject().activeSelf());
    EXPECT_TRUE(gate->block->activeSelf());
    EXPECT_EQ(SettingsStore::GetInt("gatUnlocked"), 1);
    EXPECT_EQ(SettingsStore::GetInt("gatIslandPriceLeft", -1), 0);
    w->StepSeconds(0.7f);
    EXPECT_EQ(gate->block->transform().localScale(), (eng::Vec3{1, 1, 1}));

    SetUp();
    // The flag alone marks the gate as open; no remaining price is saved in the emptied store.
    SettingsStore::SetBool("gatUnlocked", true);
    gate = Gate("gat", 200);
    gate->block->transform().SetLocalScale({2, 2, 2});
    Steps(1);
    EXPECT_FALSE(gate->gameObject().activeSelf());
    EXPECT_TRUE(gate->block->activeSelf());
    EXPECT_EQ(gate->block->transform().localScale(), (eng::Vec3{2, 2, 2}));
}

}  // namespace
