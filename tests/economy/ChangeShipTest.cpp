// The boat purchase panel: what it offers, buying, the end of the series and
// the buy button's state.
#include <gtest/gtest.h>

#include <memory>

#include "MiniGame.h"
#include "economy/ChangeShipController.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Text.h"
#include "presentation/UITween2.h"

using eng::SettingsStore;
using game::ChangeShipController;

namespace {

// The small game of the core tests with three boats and the panel.
struct Shipyard {
    coretest::MiniGame g;
    ChangeShipController* panel = nullptr;
    eng::GameObject* open = nullptr;

    // Everything the panel needs is wired here before the first frame. Start then sets the balance
    // and runs that frame, so a test can still write other saved values in between.
    Shipyard() {
        auto& t = g.t;
        // The third boat's template goes under the same parent as the first one's, so it is kept
        // the way the existing template is.
        auto* holder = g.defs->ships[0].modelTemplate->transform().parent();
        g.defs->ships.resize(3);
        g.defs->ships[1].speed = 30;
        g.defs->ships[1].range = 7.5f;
        g.defs->ships[1].inventory = 15;
        g.defs->ships[1].price = 1500;
        g.defs->ships[1].icon = "boat_two";
        g.defs->ships[2].modelTemplate = t.Create("huge boat", &holder->gameObject());
        g.defs->ships[2].speed = 50;
        g.defs->ships[2].price = 750;
        // Each level adds 5, so with a saved speedSpec of 2 the second boat's 30 becomes 30 + 2 *
        // 5 = 40.
        g.defs->upgrades.speed.increaseRate = 5;

        auto* o = t.Create("boat panel");
        panel = t.Add<ChangeShipController>(o);
        panel->uITween2 = t.Add<game::UITween2>(o);
        open = t.Create("open boats");
        panel->openButton = open;
        panel->icon = t.Add<eng::Image>(t.Create("icon", o));
        panel->speed = t.Add<eng::Text>(t.Create("speed", o));
        // The placeholder stands twice so that the test sees both occurrences replaced, not just
        // the first.
        panel->speedText = "Speed %value% (%value%)";
        panel->range = t.Add<eng::Text>(t.Create("range", o));
        panel->rangeText = "Range %value%";
        panel->capacity = t.Add<eng::Text>(t.Create("capacity", o));
        panel->capacityText = "Holds %value%";
        panel->price = t.Add<eng::Text>(t.Create("price", o));
        auto* buy = t.Create("buy", o);
        t.Add<eng::Image>(buy);
        panel->buyButton = t.Add<eng::Button>(buy);
        panel->buyButtonOutline = t.Add<eng::Outline>(buy);
    }
    void Start(int coins) {
        SettingsStore::SetInt("TotalCoins", coins);
        g.t.Step();
    }
    // Raises the button's event directly, so a test can send a click while the button is not
    // interactable.
    void Click() { panel->buyButton->onClick(); }
};

class BoatPurchase : public ::testing::Test {
protected:
    void SetUp() override { SettingsStore::UseInMemory(); }
};

TEST_F(BoatPurchase, OffersTheNextBoatBuysItAndClosesAfterTheLastForGood) {
    auto yard = std::make_unique<Shipyard>();
    SettingsStore::SetInt("speedSpec", 2);
    yard->Start(5000);
    // Points into this yard's world, so it must not be used once `yard` is replaced below; the
    // checks after the restart go through yard->panel.
    ChangeShipController* panel = yard->panel;
    EXPECT_EQ(panel->speed->text, "Speed 30 (30)");
    EXPECT_EQ(panel->range->text, "Range 7.5");
    EXPECT_EQ(panel->capacity->text, "Holds 15");
    EXPECT_EQ(panel->price->text, "1.500");
    EXPECT_EQ(panel->icon->sprite, "boat_two");
    EXPECT_TRUE(panel->buyButton->interactable);

    yard->Click();
    EXPECT_EQ(SettingsStore::GetInt("ActiveShip"), 1);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 3500);
    // The ship's specs hold the boat's bare value; the upgrade levels show only in the game's
    // totalSpecs.
    EXPECT_EQ(yard->g.ship->specs.speed, 30);
    EXPECT_EQ(yard->g.game->totalSpecs.speed, 40) << "base 30 plus two levels of 5";
    EXPECT_EQ(panel->price->text, "750") << "no separator below a thousand";
    // The children are counted after a full frame, which leaves room for an old model whose
    // removal is not immediate.
    yard->g.t.Step();
    ASSERT_TRUE(yard->g.ship->currentMode);
    EXPECT_EQ(yard->g.ship->transform().children().size(), 1u) << "the old model is gone";

    yard->Click();
    EXPECT_EQ(SettingsStore::GetInt("ActiveShip"), 2);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 2750);
    EXPECT_FALSE(yard->open->activeSelf());
    EXPECT_FALSE(panel->buyButton->interactable);
    // A stale click (or a coin change) after the last boat buys nothing.
    yard->g.game->AddCoins(10, false, 0);
    // 2760 coins would pay for either boat sold here, so only the end of the series can be keeping
    // the button off.
    EXPECT_FALSE(panel->buyButton->interactable);
    panel->Upgrade();
    yard->Click();
    EXPECT_EQ(SettingsStore::GetInt("ActiveShip"), 2);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 2760);

    // After a restart the open button is gone at once.
    yard = std::make_unique<Shipyard>();
    // Only the yard is rebuilt, not the store: ActiveShip is still 2, the last index, so the new
    // panel has nothing left to offer.
    yard->Start(SettingsStore::GetInt("TotalCoins"));
    EXPECT_FALSE(yard->open->activeSelf());
    EXPECT_FALSE(yard->panel->buyButton->interactable);
}

TEST_F(BoatPurchase, OneCoinShortDisablesTheButtonUntilACoinChangeCoversThePrice) {
    Shipyard yard;
    yard.Start(1499);
    EXPECT_FALSE(yard.panel->buyButton->interactable);
    EXPECT_FALSE(yard.panel->buyButtonOutline->enabled());
    yard.panel->Upgrade();  // a click that slipped through buys nothing
    EXPECT_EQ(SettingsStore::GetInt("ActiveShip"), 0);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 1499);
    // 1499 + 1 is exactly the price, so a balance equal to it must be enough. No frame is stepped
    // before the checks: the button and its outline have to follow the coin change within the
    // call.
    yard.g.game->AddCoins(1, false, 0);
    EXPECT_TRUE(yard.panel->buyButton->interactable);
    EXPECT_TRUE(yard.panel->buyButtonOutline->enabled());
}

}  // namespace
