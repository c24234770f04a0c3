#include "platform/ui/Outline.h"

namespace eng {
}  // namespace eng
