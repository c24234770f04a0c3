#pragma once
// Shows the floating joystick while it is held: a ring where the finger
// landed and a knob that follows it, kept within the stick's range. Both are
// UI rectangles (images) that this component moves and shows or hides.
#include "platform/input/Joystick.h"
#include "platform/runtime/Component.h"
#include "platform/ui/RectTransform.h"

namespace eng {

class JoystickView : public Component {
    ENG_COMPONENT(JoystickView)
public:
    Ref<Joystick> joystick;
    Ref<RectTransform> ring;
    Ref<RectTransform> knob;

    static void DeclareFields(Fields<JoystickView>& f) {
        f.Field("joystick", &JoystickView::joystick).Required().Field("ring", &JoystickView::ring).Required().Field("knob", &JoystickView::knob).Required();
    }

protected:
    void OnLateFrame() override;
};

}  // namespace eng
