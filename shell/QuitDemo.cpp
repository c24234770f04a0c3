/*
 * Polls the back key each frame and loads the configured menu scene.
 */
#include "shell/QuitDemo.h"

#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"

namespace game {

void QuitDemo::OnFrame() {
    if (eng::Input::GetBackKeyDown()) (void)eng::SceneManager::LoadSceneImmediate(menuSceneName);
}

}  // namespace game
