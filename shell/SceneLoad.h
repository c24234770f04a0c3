#pragma once
// Switches scenes for UI controls: a button binds LoadScene with the scene's
// name in the scene file. The switch happens at once, in the same frame,
// replacing the current scene; a name the build lacks is logged by the
// platform and the current scene stays.
#include <string>

#include "platform/runtime/Component.h"

namespace game {

class SceneLoad : public eng::Component {
    ENG_COMPONENT(SceneLoad)
public:
    static void DeclareFields(eng::Fields<SceneLoad>& f) { f.Method("LoadScene", &SceneLoad::LoadScene); }

    void LoadScene(const std::string& name);
};

}  // namespace game
