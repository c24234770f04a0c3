#pragma once
// One row of the upgrades panel: icon, title, a description with the
// figure now and after the next level, the price of the next level and a
// buy button. Rows are made by GameController::CreateUpgrades, which sets
// `fieldName` (the figure: speed, range, fishingSpeed, fishingCount or
// inventory) and `data` right after the copy is made; the row object is
// named after its figure.
//
// The level lives in the store under fieldName + "Spec". The price of the
// next level is (data.priceMultiplier ^ level) * data.startPrice in floats,
// truncated. The button is interactable (and its outline on) exactly when
// the balance covers that price; every coin change re-checks and refreshes.
#include <string>

#include "core/UpgradeData.h"
#include "platform/runtime/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Text.h"

namespace game {

class Definations;
class GameController;
class SoundsContoller;

class UpgradeItemController : public eng::Component {
    ENG_COMPONENT(UpgradeItemController)
public:
    eng::Ref<Definations> defs;
    eng::Ref<GameController> gameController;  // empty until the row's first frame
    eng::Ref<SoundsContoller> sounds;
    eng::Ref<eng::Image> icon;
    eng::Ref<eng::Text> headerText;
    eng::Ref<eng::Text> descriptionText;
    eng::Ref<eng::Button> button;
    eng::Ref<eng::Outline> buttonOutline;
    eng::Ref<eng::Text> priceText;
    int currentPrice = 0;
    std::string upgradeName;  // fieldName + "Spec"
    std::string fieldName;
    UpgradeData data;

    // Defined with the component (it names the core types).
    static void DeclareFields(eng::Fields<UpgradeItemController>& f);

    // Static parts of the row, then the figures, then Refresh.
    void Init();
    // Description, price and button state from the stored level.
    void Refresh();
    // Buys one level (the buy button's click).
    void Upgrade();

protected:
    void OnEnable() override;
    void OnFirstFrame() override;

private:
    void CheckButton();
};

}  // namespace game
