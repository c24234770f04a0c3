#include "platform/ui/CanvasGroup.h"

namespace eng {
}  // namespace eng
