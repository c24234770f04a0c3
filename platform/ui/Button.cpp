/*
 * Decides when a button reacts and how it is tinted; Click and CurrentTint both ask
 * IsInteractable, so the disabled tint and a refused click follow the same rule.
 */
#include "platform/ui/Button.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace eng {

void Button::DeclareFields(Fields<Button>& f) {
    f.Field("interactable", &Button::interactable)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("onClick", &Button::clickBindings);
}

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Climbs from the button itself to the topmost parent; one enabled group with interaction off
    // is enough to block it, while disabled groups are skipped.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    // A copy: a bound method may load a scene, which destroys this button.
    const std::vector<MethodBinding> bindings = clickBindings;
    for (const MethodBinding& b : bindings) b.Invoke();
    onClick.Invoke();
    return true;
}

Graphic* Button::StateGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

Rgba Button::CurrentTint() const {
    // Tested before pressed_, so a button that is switched off while held shows the disabled tint.
    if (!IsInteractable()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

}  // namespace eng
