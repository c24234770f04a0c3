#pragma once
// One key of an AnimationCurve: the value at a time and the slopes on its
// two sides (value per second). An infinite outTangent (or the next key's
// infinite inTangent) holds the value until the next key: a step.
#include "platform/serialize/Fields.h"

namespace eng {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    static void DeclareFields(Fields<CurveKey>& f) {
        f.Field("time", &CurveKey::time)
            .Field("value", &CurveKey::value)
            .Field("inTangent", &CurveKey::inTangent)
            .Field("outTangent", &CurveKey::outTangent);
    }
};

}  // namespace eng
