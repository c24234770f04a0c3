#pragma once
// The strengths of haptic tick the game asks for.
namespace eng {

enum class HapticsImpact { Light, Medium };

}  // namespace eng
