#pragma once
// The widget that hangs over an older fish on the screen while it is being
// caught: the percentage of catch work still left, followed by `suffix`,
// and a bar filled by the same fraction. It comes from the object pool and
// goes back to it when the catch ends.
//
// Hooks:
//  OnEnable  Reset(): every copy shows a full bar and "100" + suffix the
//            moment it comes out of the pool.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class FishCathProgress : public eng::Component {
    ENG_COMPONENT(FishCathProgress)
public:
    eng::Ref<eng::Text> progressText;
    eng::Ref<eng::Image> progressBar;  // drawn by fill amount
    std::string suffix;

    static void DeclareFields(eng::Fields<FishCathProgress>& f) {
        f.Field("progressText", &FishCathProgress::progressText)
            .Field("progressBar", &FishCathProgress::progressBar)
            .Field("suffix", &FishCathProgress::suffix);
    }

    // The text becomes the whole percent (progress x 100, truncated toward
    // zero) followed by `suffix`; the bar's fill becomes `progress`. A
    // progress outside [0, 1], or not a number, is shown as the nearest
    // end (not a number as 0), so the text is always 0 to 100.
    void SetValue(float progress);
    // "100" + suffix and a full bar.
    void Reset();

protected:
    void OnEnable() override;
};

}  // namespace game
