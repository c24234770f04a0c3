#pragma once
// The scene-wide catalogue: fish types, boats, the five upgrades, the UI
// templates rows and popups are made from, the two virtual cameras and the
// joystick. It is also the one place the movers read steering from: every
// frame it copies the joystick's direction into `joystickDirection`.
//
// One per scene; found through `Instance`, which is set at creation, so
// every other component can use it from its before-first-frame step on.
//
// The catalogue records are included here so that users of the catalogue
// get them all with one include.
#include <vector>

#include "core/AllSpecs.h"
#include "core/DropdownData.h"
#include "core/Fish.h"
#include "core/Fish2.h"
#include "core/Island.h"
#include "core/ShipData.h"
#include "core/ShipUpgrades.h"
#include "core/UpgradeData.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/input/Joystick.h"
#include "platform/math/Vec2.h"
#include "platform/runtime/Component.h"

namespace game {

class Definations : public eng::Component {
    ENG_COMPONENT(Definations)
public:
    static inline eng::Ref<Definations> Instance;

    eng::Ref<eng::VirtualCamera> shipCamera;
    eng::Ref<eng::VirtualCamera> characterCamera;
    eng::Ref<eng::Joystick> joystick;
    // x right/left, y forward/back; exactly (0, 0) while the stick is released.
    eng::Vec2 joystickDirection{};
    eng::Ref<eng::GameObject> overlaysContainer;
    eng::Ref<eng::GameObject> fishCatchingProgress;  // template
    eng::Ref<eng::GameObject> inverntoryItemUI;      // template
    eng::Ref<eng::GameObject> shopPanelUI;           // template
    eng::Ref<eng::GameObject> shopItemUI;            // template
    eng::Ref<eng::GameObject> upgradesContainer;
    eng::Ref<eng::GameObject> upgradeItemUI;         // template carrying an UpgradeItemController
    std::vector<Fish2> fishes;
    std::vector<UpgradeData> shipUpgrades;  // designer list, not read
    ShipUpgrades upgrades;
    std::vector<ShipData> ships;  // purchase order; index 0 is the starting boat

    // Index of the owned boat: the stored "ActiveShip" (default 0). A stored
    // index outside `ships` (left by an older content version) falls back to
    // the last boat, with a warning; -1 only when `ships` is empty.
    int ActiveShipIndex() const;

    static void DeclareFields(eng::Fields<Definations>& f) {
        f.Field("shipCamera", &Definations::shipCamera).Required()
            .Field("characterCamera", &Definations::characterCamera).Required()
            .Field("joystick", &Definations::joystick).Required()
            .Field("joystickDirection", &Definations::joystickDirection)
            .Field("overlaysContainer", &Definations::overlaysContainer)
            .Field("fishCatchingProgress", &Definations::fishCatchingProgress)
            .Field("inverntoryItemUI", &Definations::inverntoryItemUI).Required()
            .Field("shopPanelUI", &Definations::shopPanelUI)
            .Field("shopItemUI", &Definations::shopItemUI)
            .Field("upgradesContainer", &Definations::upgradesContainer).Required()
            .Field("upgradeItemUI", &Definations::upgradeItemUI).Required()
            .Field("fishes", &Definations::fishes).Required()
            .Field("shipUpgrades", &Definations::shipUpgrades)
            .Field("upgrades", &Definations::upgrades)
            .Field("ships", &Definations::ships).Required();
    }

protected:
    // Stores the catalogue in Instance.
    void OnCreate() override;
    // Copies the joystick's direction as it is, with no dead zone or
    // smoothing. Without a joystick the field keeps what was written to it.
    void OnFrame() override;
};

}  // namespace game
