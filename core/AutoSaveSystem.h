#pragma once
// Writes what changes continuously: the player mode, and the positions and
// rotations (Euler degrees) of the boat and the character. First save
// `delay` seconds after its before-first-frame step, then every `repeat`
// seconds for as long as it exists. Each part is skipped until its owner
// has finished its start-up (`inited`), so defaults never overwrite a save.
//
// Keys: "PlayerMode" (int), "ShipPos"/"ShipRot" and "ChracterPos"/
// "ChracterRot" (vectors: three floats each under key + "V3X"/"V3Y"/"V3Z").
#include "platform/runtime/Component.h"

namespace game {

class ShipController;
class CharacterController;
class GameController;

class AutoSaveSystem : public eng::Component {
    ENG_COMPONENT(AutoSaveSystem)
public:
    static inline eng::Ref<AutoSaveSystem> Instance;

    float delay = 1;
    float repeat = 1;
    eng::Ref<ShipController> shipController;
    eng::Ref<CharacterController> characterController;
    eng::Ref<GameController> gameController;

    // Defined with the component (it names the movement types).
    static void DeclareFields(eng::Fields<AutoSaveSystem>& f);

    // One save, as the repeat runs it.
    void Save();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
};

}  // namespace game
