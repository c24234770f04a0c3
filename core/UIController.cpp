#include "core/UIController.h"

namespace game {

ENG_REGISTER_COMPONENT(UIController);

void UIController::OnCreate() { Instance = this; }

}  // namespace game
