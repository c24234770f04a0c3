#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "FishingScene.h"
#include "SaveFile.h"

using eng::SettingsStore;
using fishingtest::FishingScene;

namespace {

class Inventory : public ::testing::Test {
protected:
    void SetUp() override { SettingsStore::UseInMemory(); }
    // Puts the store back in memory even when a failed ASSERT leaves the restart test before its
    // Close().
    void TearDown() override { SettingsStore::UseInMemory(); }
};

game::InventoryItemUI* Row(FishingScene& s, size_t i) { return s.inventory->items.at(i).ui.get(); }

}  // namespace

TEST_F(Inventory, CapacityIsTheRawFigureAgainstTheCarriedTotal) {
    struct Case {
        float figure;
        int carried;
        bool canAdd;
    };
    // The comparison is strict and in floats: 10 < 10.5 leaves room for one more, while 11 < 10.5
    // and 0 < 0 do not. Truncating the figure to 10 would break the second case.
    const Case cases[] = {
        {10.0f, 10, false}, {10.5f, 10, true}, {10.5f, 11, false}, {10.0f, 9, true}, {0.0f, 0, false}, {0.5f, 0, true},
    };
    for (const Case& c : cases) {
        SettingsStore::UseInMemory();
        // Spread over two types: the total is what counts.
        SettingsStore::SetInt("CodInventoryItem", c.carried / 2);
        // The remainder goes to Eel so odd totals stay exact: 11 becomes 5 Cod and 6 Eel.
        SettingsStore::SetInt("EelInventoryItem", c.carried - c.carried / 2);
        FishingScene s;
        s.Step();
        ASSERT_EQ(s.inventory->totalItemCount, c.carried);
        s.game->totalSpecs.inventory = c.figure;  // read at every call
        EXPECT_EQ(s.inventory->CanAdd(), c.canAdd) << "figure " << c.figure << ", carried " << c.carried;
    }
}

TEST_F(Inventory, AddAndRemoveShowAtOnceAndRowsKeepCatalogueOrder) {
    FishingScene s;
    s.Step();

    // One row per type in catalogue order, each with its type's row icon,
    // all hidden on an empty store.
    ASSERT_EQ(s.inventory->items.size(), 3u);
    const char* order[] = {"Cod", "Tuna", "Eel"};
    ASSERT_EQ(s.container->transform().childCount(), 3);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.inventory->items[i].name, order[i]);
        EXPECT_EQ(Row(s, i)->icon->sprite, std::string(order[i]) + "_icon");
        EXPECT_EQ(&s.container->transform().GetChild(static_cast<int>(i)).gameObject(), &Row(s, i)->gameObject());
        EXPECT_FALSE(Row(s, i)->gameObject().activeSelf());
    }
    s.StepSeconds(0.2f);
    // A hidden row rests at x = 43, so reaching 0 later shows that it really moved.
    EXPECT_FLOAT_EQ(Row(s, 1)->container->anchoredPosition.x, 43);

    // Caught in another order than the catalogue's: the rows stay put.
    s.inventory->AddItem("Eel", 1);
    s.inventory->AddItem("Tuna", 2);
    // No Step() runs between the adds and these checks, so the total of 1 + 2 must already be in
    // place.
    EXPECT_EQ(s.inventory->totalItemCount, 3);
    EXPECT_EQ(s.inventory->items[1].count, 2);
    EXPECT_EQ(fishingtest::FishingScene::Stored("Tuna"), 2);
    EXPECT_TRUE(Row(s, 1)->gameObject().activeSelf());
    EXPECT_EQ(Row(s, 1)->countText->text, "2");
    EXPECT_FALSE(Row(s, 0)->gameObject().activeSelf());
    EXPECT_EQ(s.inventory->items[0].name, "Cod");
    s.StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(Row(s, 1)->container->anchoredPosition.x, 0) << "slid in";
    EXPECT_FLOAT_EQ(Row(s, 1)->canvasGroup->alpha, 1);

    // Emptying writes 0 (the key stays) and hides the row.
    s.inventory->RemoveItem("Tuna");
    EXPECT_TRUE(SettingsStore::HasKey("TunaInventoryItem"));
    EXPECT_EQ(fishingtest::FishingScene::Stored("Tuna"), 0);
    // RemoveItem takes the whole count of a type, not one fish: 3 - 2 leaves the single Eel.
    EXPECT_EQ(s.inventory->totalItemCount, 1);
    EXPECT_FALSE(Row(s, 1)->gameObject().activeSelf());
    EXPECT_EQ(Row(s, 1)->countText->text, "0");
    s.inventory->RemoveItem("Cod");  // nothing carried: still written
    EXPECT_TRUE(SettingsStore::HasKey("CodInventoryItem"));
    EXPECT_EQ(s.inventory->totalItemCount, 1);

    // A name outside the catalogue is stored but never blocks the capacity.
    s.game->totalSpecs.inventory = 1.5f;
    // With one Eel carried, 1 < 1.5 still allows an add; counting the five sharks would give 6 and
    // refuse it.
    s.inventory->AddItem("Shark", 5);
    EXPECT_EQ(fishingtest::FishingScene::Stored("Shark"), 5);
    EXPECT_EQ(s.inventory->totalItemCount, 1);
    EXPECT_TRUE(s.inventory->CanAdd());
}

TEST_F(Inventory, CountsSurviveARestart) {
    // Gone with its backup on both ends: a backup left by an earlier run
    // would be restored into the first open.
    const testsupport::SaveFile save("fishing-inventory");
    const std::string& path = save.path();
    ASSERT_TRUE(SettingsStore::Open(path).Persistent());
    {
        FishingScene s;
        s.Step();
        s.inventory->AddItem("Eel", 1);
        s.inventory->AddItem("Eel", 1);
        s.inventory->AddItem("Cod", 1);
        s.inventory->RemoveItem("Cod");
        s.Step();
    }
    (void)SettingsStore::Close();

    ASSERT_TRUE(SettingsStore::Open(path).Persistent());
    {
        FishingScene s;
        s.Step();
        EXPECT_EQ(s.inventory->totalItemCount, 2);
        EXPECT_EQ(s.inventory->items[2].count, 2);
        EXPECT_EQ(Row(s, 2)->countText->text, "2");
        EXPECT_TRUE(Row(s, 2)->gameObject().activeSelf());
        EXPECT_FALSE(Row(s, 0)->gameObject().activeSelf());
    }
    (void)SettingsStore::Close();
}
