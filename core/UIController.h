#pragma once
// Holder of the three message panels other components show and hide: the
// full inventory and locked fish messages of the fishing range, and the
// boat-on-its-way message of the docks and the boat. No behaviour of its own.
#include "platform/runtime/Component.h"

namespace game {

class UITween2;

class UIController : public eng::Component {
    ENG_COMPONENT(UIController)
public:
    static inline eng::Ref<UIController> Instance;

    eng::Ref<UITween2> noSpaceText;
    eng::Ref<UITween2> cantSellText;
    eng::Ref<UITween2> shipIsComing;

    static void DeclareFields(eng::Fields<UIController>& f);

protected:
    void OnCreate() override;
};

}  // namespace game
