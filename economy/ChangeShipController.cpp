/*
 * Runs the boat purchase panel around one derived value, the index of the next boat. Start-up
 * resolves the shared controllers, hooks the coin change and the buy click, and fills the panel
 * through Init. Init writes the offered boat's figures and caches its price, and CheckButton holds
 * that price against the balance. Upgrade works from the catalogue instead of the cached price,
 * saves the new index, then calls Init again so the panel moves on.
 */
#include "economy/ChangeShipController.h"

#include "core/Definations.h"
#include "core/GameController.h"
#include "core/SavedKeys.h"
#include "core/SoundsContoller.h"
#include "movement/ShipController.h"
#include "platform/services/Haptics.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/NumberFormat.h"
#include "presentation/UITween2.h"

namespace game {

using namespace eng;

namespace {
// Replaces every "%value%" in the text. The search resumes behind the inserted number, so inserted
// characters are never scanned again: with the number "5", "Speed %value%" matches at 6, becomes
// "Speed 5" and the next search starts at 7.
std::string WithValue(std::string text, float value) {
    const std::string number = NumberFormat::FormatFloat(value);
    static constexpr std::string_view kPlaceholder = "%value%";
    for (size_t at = text.find(kPlaceholder); at != std::string::npos; at = text.find(kPlaceholder, at + number.size()))
        text.replace(at, kPlaceholder.size(), number);
    return text;
}
}  // namespace

void ChangeShipController::DeclareFields(Fields<ChangeShipController>& f) {
    f.Field("gameController", &ChangeShipController::gameController)
        .Field("shipController", &ChangeShipController::shipController)
        .Field("sounds", &ChangeShipController::sounds)
        .Field("defs", &ChangeShipController::defs)
        .Field("openButton", &ChangeShipController::openButton).Required()
        .Field("icon", &ChangeShipController::icon).Required()
        .Field("speed", &ChangeShipController::speed).Required()
        .Field("speedText", &ChangeShipController::speedText)
        .Field("range", &ChangeShipController::range).Required()
        .Field("rangeText", &ChangeShipController::rangeText)
        .Field("capacity", &ChangeShipController::capacity).Required()
        .Field("capacityText", &ChangeShipController::capacityText)
        .Field("price", &ChangeShipController::price).Required()
        .Field("buyButton", &ChangeShipController::buyButton).Required()
        .Field("buyButtonOutline", &ChangeShipController::buyButtonOutline)
        .Field("uITween2", &ChangeShipController::uITween2).Required()
        .Field("currentPrice", &ChangeShipController::currentPrice);
}

void ChangeShipController::OnFirstFrame() {
    // The shared instances replace whatever the declared fields held, and must be in place before
    // the subscriptions and Init use them.
    gameController = GameController::Instance;
    shipController = ShipController::Instance;
    sounds = SoundsContoller::Instance;
    defs = Definations::Instance;
    if (GameController* game = gameController.get()) game->onCoinsChange.Add(this, &ChangeShipController::CheckButton);
    if (Button* b = buyButton.get()) b->onClick.Add(this, &ChangeShipController::Upgrade);
    Init();
}

int ChangeShipController::NextShipIndex() const {
    const Definations* catalogue = defs.get();
    if (!catalogue) return -1;
    const int owned = catalogue->ActiveShipIndex();
    const int next = owned + 1;
    // With three boats, owning index 1 offers 2, while owning index 2 gives 3, which is past the
    // end, so -1. A negative owned index also offers nothing.
    return owned >= 0 && next < static_cast<int>(catalogue->ships.size()) ? next : -1;
}

void ChangeShipController::Init() {
    const int next = NextShipIndex();
    if (next < 0) {
        if (GameObject* open = openButton.get()) open->SetActive(false);
        if (UITween2* tween = uITween2.get()) tween->Hide();
        // With no boat on offer this switches the buy button and its outline off, whatever the
        // balance.
        CheckButton();
        return;
    }
    // An index of 0 or more also proves that defs is set, so it is used here without a check.
    const ShipData& ship = defs->ships[static_cast<size_t>(next)];
    if (Text* t = speed.get()) t->text = WithValue(speedText, ship.speed);
    if (Text* t = range.get()) t->text = WithValue(rangeText, ship.range);
    if (Text* t = capacity.get()) t->text = WithValue(capacityText, ship.inventory);
    if (Text* t = price.get()) t->text = NumberFormat::Format(ship.price, "#,0", "is-IS");
    if (Image* i = icon.get()) i->sprite = ship.icon;
    // Must be set before CheckButton, which compares the balance with it.
    currentPrice = ship.price;
    CheckButton();
}

void ChangeShipController::CheckButton() {
    const GameController* game = gameController.get();
    // The index is tested as well because currentPrice keeps its old value once the last boat is
    // bought. At a price of 1500, a balance of 1499 leaves the button off and 1500 turns it on.
    const bool affordable = NextShipIndex() >= 0 && game && game->totalCoins >= currentPrice;
    if (Button* b = buyButton.get()) b->interactable = affordable;
    if (Outline* o = buyButtonOutline.get()) o->SetEnabled(affordable);
}

void ChangeShipController::Upgrade() {
    GameController* game = gameController.get();
    const int next = NextShipIndex();
    if (!game || next < 0) return;
    // Index and price are fixed before anything is saved, so the coins taken are those of the boat
    // being bought.
    const int cost = defs->ships[static_cast<size_t>(next)].price;
    if (game->totalCoins < cost) return;
    SettingsStore::SetInt(SavedKeys::ActiveShip, next);
    game->RemoveCoins(cost, true, 0);
    if (ShipController* ship = shipController.get()) ship->CheckActiveShip();
    game->CalculateSpecs();
    if (SoundsContoller* s = sounds.get()) s->PlayeNewSound(Sounds::upgrade);
    Haptics::MediumImpact();
    Init();
}

}  // namespace game
