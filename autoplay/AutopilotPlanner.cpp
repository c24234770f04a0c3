/*
 * Decides what the autopilot should do next by reading the live game components and the saved
 * settings; it changes none of them. Autopilot asks for a goal on each frame of its run and
 * carries it out with stick and taps, so a plan is not remembered but worked out afresh from the
 * current state. A second entry point takes a snapshot of progress, which Autopilot compares with
 * the previous one to log milestones. Both share the small helpers for open gates, upgrade levels
 * and pad names, so the plan and the log agree on what counts as done.
 */
#include "autoplay/AutopilotPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Definations.h"
#include "core/GameController.h"
#include "core/SavedKeys.h"
#include "economy/ChangeShipController.h"
#include "economy/IslandController.h"
#include "economy/IslandOpener.h"
#include "economy/ShopController.h"
#include "economy/TutorialController.h"
#include "economy/UpgradeItemController.h"
#include "fishing/BoidContoller2.h"
#include "fishing/FishController2.h"
#include "fishing/FishStates.h"
#include "fishing/InventoryController.h"
#include "movement/RemoteTrigger.h"
#include "movement/ShipController.h"
#include "platform/runtime/World.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Button.h"
#include "shell/MenuController.h"

namespace game {

using eng::Vec3;
using Kind = AutopilotGoal::Kind;

namespace {

AutopilotGoal Goal(Kind kind, Vec3 target, std::string what) {
    AutopilotGoal g;
    g.kind = kind;
    g.target = target;
    g.what = std::move(what);
    return g;
}

// The opener may be null, for a button that needs no panel opened first.
AutopilotGoal TapGoal(eng::GameObject* button, eng::GameObject* opener, std::string what) {
    AutopilotGoal g;
    g.kind = Kind::Tap;
    g.button = button;
    g.opener = opener;
    g.what = std::move(what);
    return g;
}

std::string NameOf(const eng::GameObject& o) { return o.name.empty() ? std::string("(unnamed)") : o.name; }

// An island's or gate's name for the log: its object's name, or its id.
std::string PadName(const PricePad& pad) {
    const std::string& n = pad.gameObject().name;
    return n.empty() ? "block " + pad.blockID : n;
}

// A shop counts as open when its fish type is unlocked and its island, if it has one, is unlocked
// too. Without fish states every shop counts as closed.
bool ShopOpen(const ShopController& shop, const FishStates* states) {
    if (!states || !states->GetFishState(shop.fish.name)) return false;
    const IslandController* island = shop.islandController.get();
    return !island || island->unlocked;
}

// An inactive gate counts as open even if its unlocked flag is not set, so the planner does not
// try to pay for it.
bool GateOpen(const IslandOpener& gate) { return gate.unlocked || !gate.gameObject().activeInHierarchy(); }

// Index of the boat after the saved one, or -1 when there is none. With three boats, a saved index
// of 0 gives 1, and a saved index of 2 gives -1 because 3 is past the end.
int NextShip(const Definations* defs) {
    if (!defs || defs->ships.empty()) return -1;
    const int owned = eng::SettingsStore::GetInt(SavedKeys::ActiveShip);
    return owned + 1 < static_cast<int>(defs->ships.size()) ? owned + 1 : -1;
}

int UpgradeLevel(const UpgradeItemController& row) { return GameController::SavedUpgradeLevel(row.fieldName); }

}  // namespace

// Tells by object identity whether a button belongs to an upgrade row or a boat panel. Autopilot
// skips such buttons when it looks for one that closes a covering panel, so clearing the view does
// not spend coins.
bool AutopilotPlanner::Buys(eng::World& world, const eng::GameObject& button) {
    for (UpgradeItemController* row : world.FindObjectsOfType<UpgradeItemController>())
        if (row->button && &row->button->gameObject() == &button) return true;
    for (ChangeShipController* panel : world.FindObjectsOfType<ChangeShipController>(true))
        if (panel->buyButton && &panel->buyButton->gameObject() == &button) return true;
    return false;
}

// Until the game controller is inited the snapshot has inGame false and its other fields
// untouched, and the caller must not compare it. The sold flag is not set here: Autopilot carries
// it over from its previous snapshot and sets it when the coins first rise.
AutopilotObservation AutopilotPlanner::Observe(eng::World& world) {
    AutopilotObservation o;
    GameController* gc = GameController::Instance.get();
    o.inGame = gc && gc->inited;
    if (!o.inGame) return o;
    o.coins = gc->totalCoins;
    if (TutorialController* t = TutorialController::Instance.get())
        for (const TutorialData& step : t->steps) o.tutorialDone += step.completed ? 1 : 0;
    if (FishStates* states = FishStates::Instance.get(); states && gc->defs)
        for (const Fish2& f : gc->defs->fishes)
            if (states->GetFishState(f.name)) o.fishUnlocked.insert(f.name);
    for (IslandController* island : world.FindObjectsOfType<IslandController>(true))
        if (island->unlocked) o.islandsUnlocked.insert(PadName(*island));
    for (IslandOpener* gate : world.FindObjectsOfType<IslandOpener>(true))
        if (GateOpen(*gate)) o.gatesOpened.insert(PadName(*gate));
    for (UpgradeItemController* row : world.FindObjectsOfType<UpgradeItemController>())
        if (!row->fieldName.empty()) o.upgradeLevels[row->fieldName] = UpgradeLevel(*row);
    o.activeShip = eng::SettingsStore::GetInt(SavedKeys::ActiveShip);
    return o;
}

// The first rule that applies returns, so the order of the blocks is the order of priorities:
// start, tutorial, pads, boat, upgrades, selling, fishing. The onFoot callback tells whether a
// point lies on the character's walkable ground.
AutopilotGoal AutopilotPlanner::Next(eng::World& world, const std::function<bool(Vec3)>& onFoot) const {
    GameController* gc = GameController::Instance.get();
    if (!gc || !gc->inited) {
        if (MenuController* menu = world.FindObjectOfType<MenuController>())
            // The button hides while the main scene loads.
            if (eng::GameObject* play = menu->playButton.get(); play && play->activeInHierarchy())
                return TapGoal(play, nullptr, "start the game from the start scene");
        return Goal(Kind::Wait, {}, "the main scene to start");
    }
    const int coins = gc->totalCoins;
    Definations* defs = gc->defs.get();

    // The tutorial leads first: its steps complete only in order.
    if (TutorialController* t = TutorialController::Instance.get(); t && !t->allCompleted) {
        // A current step without an object gives no place to go, so planning falls through to the
        // purchases below.
        if (TutorialData* step = t->CurrentStep(); step && step->stepObj) {
            const Vec3 at = step->stepObj->transform().position();
            return Goal(onFoot(at) ? Kind::Walk : Kind::Sail, at,
                        "tutorial step " + std::to_string(t->currentStep) + ": reach " + NameOf(*step->stepObj));
        }
    }

    // Islands and gates whose pads are offered, cheapest first; paid once the
    // coins cover what is left (a pad left half paid drains the same).
    bool pendingBig = false;
    // The maximum stands for "no price seen yet". This price and name serve the goal texts, which
    // the stall report prints; they do not steer the choice of goal.
    int cheapestBig = std::numeric_limits<int>::max();
    std::string cheapestName;
    auto consider = [&](int price, std::string name) {
        if (price < cheapestBig) {
            cheapestBig = price;
            cheapestName = std::move(name);
        }
    };
    std::vector<const PricePad*> pads;
    for (IslandController* island : world.FindObjectsOfType<IslandController>()) {
        if (island->unlocked) continue;
        // Set before the check of the previous island, so an island that is not offered yet still
        // keeps the run from ending and holds back the dearer upgrades.
        pendingBig = true;
        const IslandController* previous = island->previousIsland.get();
        if (previous && !previous->unlocked) continue;
        pads.push_back(island);
    }
    for (IslandOpener* gate : world.FindObjectsOfType<IslandOpener>(true)) {
        if (GateOpen(*gate)) continue;
        pendingBig = true;
        pads.push_back(gate);
    }
    // With the lowest price first, the first pad the coins cover is also the cheapest. With 200
    // coins and pads at 300 and 120, the one at 120 is chosen.
    std::sort(pads.begin(), pads.end(), [](const PricePad* a, const PricePad* b) { return a->priceLeft < b->priceLeft; });
    for (const PricePad* pad : pads) {
        const RemoteTrigger* trigger = pad->trigger.get();
        if (!trigger) continue;
        const Vec3 at = trigger->gameObject().transform().position();
        consider(pad->priceLeft, "the pad of " + PadName(*pad));
        // The second test matters for a pad with nothing left to pay: 0 coins would cover a price
        // of 0. The goal is a walk even if the pad lies on another island, since Autopilot takes
        // the boat by itself when no path leads there.
        if (coins >= pad->priceLeft && coins > 0)
            return Goal(Kind::Walk, at,
                        "pay " + std::to_string(pad->priceLeft) + " coins on the pad of " + PadName(*pad) + " (have " +
                            std::to_string(coins) + ")");
    }
    const int nextShip = NextShip(defs);
    // Reached when no pad can be paid, so an affordable pad goes ahead of a boat even if the boat
    // costs less.
    if (nextShip >= 0) {
        pendingBig = true;
        const int price = defs->ships[static_cast<size_t>(nextShip)].price;
        consider(price, "boat " + std::to_string(nextShip));
        if (ChangeShipController* panel = world.FindObjectOfType<ChangeShipController>(true);
            panel && panel->buyButton && coins >= price)
            return TapGoal(&panel->buyButton->gameObject(), panel->openButton.get(),
                           "buy boat " + std::to_string(nextShip) + " for " + std::to_string(price) + " coins");
    }

    // Upgrades: cheap ones on the way, the rest once the big purchases are done.
    UpgradeItemController* cheapest = nullptr;
    bool upgradesWanted = false;
    for (UpgradeItemController* row : world.FindObjectsOfType<UpgradeItemController>()) {
        // Rows at the planner's level cap are left out, so upgrades beyond it do not delay the end
        // of the run.
        if (row->fieldName.empty() || !row->button || UpgradeLevel(*row) >= upgradeLevels) continue;
        upgradesWanted = true;
        if (!cheapest || row->currentPrice < cheapest->currentPrice) cheapest = row;
    }
    // While an island, gate or boat is still to be bought, an upgrade may take at most a quarter
    // of the coins: one costing 50 waits until there are 200. Once none is pending, 50 coins are
    // enough.
    if (cheapest && cheapest->currentPrice <= coins && (!pendingBig || cheapest->currentPrice * 4 <= coins))
        return TapGoal(&cheapest->button->gameObject(), nullptr,
                       "buy " + cheapest->fieldName + " level " + std::to_string(UpgradeLevel(*cheapest) + 1) +
                           " for " + std::to_string(cheapest->currentPrice) + " coins");

    // Compares what is still wanted, not what can be afforded: being short of coins leads on to
    // selling and fishing instead of ending the run.
    if (!pendingBig && !upgradesWanted) return Goal(Kind::Done, {}, "nothing left to buy");

    // What may be caught and sold.
    InventoryController* inventory = InventoryController::Instance.get();
    FishStates* states = FishStates::Instance.get();
    std::vector<ShopController*> shops;
    for (ShopController* shop : world.FindObjectsOfType<ShopController>())
        if (ShopOpen(*shop, states)) shops.push_back(shop);
    // Searches the open shops gathered above, so a null result means the fish cannot be sold at
    // present.
    auto shopFor = [&](const std::string& fish) -> ShopController* {
        for (ShopController* s : shops)
            if (s->fish.name == fish) return s;
        return nullptr;
    };
    const BoidContoller2* best = nullptr;
    for (BoidContoller2* spawner : world.FindObjectsOfType<BoidContoller2>()) {
        // Of the types that are unlocked and have an open shop, the highest priced wins; on equal
        // prices the first one found stays.
        if (!states || !states->GetFishState(spawner->fish.name) || !shopFor(spawner->fish.name)) continue;
        if (!best || spawner->fish.price > best->fish.price) best = spawner;
    }

    const bool full = inventory && !inventory->CanAdd();
    // Fish are sold when the hold is full or when there is nothing worth catching. With 3 fish
    // aboard, room left and a type to catch, the boat goes on fishing to save trips ashore.
    if (inventory && inventory->totalItemCount > 0 && (full || !best)) {
        for (const InventoryItem& item : inventory->items) {
            if (item.count <= 0) continue;
            if (ShopController* shop = shopFor(item.name); shop && shop->trigger) {
                const Vec3 at = shop->trigger->gameObject().transform().position();
                return Goal(Kind::Walk, at,
                            "sell " + std::to_string(item.count) + " " + item.name + " at " + NameOf(shop->gameObject()));
            }
        }
        // A full hold that no open shop takes makes further fishing pointless. If the hold has
        // room, this point is reached with no type to catch, and the wait below gives the reason.
        if (full) return Goal(Kind::Wait, {}, "an open shop that buys the fish in the full hold");
    }
    // From here on best is not null, which the fishing code below relies on.
    if (!best) {
        std::string why = "a fish type that may be caught and sold (no open shop buys a catchable type)";
        if (cheapestBig != std::numeric_limits<int>::max())
            why += "; next purchase: " + cheapestName + ", " + std::to_string(cheapestBig) + " coins, have " +
                   std::to_string(coins);
        return Goal(Kind::Wait, {}, why);
    }

    // The nearest fish of that type still swimming; the school's place when
    // none is in sight.
    const ShipController* ship = ShipController::Instance.get();
    // Distances are measured from the boat, or from the origin when there is no boat.
    const Vec3 from = ship ? ship->transform().position() : Vec3{};
    Vec3 target = best->transform().position();
    float nearest = std::numeric_limits<float>::max();
    for (FishController2* fish : world.FindObjectsOfType<FishController2>()) {
        if (fish->catched || fish->name != best->fish.name) continue;
        const Vec3 p = fish->transform().position();
        // Squared distance over x and z, leaving height out; the root is not needed to find the
        // smallest. Offsets of 3 and 4 give 25, which beats 6 and 0 with 36.
        const float d = (p.x - from.x) * (p.x - from.x) + (p.z - from.z) * (p.z - from.z);
        if (d < nearest) {
            nearest = d;
            target = p;
        }
    }
    std::string what = "catch " + best->fish.name;
    if (cheapestBig != std::numeric_limits<int>::max())
        what += " toward " + cheapestName + " (" + std::to_string(cheapestBig) + " coins, have " + std::to_string(coins) +
                ")";
    // The target is looked up again on the next call, so the boat follows a moving fish and turns
    // to another once this one is caught.
    return Goal(Kind::Sail, target, what);
}

}  // namespace game
