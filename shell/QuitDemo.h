#pragma once
// The device's back key (escape on the desktop) returns to the scene named
// `menuSceneName`: checked every frame, and the switch happens at once, in
// the frame the key went down, without a loading bar.
#include <string>

#include "platform/runtime/Component.h"

namespace game {

class QuitDemo : public eng::Component {
    ENG_COMPONENT(QuitDemo)
public:
    std::string menuSceneName;

    static void DeclareFields(eng::Fields<QuitDemo>& f) { f.Field("menuSceneName", &QuitDemo::menuSceneName); }

protected:
    void OnFrame() override;
};

}  // namespace game
