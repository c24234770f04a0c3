#include "platform/ui/CanvasGroup.h"

namespace eng {
ENG_REGISTER_COMPONENT(CanvasGroup);
}  // namespace eng
