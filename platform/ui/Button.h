#pragma once
// A pressable control. UiSystem calls `onClick` when a pointer is pressed
// and released over the button's graphics (the button's own object or its
// children), when a tap lands on it, or when an input script clicks it by
// name. A button that is not interactable ignores all three.
//
// A scene file wires a click to components with the field "onClick": a
// list of method bindings (see MethodBinding), called in order before the
// subscribers of `onClick`.
//
// The target graphic (by default the graphic on the button's own object) is
// tinted by normalColor, pressedColor while held, or disabledColor while the
// button is not interactable.
#include <vector>

#include "platform/math/Rgba.h"
#include "platform/object/Callback.h"
#include "platform/object/Object.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/MethodBinding.h"

namespace eng {

class Graphic;

class Button : public Component {
    ENG_COMPONENT(Button)
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Rgba normalColor = Rgba::white();
    Rgba pressedColor{0.78f, 0.78f, 0.78f, 1};
    Rgba disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // The scene file's "onClick".
    std::vector<MethodBinding> clickBindings;

    // Raised on the main thread from UiSystem, with nothing held: a
    // subscriber (or a bound method) may change, deactivate or destroy
    // anything, the button too, and load a scene at once.
    CallbackList<> onClick;

    static void DeclareFields(Fields<Button>& f);

    // The `interactable` flag, the component enabled on an active object,
    // and no canvas group above it (or on it) with interaction off.
    bool IsInteractable() const;
    // Raises onClick when interactable; returns whether it did.
    bool Click();

    // The graphic that shows the button's state (targetGraphic, or the
    // graphic on the button's own object), or null.
    Graphic* StateGraphic() const;
    // The tint for the current state.
    Rgba CurrentTint() const;
    bool isPressed() const { return pressed_; }

private:
    friend class UiSystem;
    bool pressed_ = false;
};

}  // namespace eng
