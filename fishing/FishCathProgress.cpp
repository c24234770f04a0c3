#include "fishing/FishCathProgress.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/NumberFormat.h"

namespace game {

using namespace eng;

void FishCathProgress::SetValue(float progress) {
    // Converting a float outside the int range (or NaN) to an int is
    // undefined; a fish with no catch work at all divides 0 by 0.
    const float shown = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    if (Text* label = progressText.get())
        label->text = NumberFormat::FormatInt(static_cast<int>(shown * 100.0f)) + suffix;
    if (Image* bar = progressBar.get()) bar->fillAmount = shown;
}

void FishCathProgress::Reset() {
    if (Text* label = progressText.get()) label->text = "100" + suffix;
    if (Image* bar = progressBar.get()) bar->fillAmount = 1;
}

void FishCathProgress::OnEnable() { Reset(); }

}  // namespace game
