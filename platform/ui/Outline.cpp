#include "platform/ui/Outline.h"

namespace eng {
ENG_REGISTER_COMPONENT(Outline);
}  // namespace eng
