#pragma once
// A blend between virtual cameras: its style and length in seconds. A cut,
// or a blend of 0 s or less, lands at once.
#include "platform/camera/CameraBlendStyle.h"
#include "platform/serialize/Fields.h"

namespace eng {

struct CameraBlendDefinition {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 2.0f;

    static void DeclareFields(Fields<CameraBlendDefinition>& f) {
        f.Field("style", &CameraBlendDefinition::style).Field("time", &CameraBlendDefinition::time);
    }

    static CameraBlendDefinition Cut() { return {CameraBlendStyle::Cut, 0.0f}; }
    static CameraBlendDefinition EaseInOut(float seconds) { return {CameraBlendStyle::EaseInOut, seconds}; }
    bool IsCut() const { return style == CameraBlendStyle::Cut || !(time > 0); }
};

}  // namespace eng
