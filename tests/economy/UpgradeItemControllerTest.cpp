/*
 * Runs the upgrade shop from start-up to purchase and checks what each row shows and what a
 * purchase writes. Start-up copies a template row per active catalogue entry; a row then works out
 * its price and figures from the stored level. Levels sit in the settings store under the figure's
 * name plus "Spec" and the balance under "TotalCoins", so tests seed these keys before Start runs
 * the first frame. Later balance changes reach the rows through the game controller, whose coin
 * notification refreshes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/Definations.h"
#include "core/GameController.h"
#include "core/SoundsContoller.h"
#include "economy/UpgradeItemController.h"
#include "platform/services/HapticsRecorder.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UiSystem.h"

using eng::SettingsStore;
using game::GameController;
using game::UpgradeItemController;

namespace {

// The upgrades panel alone: catalogue, game controller, sound controller and
// a row template with its widgets; no boat, so every base figure is 0.
class UpgradeRows : public ::testing::Test {
protected:
    // The switch to memory comes before any object is made, so start-up reads just the keys the
    // test itself has seeded.
    void SetUp() override {
        SettingsStore::UseInMemory();
        auto* defsObject = t.Create("defs");
        defs = t.Add<game::Definations>(defsObject);
        t.Add<game::SoundsContoller>(t.Create("sounds"));
        auto* gcObject = t.Create("game");
        game = t.Add<GameController>(gcObject);
        game->coinsText = t.Add<eng::Text>(t.Create("coins"));

        // Template row, under an inactive holder so that only copies run.
        auto* holder = t.Create("templates");
        holder->SetActive(false);
        auto* row = t.Create("row", holder);
        auto* item = t.Add<UpgradeItemController>(row);
        item->icon = t.Add<eng::Image>(t.Create("icon", row));
        item->headerText = t.Add<eng::Text>(t.Create("header", row));
        item->descriptionText = t.Add<eng::Text>(t.Create("description", row));
        auto* buy = t.Create("buy", row);
        t.Add<eng::Image>(buy);
        item->button = t.Add<eng::Button>(buy);
        item->buttonOutline = t.Add<eng::Outline>(buy);
        item->priceText = t.Add<eng::Text>(t.Create("price", buy));
        defs->upgradeItemUI = row;
        defs->upgradesContainer = t.Create("upgrades");

        // Every listed upgrade gets the same figures, so one price series fits all rows. With a
        // base of 0, level n gives n x 2.5, and the two placeholders become the figures at the
        // current and the next level.
        for (auto member : game::ShipUpgrades::kMembers) {
            game::UpgradeData& u = defs->upgrades.*member;
            u.startPrice = 100;
            u.priceMultiplier = 1.5f;
            u.increaseRate = 2.5f;
            u.descriptionText = "from %current% to %next%";
        }
        // These overrides follow the loop: one entry carries a header and colour to look for, and
        // the range entry is switched off so that it must yield no row.
        defs->upgrades.speed.header = "Speed";
        defs->upgrades.speed.iconColor = {1, 0, 0, 1};
        defs->upgrades.range.active = false;
    }

    // The balance has to be stored before the step, because the game controller takes it over
    // during start-up.
    void Start(int coins) {
        SettingsStore::SetInt("TotalCoins", coins);
        t.Step();  // game start-up makes the rows; their own first frame follows
    }
    // Gives null when no object has the name or it carries no row component, so callers assert
    // before using the result.
    UpgradeItemController* Row(const std::string& name) {
        eng::GameObject* o = t.world().Find(name);
        return o ? o->GetComponent<UpgradeItemController>() : nullptr;
    }

    testsupport::TestWorld t;
    game::Definations* defs = nullptr;
    GameController* game = nullptr;
};

}  // namespace

TEST_F(UpgradeRows, OneRowPerActiveUpgradeNamedAfterItsFigureInOrder) {
    Start(0);
    std::vector<std::string> names;
    for (eng::GameObject* child : defs->upgradesContainer->transform().children()) names.push_back(child->name);
    EXPECT_EQ(names, (std::vector<std::string>{"speed", "fishingSpeed", "fishingCount", "inventory"}));

    UpgradeItemController* speed = Row("speed");
    ASSERT_NE(speed, nullptr);
    // The object is named after the bare figure, while the row keeps the storage key with its
    // suffix.
    EXPECT_EQ(speed->upgradeName, "speedSpec");
    EXPECT_EQ(speed->headerText->text, "Speed");
    EXPECT_EQ(speed->icon->color, (eng::Rgba{1, 0, 0, 1}));
    EXPECT_EQ(speed->descriptionText->text, "from 0 to 2.5");
}

TEST_F(UpgradeRows, PriceGrowsGeometricallyWithFractionsCut) {
    Start(0);
    UpgradeItemController* row = Row("inventory");
    ASSERT_NE(row, nullptr);
    // Each price is 100 x 1.5^level, cut once at the end. Level 3 is 337.5, cut to 337, and level
    // 4 is 506.25, cut to 506. Multiplying the already cut 337 would give 505.5 and fail here.
    const int expected[] = {100, 150, 225, 337, 506};
    for (int level = 0; level < 5; ++level) {
        SettingsStore::SetInt("inventorySpec", level);
        row->Refresh();
        EXPECT_EQ(row->currentPrice, expected[level]) << "level " << level;
        EXPECT_EQ(row->priceText->text, std::to_string(expected[level]));
    }
}

TEST_F(UpgradeRows, ButtonIsLiveExactlyWhenTheBalanceCoversThePrice) {
    Start(99);
    UpgradeItemController* row = Row("speed");
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->button->interactable);
    EXPECT_FALSE(row->buttonOutline->enabled());
    // No Refresh call here: the coin change alone must bring the button up to date.
    game->AddCoins(1, false, 0);  // 100: exactly the price
    EXPECT_TRUE(row->button->interactable);
    EXPECT_TRUE(row->buttonOutline->enabled());
    game->RemoveCoins(1, false, 0);
    EXPECT_FALSE(row->button->interactable);
    EXPECT_FALSE(t.world().GetSystem<eng::UiSystem>().Click("speed")) << "nothing to press below the price";
}

TEST_F(UpgradeRows, BuyingALevelStoresItPaysAndShowsTheNewFigures) {
    SettingsStore::SetInt("fishingSpeedSpec", 4);  // 4 x 2.5: the figure is 10
    Start(1000);
    UpgradeItemController* row = Row("fishingSpeed");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->descriptionText->text, "from 10 to 12.5");
    ASSERT_EQ(row->currentPrice, 506);

    eng::HapticsRecorder haptics;
    int coinChanges = 0;
    // Counts notifications, so a purchase that announced its payment twice would be caught.
    game->onCoinsChange.Add([&] { ++coinChanges; });
    ASSERT_TRUE(t.world().GetSystem<eng::UiSystem>().Click("fishingSpeed"));

    EXPECT_EQ(SettingsStore::GetInt("fishingSpeedSpec"), 5);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 1000 - 506);
    EXPECT_EQ(game->totalCoins, 494);
    EXPECT_EQ(coinChanges, 1);
    EXPECT_FLOAT_EQ(game->totalSpecs.fishingSpeed, 12.5f);
    EXPECT_EQ(row->descriptionText->text, "from 12.5 to 15");
    EXPECT_EQ(row->currentPrice, 759);  // 1.5^5 * 100 = 759.375
    EXPECT_EQ(haptics.Count(eng::HapticsImpact::Medium), 1u);
    EXPECT_FALSE(row->button->interactable) << "494 does not cover 759";
    EXPECT_TRUE(Row("speed")->button->interactable) << "the other rows were refreshed too";
}

TEST_F(UpgradeRows, ARemovedRowIsSkippedByLaterCoinChanges) {
    Start(0);
    // Rows never unsubscribe; once one is gone a coin change must pass it by.
    t.world().Destroy(&Row("speed")->gameObject());
    // Gives the removal a frame to complete before the lookup and the coin change.
    t.Step();
    ASSERT_EQ(t.world().Find("speed"), nullptr);
    game->AddCoins(500, false, 0);
    // 500 covers the level 0 price of 100, so a live button proves that the notification still
    // reached this row.
    EXPECT_TRUE(Row("inventory")->button->interactable);
}
