/*
 * Shows one upgrade's figures and price, and sells its next level. The stored level is the source
 * of truth: Refresh derives the texts and the price from it, then CheckButton compares that price
 * with the balance. A purchase stores the new level, takes the coins, recalculates the figures and
 * refreshes the row. Coin changes from elsewhere come in through the same two methods, so the row
 * follows the balance without polling.
 */
#include "economy/UpgradeItemController.h"

#include <climits>
#include <cmath>

#include "core/Definations.h"
#include "core/GameController.h"
#include "core/SavedKeys.h"
#include "core/SoundsContoller.h"
#include "platform/services/Haptics.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/NumberFormat.h"

namespace game {

using namespace eng;

namespace {
void ReplaceAll(std::string& s, std::string_view what, const std::string& with) {
    // The search resumes behind the inserted text, so a replacement that itself contained the
    // placeholder could not loop forever.
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}
}  // namespace

void UpgradeItemController::DeclareFields(Fields<UpgradeItemController>& f) {
    f.Field("defs", &UpgradeItemController::defs)
        .Field("gameController", &UpgradeItemController::gameController)
        .Field("sounds", &UpgradeItemController::sounds)
        .Field("icon", &UpgradeItemController::icon).Required()
        .Field("headerText", &UpgradeItemController::headerText).Required()
        .Field("descriptionText", &UpgradeItemController::descriptionText).Required()
        .Field("button", &UpgradeItemController::button).Required()
        .Field("buttonOutline", &UpgradeItemController::buttonOutline).Required()
        .Field("priceText", &UpgradeItemController::priceText).Required()
        .Field("currentPrice", &UpgradeItemController::currentPrice)
        .Field("upgradeName", &UpgradeItemController::upgradeName)
        .Field("fieldName", &UpgradeItemController::fieldName)
        .Field("data", &UpgradeItemController::data);
}

void UpgradeItemController::OnFirstFrame() {
    defs = Definations::Instance;
    gameController = GameController::Instance;
    sounds = SoundsContoller::Instance;
    if (gameController) {
        // The button state first, then the refresh: both on every coin change.
        gameController->onCoinsChange.Add(this, &UpgradeItemController::CheckButton);
        gameController->onCoinsChange.Add(this, &UpgradeItemController::Refresh);
    }
    if (button) button->onClick.Add(this, &UpgradeItemController::Upgrade);
    Init();
}

void UpgradeItemController::OnEnable() {
    // The first enable can come before OnFirstFrame has found the controller; Init does the first
    // refresh in that case.
    if (gameController) Refresh();
}

void UpgradeItemController::Init() {
    // Upgrade writes the level under this key, so it must be set before the button can be used.
    upgradeName = SavedKeys::Spec(fieldName);
    if (icon) {
        icon->sprite = data.icon;
        icon->color = data.iconColor;
    }
    if (headerText) headerText->text = data.header;
    // Comes before Refresh, which reads the current figure out of totalSpecs.
    if (gameController) gameController->CalculateSpecs();
    Refresh();
}

void UpgradeItemController::Refresh() {
    const int level = GameController::SavedUpgradeLevel(fieldName);
    // Stays 0 when there is no controller or it has no figure of this name, so the description
    // still gets a number.
    float current = 0;
    if (gameController)
        if (const float* figure = gameController->totalSpecs.Find(fieldName)) current = *figure;

    if (descriptionText) {
        std::string text = data.descriptionText;
        ReplaceAll(text, "%current%", NumberFormat::FormatFloat(current));
        // The next figure is a plain sum: a current 5 with an increaseRate of 0.5 reads 5.5. Only
        // the price grows by multiplication.
        ReplaceAll(text, "%next%", NumberFormat::FormatFloat(current + data.increaseRate));
        descriptionText->text = std::move(text);
    }

    // The power is taken in double and rounded to a float, then the product
    // is a float product: 1.5^3 * 100 = 337.5 -> 337.
    const float factor = static_cast<float>(std::pow(static_cast<double>(data.priceMultiplier), level));
    // At level 0 the factor is 1, so the first purchase costs exactly startPrice as a float holds
    // it.
    const float exact = factor * static_cast<float>(data.startPrice);
    // Past the int range (a very high level) the price stays at the largest
    // int instead of wrapping into a negative, affordable one.
    int price = INT_MAX;
    // Converting a float outside the int range is undefined, so the range is tested first. The
    // bound is 2^31 because a float holds it exactly, while INT_MAX would round up to it. Infinity
    // and NaN fail both tests and keep INT_MAX.
    if (exact < 2147483648.0f && exact > -2147483648.0f) price = static_cast<int>(exact);
    else if (exact <= -2147483648.0f) price = INT_MIN;

    if (priceText) priceText->text = NumberFormat::FormatInt(price);
    // Must be set before CheckButton, which compares the balance with this member and not with the
    // local price.
    currentPrice = price;
    CheckButton();
}

void UpgradeItemController::CheckButton() {
    if (!gameController) return;
    // The top level has no next one to buy.
    const bool affordable = !(gameController->totalCoins < currentPrice) &&
                            GameController::SavedUpgradeLevel(fieldName) < GameController::kMaxUpgradeLevel;
    if (button) button->interactable = affordable;
    if (buttonOutline) buttonOutline->SetEnabled(affordable);
}

void UpgradeItemController::Upgrade() {
    const int level = GameController::SavedUpgradeLevel(fieldName);
    // Tested against the store again, so a call at the top level neither raises the level nor
    // takes coins, whatever the button shows.
    if (level >= GameController::kMaxUpgradeLevel) return;
    // Written before the coins are taken, because the coin-change handlers read the level back
    // from the store.
    SettingsStore::SetInt(upgradeName, level + 1);
    if (gameController) {
        // The coin change refreshes every row; this one already sees its
        // new level.
        gameController->RemoveCoins(currentPrice, true, 0);
        gameController->CalculateSpecs();
    }
    if (sounds) sounds->PlayeNewSound(Sounds::upgrade, nullptr);
    Haptics::MediumImpact();
    // Runs after CalculateSpecs: a refresh raised by the coin change itself came before it and
    // could not yet show the recalculated figure.
    Refresh();
}

}  // namespace game
