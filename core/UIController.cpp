/*
 * Publishes this component as the shared Instance when it is created.
 */
#include "core/UIController.h"

namespace game {

void UIController::OnCreate() { Instance = this; }

}  // namespace game
