/*
 * Hands a scene name to the scene manager and ignores the result.
 */
#include "shell/SceneLoad.h"

#include "platform/scene/SceneManager.h"

namespace game {

void SceneLoad::LoadScene(const std::string& name) { (void)eng::SceneManager::LoadSceneImmediate(name); }

}  // namespace game
